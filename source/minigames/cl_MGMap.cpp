/*
 * Shows a picture over a darkened screen and turns mouse positions on it into highlights and
 * events. LoadFromXml fills the sizes and m_parts. Start builds the materials, then the two
 * overlays, then places the areas, evaluates the conditions and makes hidden highlight panels for
 * the active parts, each step using what an earlier one left. From then on the mouse methods ask
 * m_parts which part lies under the point. End takes down what Start built but keeps the loaded
 * parts, while Reset drops the parts.
 */
#include "minigames/cl_MGMap.h"

#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"
#include "gui/cl_GUISystem.h"
#include "minigames/MinigameResources.h"
#include "minigames/cl_MinigameManager.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <tinyxml.h>

#include <cmath>

namespace
{
const char* const MAP_GROUP = "MGMap";

// A black layer at half opacity: a texture unit without texture whose colour and alpha come from manual
// values.
Ogre::MaterialPtr CreateGreyMaterial()
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists("map_grey_material", MAP_GROUP))
        return materials.getByName("map_grey_material", MAP_GROUP);
    Ogre::MaterialPtr material = materials.create("map_grey_material", MAP_GROUP);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // Blending makes the alpha of 0.5 count: a scene value of 0.8 comes out as 0 * 0.5 + 0.8 * 0.5
    // = 0.4. Without it the layer would be solid black.
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->setLightingEnabled(false);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                               Ogre::ColourValue::Black, Ogre::ColourValue::White, 0.0f);
    unit->setAlphaOperation(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT, 0.5f);
    material->load();
    return material;
}
} // namespace

cl_MGMap::~cl_MGMap()
{
    Reset();
}

void cl_MGMap::LoadFromXml(const TiXmlElement* element)
{
    m_mainPicture = TextAttribute(*element, "mainpicture", m_mainPicture);
    m_elseEvent = TextAttribute(*element, "ElseEvent", m_elseEvent);
    m_SizeX = NumberAttribute(*element, "SizeX", m_SizeX);
    m_SizeY = NumberAttribute(*element, "SizeY", m_SizeY);
    m_U = NumberAttribute(*element, "U", m_U);
    m_V = NumberAttribute(*element, "V", m_V);
    m_parts.LoadFromXml(*element);
}

void cl_MGMap::Reset()
{
    // The panels go first, because the pointers to them lie in the parts that Clear removes.
    // m_hoveredPart points to one of those parts and must not outlive them.
    DestroyPartPanels();
    m_hoveredPart = nullptr;
    m_parts.Clear();
}

void cl_MGMap::Start(const std::string& name)
{
    // A picture of no size holds no part either: the player would face a dimmed, empty screen.
    if (!(m_SizeX > 0.0f) || !(m_SizeY > 0.0f))
        LOG_ERROR("The map %s has no size (SizeX %g, SizeY %g): it shows no picture and no part",
                  name.c_str(), m_SizeX, m_SizeY);
    if (!MinigameResources::ShowsTextureStretch(m_U, m_V))
        LOG_ERROR("The map %s shows no stretch of its picture (U %g, V %g): one line of it fills the picture",
                  name.c_str(), static_cast<double>(m_U), static_cast<double>(m_V));
    // Without OGRE's overlays (a program that only reads data) there is nothing to draw.
    if (!Ogre::OverlayManager::getSingletonPtr())
        return;
    m_partCounter = 0;
    m_aspect = MinigameResources::ViewportAspect();
    MinigameResources::CreateGroup(MAP_GROUP);
    CreateMaterials();
    m_hoveredPart = nullptr;

    // OGRE draws a higher z-order later, so 500 puts the picture above the dimming layer at 450.
    m_mainOverlay = MinigameResources::CreateOverlay(name, 500);
    m_picturePanel = MinigameResources::CreatePanel("_map_bg", m_mainMaterial);
    m_greyOverlay = MinigameResources::CreateOverlay(name + "_grey", 450);
    m_greyPanel = MinigameResources::CreatePanel("_map_bg_grey", m_greyMaterial);
    if (!m_mainOverlay || !m_picturePanel || !m_greyOverlay || !m_greyPanel)
    {
        // Nothing shows, so nothing may be clicked either.
        for (const std::unique_ptr<MapPart>& part : m_parts.Parts())
            part->active = false;
        return;
    }
    m_picturePanel->setParameter("uv_coords", Format("0 0 %f %f", m_U, m_V));
    // Overlay widths are fractions of the screen's width and heights of its height, hence the
    // division. With an aspect of 1.6 a SizeX of 1.2 becomes a width of 0.75, and the centred left
    // edge lies at 0.125.
    const float width = m_SizeX / m_aspect;
    m_picturePanel->setDimensions(width, m_SizeY);
    m_picturePanel->setPosition(0.5f - width / 2.0f, 0.5f - m_SizeY / 2.0f);
    m_mainOverlay->add2D(static_cast<Ogre::OverlayContainer*>(m_picturePanel));
    m_mainOverlay->show();
    m_greyPanel->setPosition(0.0f, 0.0f);
    m_greyPanel->setDimensions(1.0f, 1.0f);
    m_greyOverlay->add2D(static_cast<Ogre::OverlayContainer*>(m_greyPanel));
    m_greyOverlay->show();

    // The areas need the panel's final position and size. CreatePartPanels skips parts that are
    // not active, so the conditions are evaluated before it.
    TransformAreas(m_picturePanel->getLeft(), m_picturePanel->getTop());
    m_parts.EvaluateConditions();
    CreatePartPanels(name);
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().SetInventoryAllowed(false);
}

