#pragma once

#include "minigames/PaintCanvas.h"
#include "minigames/cl_Minigame.h"

#include <OgreVector.h>

#include <cstdint>
#include <string>

namespace Ogre
{
class RaySceneQuery;
class SceneManager;
} // namespace Ogre

class cl_Scene;

// Painting (type word "paint") on the canvas entity "ao_leinwand_malen_minigame" of the current scene:
// the paint pots "co_<colour>" or the keys 1..5 choose the colour, a held button paints dabs where the
// pointer moves over the canvas. Escape, or a press on nothing in the exit margin, compares the picture
// with "mg_paint_solution.dds", copies it into "leinwand.dds" and fires "win" when more of it matches than
// `accuracy` asks, else "lose".
class cl_MGPaint : public cl_Minigame
{
public:
    static constexpr const char* CANVAS_OBJECT = "ao_leinwand_malen_minigame";
    // The query flags of the paint pots and of the canvas.
    static constexpr uint32_t PICK_MASK = 9;

    cl_MGPaint() = default;

    // Pointer: "use" over a pot, "leave" where a press would finish; a held button paints over the canvas.
    void MouseMoved(float x, float y) override;
    // Any button: a pot takes its colour, nothing in the exit margin finishes; the left or right button
    // (whose releases come) on the canvas: a dab, and a stroke begins (not in a run that found no scene).
    // While a foreground sequence plays the press skips it instead.
    void MousePressed(float x, float y, int button) override;
    // Ends a stroke, baking its dabs in.
    void MouseReleased(float x, float y, int button) override;
    // Escape finishes; the keys 1..5 choose red, green, white, orange and purple.
    void KeyPressed(int key) override;
    // The texts of the children `accuracy` and `brush`; one that is no number (a brush of no size too) is
    // logged and the value kept.
    void LoadFromXml(const TiXmlElement* element) override;
    // Blanks the canvas of the current scene and hangs up the pots.
    void Start(const std::string& name) override;
    // After a load of the scene under the run, the canvas made anew shows the picture and the pots are hung
    // up again; then as every minigame.
    bool Update(float dt) override;
    // The picture stays on the canvas; the inventory row, the party view and the game's pointer come back.
    void End() override;

    void SetColour(const std::string& colour) { m_canvas.SetColour(colour); }
    const std::string& GetColour() const { return m_canvas.GetColour(); }
    bool IsPainting() const { return m_painting; }
    float GetAccuracy() const { return m_accuracy; }
    float GetBrush() const { return m_brush; }

private:
    // Judges, stores the picture and fires "win" or "lose"; only "lose" for a run without a scene.
    void Finish();
    // The canvas's texture point under the screen point; false when the ray meets no polygon of it.
    bool PickCanvas(float x, float y, Ogre::Vector2& uv);
    // The name of the nearest object of the pick mask under the point; empty for none.
    static std::string HitObject(const cl_Scene& scene, float x, float y);
    // The colour of a pot's click object; empty for another name.
    static std::string PotColour(const std::string& object);
    void RestoreMenu() const;
    // The canvas shows the picture, the pots hang at their nodes.
    static void DressScene(const cl_Scene& scene);

    float m_accuracy = 0.0f;
    float m_brush = 0.0f;
    bool m_painting = false;
    Ogre::RaySceneQuery* m_rayQuery = nullptr;
    // Null for a run that found no scene to paint in.
    Ogre::SceneManager* m_sceneManager = nullptr;
    // The build of the scene the run dressed.
    std::uint64_t m_sceneSerial = 0;
    PaintCanvas m_canvas;
};
