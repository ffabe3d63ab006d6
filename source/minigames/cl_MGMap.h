#pragma once

#include "minigames/MapParts.h"
#include "minigames/cl_Minigame.h"

#include <OgreMaterial.h>

#include <map>
#include <string>

namespace Ogre
{
class Overlay;
class OverlayElement;
} // namespace Ogre

// The picture map (type "map"): a picture in the middle of a dimmed screen whose parts light up under the
// mouse and fire their own event word when clicked; a click beside every part fires the else event. It
// draws only overlays over the running scene and never ends by itself: its logic stops it, or Escape.
class cl_MGMap : public cl_Minigame
{
public:
    ~cl_MGMap() override;

    void MouseMoved(float x, float y) override;
    void MouseReleased(float x, float y, int button) override;
    void KeyPressed(int key) override;
    // The map counts no cheat key.
    void KeyReleased(int /*key*/) override {}
    void LoadFromXml(const TiXmlElement* element) override;
    void Reset() override;
    // A map without SizeX or SizeY above 0 is logged: it shows nothing to click; so is one whose U or V is 0
    // (or too near it): it shows one line of its picture's texels.
    void Start(const std::string& name) override;
    void End() override;

    const MapParts& GetParts() const { return m_parts; }

private:
    void CreateMaterials();
    // Places the areas over the picture panel at its left and top.
    void TransformAreas(float left, float top);
    // A part whose highlight has no finite size (U or V 0) gets no panel, logged with the map's name.
    void CreatePartPanels(const std::string& name);
    void DestroyPartPanels();
    // Sets the in-game menu's leave pointer and has it choose its pointer again.
    static void ShowLeavePointer(bool leave);

    float m_aspect = 1.0f;
    std::map<std::string, Ogre::MaterialPtr> m_materials; // by image
    int m_partCounter = 0;
    Ogre::MaterialPtr m_greyMaterial;
    Ogre::MaterialPtr m_mainMaterial;
    std::string m_mainPicture;
    MapParts m_parts;
    float m_SizeX = 0.0f;
    float m_SizeY = 0.0f;
    float m_U = 1.0f;
    float m_V = 1.0f;
    std::string m_elseEvent;
    Ogre::Overlay* m_mainOverlay = nullptr;
    Ogre::OverlayElement* m_picturePanel = nullptr;
    Ogre::Overlay* m_greyOverlay = nullptr;
    Ogre::OverlayElement* m_greyPanel = nullptr;
    MapPart* m_hoveredPart = nullptr;
};