void cl_MGMap::CreateMaterials()
{
    m_mainMaterial =
        MinigameResources::CreatePictureMaterial("map_main_material", MAP_GROUP, m_mainPicture, false);
    m_greyMaterial = CreateGreyMaterial();
    for (const std::unique_ptr<MapPart>& part : m_parts.Parts())
    {
        // Parts with the same image share one material. The counter goes up for a reused image
        // too, so the images a, a, b give map_part_00 and map_part_02: a gap, but no name twice in
        // a run.
        if (m_materials.count(part->image) == 0)
            m_materials[part->image] = MinigameResources::CreatePictureMaterial(
                Format("map_part_%02i", m_partCounter), MAP_GROUP, part->image, false);
        part->material = m_materials[part->image];
        ++m_partCounter;
    }
}

void cl_MGMap::TransformAreas(float left, float top)
{
    m_parts.PlaceAreas(left, top, m_picturePanel->getWidth(), m_picturePanel->getHeight());
}

void cl_MGMap::CreatePartPanels(const std::string& name)
{
    const float width = m_picturePanel->getWidth();
    const float height = m_picturePanel->getHeight();
    int active = 0;
    for (const std::unique_ptr<MapPart>& part : m_parts.Parts())
    {
        if (!part->active)
            continue;
        const std::string panelName = Format("_map_part%i", active++);
        // Counted in texture units of the shown picture: a U or V of 0 (or near it) leaves no finite size.
        const float partWidth = width / m_U * part->Width;
        // At V 0.5 the panel shows half the texture's height, so a panel 0.8 high stands for a
        // whole texture of 1.6, and a part of Height 0.1 gets 0.16.
        const float partHeight = height / m_V * part->Height;
        if (!std::isfinite(partWidth) || !std::isfinite(partHeight))
        {
            LOG_ERROR(
                "The map %s cannot size the highlight of its part '%s' (U %g, V %g, Width %g, Height %g): "
                "it does not light up",
                name.c_str(), part->ID.c_str(), static_cast<double>(m_U), static_cast<double>(m_V),
                static_cast<double>(part->Width), static_cast<double>(part->Height));
            continue;
        }
        part->panel = MinigameResources::CreatePanel(panelName, part->material);
        if (!part->panel)
            continue;
        // A child's position counts from its parent's corner, so the picture's left and top are
        // not added: at a width of 0.75 a posx of 0.2 lies 0.15 right of the picture's edge.
        part->panel->setPosition(width * part->posx, height * part->posy);
        part->panel->setDimensions(partWidth, partHeight);
        part->panel->setParameter("uv_coords", Format("%f %f %f %f", part->U0, part->V0, part->U1, part->V1));
        part->panel->hide();
        static_cast<Ogre::OverlayContainer*>(m_picturePanel)->addChild(part->panel);
    }
}

void cl_MGMap::DestroyPartPanels()
{
    for (const std::unique_ptr<MapPart>& part : m_parts.Parts())
    {
        MinigameResources::DestroyPanel(part->panel);
        // End and Reset both come here, so the pointer is cleared to keep the second call from
        // destroying the same panel again.
        part->panel = nullptr;
    }
}

void cl_MGMap::ShowLeavePointer(bool leave)
{
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
    {
        gui->GetIngameMenu().m_pointerFlags.leave = leave;
        gui->GetIngameMenu().UpdateMousePointer();
    }
}

// m_hoveredPart remembers the part entered last, so its panel can go dark when the mouse reaches
// another part or none. While it is null, a move beside the parts changes nothing.
void cl_MGMap::MouseMoved(float x, float y)
{
    MapPart* part = m_parts.GetPartAt(x, y);
    if (part)
    {
        // A part whose panel could not be made lights nothing, but the one before goes dark.
        if (part->panel)
            part->panel->show();
        ShowLeavePointer(true);
        if (m_hoveredPart && m_hoveredPart != part && m_hoveredPart->panel)
            m_hoveredPart->panel->hide();
        m_hoveredPart = part;
    }
    else if (!part && m_hoveredPart)
    {
        if (m_hoveredPart->panel)
            m_hoveredPart->panel->hide();
        ShowLeavePointer(false);
    }
}

void cl_MGMap::MouseReleased(float x, float y, int /*button*/)
{
    // Looks the part up at the point of release, because m_hoveredPart still names the last part
    // after the mouse has left it.
    const MapPart* part = m_parts.GetPartAt(x, y);
    FireEvent(part ? part->event : m_elseEvent);
}

void cl_MGMap::KeyPressed(int key)
{
    if (key != KEY_ESCAPE)
        return;
    if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
        minigames->StopMinigame();
}

void cl_MGMap::End()
{
    ShowLeavePointer(false);
    DestroyPartPanels();
    m_hoveredPart = nullptr;
    // The shared pointers to the materials are dropped here, in the parts and in the two members
    // below, before the group that holds the materials is destroyed.
    m_materials.clear();
    for (const std::unique_ptr<MapPart>& part : m_parts.Parts())
        part->material.reset();
    MinigameResources::DestroyOverlay(m_greyOverlay, m_greyPanel);
    MinigameResources::DestroyOverlay(m_mainOverlay, m_picturePanel);
    m_mainMaterial.reset();
    m_greyMaterial.reset();
    MinigameResources::DestroyGroup(MAP_GROUP);
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().SetInventoryAllowed(true);
}
