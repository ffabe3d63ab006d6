#pragma once

#include "gui/cl_CanvasItem.h"

#include <OgreMaterial.h>

#include <string>
#include <vector>

namespace Ogre
{
class SceneManager;
}

// The painting's picture, in three textures of 1024 × 1024 made once and kept for the program's life:
// "mg_paint_background" holds what is painted so far, "mg_paint" the dabs still pending (in the current
// colour), and "mg_paint_buffer" is where the two are put together. The material "mg_paint" shows the
// picture with the pending dabs over it. Drawing goes through texture canvases of the scene manager.
class PaintCanvas
{
public:
    static constexpr const char* MATERIAL = "mg_paint";
    static constexpr const char* PENDING = "mg_paint";
    static constexpr const char* BACKGROUND = "mg_paint_background";
    static constexpr const char* BUFFER = "mg_paint_buffer";
    static constexpr const char* SOLUTION = "mg_paint_solution.dds";
    static constexpr const char* RESULT = "leinwand.dds";
    static constexpr unsigned SIZE = 1024;
    // More pending dabs than this are baked into the picture.
    static constexpr size_t MAX_PENDING = 10;

    // sceneManager: where the canvases draw (not owned; it must outlive the drawing). On the first call
    // in the program makes the textures and the material, the pending layer empty.
    void Prepare(Ogre::SceneManager* sceneManager);
    // The side of a dab, a fraction of the canvas.
    void SetBrush(float brush) { m_brush = brush; }
    // The colour whose material "mg_paint_" + colour tints the pending dabs at their next redraw.
    void SetColour(const std::string& colour) { m_colour = colour; }
    const std::string& GetColour() const { return m_colour; }

    // The picture becomes the blank canvas ("mg_paint_canvas"); no dab is pending.
    void ResetCanvas();
    // One dab of the brush ("mg_paint_brush") centred at the canvas point (u, v from the top left, 0..1);
    // the eleventh pending dab bakes them all in.
    void AddDab(float u, float v);
    // Bakes the pending dabs into the picture.
    void CommitStrokes();
    // Drops the pending dabs unpainted.
    void DropStrokes();
    size_t PendingCount() const { return m_pending.size(); }

    // The share of the picture as baked (pending dabs do not count) that matches the solution picture;
    // false, logged, when either texture cannot be read (the solution must be uncompressed).
    bool MatchingShare(float& share) const;
    // Whether the share is above the accuracy.
    bool Judge(float accuracy) const;
    // Copies the picture into the canvas texture "leinwand.dds", which must be uncompressed.
    void StorePainting() const;
    // Copies the pixels of the source texture (a render target) into the target; a missing texture or a
    // compressed target is logged and nothing is copied.
    static void CopyTexture(const std::string& source, const std::string& target);

private:
    void RedrawStrokes();
    // Draws the images into the texture, over a transparent clearing.
    void Render(const std::string& texture, const std::vector<cl_CanvasItem>& images) const;
    void CreateResources();

    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::MaterialPtr m_material;
    std::vector<cl_CanvasItem> m_pending;
    std::string m_colour = "red";
    float m_brush = 0.0f;
};
