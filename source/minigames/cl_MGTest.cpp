/*
 * Shows the materials and textures OGRE knows, one at a time, on a plane or on meshes named in the
 * XML, with text elements of one overlay serving as lists and buttons. LoadFromXml collects mesh
 * names, Start builds scene, materials and texts from them, and End takes all of that down again.
 * A non-null m_overlay marks a running viewer, and the input methods do nothing without it. A
 * click on a name or the up key goes through ShowMaterial or ShowTexture to a cursor into the
 * resource manager, and ApplyItem puts the item found on the current object. Mode, selected group
 * and page together decide what the list rows show.
 */
#include "minigames/cl_MGTest.h"

#include "common/ExceptionDescription.h"
#include "common/LogCall.h"
#include "common/OgreResources.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/cl_Config.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "minigames/cl_MinigameManager.h"

#include <OISKeyboard.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

const char* const cl_MGTest::ALL = "ALL";

namespace
{
// Owns the viewer's two materials and its plane mesh, so destroying this one group in End removes
// them all.
const char* const TEST_GROUP = "MGTest";
const char* const TEST_FOLDER = "test";
const char* const TEST_MATERIAL = "test_material";
const char* const LIGHT_MATERIAL = "test_lightmat";
const char* const TEST_FONT = "FormalOutline";
// Sizes and positions are fractions of the screen. Row i of the list starts at 0.05 + 0.04 * i,
// and the step is a little more than the character height, so rows do not overlap.
const float TEST_CHAR_HEIGHT = 0.0375f;
const float TEST_ROW_STEP = 0.04f;
const float LIST_TOP = 0.05f;

const Ogre::ColourValue NORMAL(0.3f, 0.5f, 0.3f, 1.0f);
// IsSelected recognises this colour by its red of exactly 1.0, so neither of the other two may
// have that red.
const Ogre::ColourValue SELECTED(1.0f, 0.1f, 0.1f, 1.0f);
const Ogre::ColourValue HOVERED(0.7f, 0.7f, 0.7f, 1.0f);

// The keys that move the light or the object a unit along an axis.
struct Move
{
    int key;
    bool light;
    Ogre::Vector3 step;
};
// The steps are taken along the axes of the parent node, so turning the object or the light node
// does not change where a key moves it.
const Move MOVES[] = {
    {OIS::KC_W, true, Ogre::Vector3(0, 0, 1)},     {OIS::KC_S, true, Ogre::Vector3(0, 0, -1)},
    {OIS::KC_D, true, Ogre::Vector3(0, 1, 0)},     {OIS::KC_C, true, Ogre::Vector3(0, -1, 0)},
    {OIS::KC_X, true, Ogre::Vector3(1, 0, 0)},     {OIS::KC_V, true, Ogre::Vector3(-1, 0, 0)},
    {OIS::KC_LEFT, false, Ogre::Vector3(1, 0, 0)}, {OIS::KC_RIGHT, false, Ogre::Vector3(-1, 0, 0)},
};

// The regions of the toggle, exit and alpha texts. The alpha text lights up a little left of where a click
// switches it.
bool InToggle(float x, float y)
{
    // Screen y grows downwards, so this is the bottom right corner. The limits repeat the position
    // Start gives the toggle text; move both together, and likewise for the exit text.
    return x > 0.75f && y > 0.95f;
}
bool InExit(float x, float y)
{
    return x < 0.1f && y > 0.95f;
}
bool InAlphaClick(float x, float y)
{
    return x > 0.9f && y < 0.05f;
}
bool InAlphaHover(float x, float y)
{
    return x > 0.85f && y < 0.05f;
}

// The cast is unchecked: pass elements made by CreateText only, never the panel.
void SetColour(Ogre::OverlayElement& element, const Ogre::ColourValue& colour)
{
    auto& text = static_cast<cl_TarqTextAreaOverlayElement&>(element);
    text.setColourTop(colour);
    text.setColourBottom(colour);
}

bool IsSelected(const Ogre::OverlayElement& element)
{
    // For list rows and page numbers the colour is the only record of being selected, so
    // recolouring such a button also deselects it.
    return static_cast<const cl_TarqTextAreaOverlayElement&>(element).getColourTop().r == 1.0f;
}

// Hit tests use the element's area, so a text used as a button has to be fitted again after each
// change of its caption.
void FitToText(cl_TarqTextAreaOverlayElement& text)
{
    text.setDimensions(text.GetTextWidth(), TEST_CHAR_HEIGHT);
}

// Unit 0 holds the chessboard and unit 1 the texture under view. Null for an empty pointer or a
// material with fewer than two units, which callers take as nothing to change.
Ogre::TextureUnitState* ChosenTextureUnit(const Ogre::MaterialPtr& material)
{
    if (!material || material->getNumTechniques() == 0)
        return nullptr;
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    return pass && pass->getNumTextureUnitStates() > 1 ? pass->getTextureUnitState(1) : nullptr;
}

Ogre::LayerBlendOperation BlendOf(bool alphaMode)
{
    // Alpha blending lets the chessboard show through the transparent parts of the texture;
    // replacing ignores the alpha and covers the board.
    return alphaMode ? Ogre::LBO_ALPHA_BLEND : Ogre::LBO_REPLACE;
}

// The first button of the list whose area holds the point; null when none does, or when that button is
// hidden (the search stops there).
template <class Buttons>
Ogre::OverlayElement* FirstAt(const Buttons& buttons, float x, float y, bool stopAtHidden)
{
    for (Ogre::OverlayElement* button : buttons)
    {
        // A hidden element still has an area, so page numbers beyond the last page need the
        // visibility test. The list rows are not hidden one by one and go without it.
        if (button->contains(x, y))
            return stopAtHidden && !button->isVisible() ? nullptr : button;
    }
    return nullptr;
}
} // namespace

cl_MGTest::~cl_MGTest()
{
    // After an earlier End this does nothing, as m_overlay is null by then.
    End();
}

bool cl_MGTest::Update(float /*dt*/)
{
    return m_overlay != nullptr;
}

void cl_MGTest::KeyReleased(int /*key*/) {}

// Rounds up: 0 items give 0 pages, PAGE_SIZE items give 1 and PAGE_SIZE + 1 give 2.
uint16_t cl_MGTest::PageCount(uint32_t count)
{
    return static_cast<uint16_t>(count / PAGE_SIZE + (count % PAGE_SIZE ? 1 : 0));
}

// Takes a page counted from 0 and returns the number, counted from 1, for the first of the five
// number buttons. The current page leads until the last five pages are reached, then the window
// stays put. With 12 pages, page 3 gives 4 (4 to 8) and page 8 gives 8 (8 to 12). With fewer than
// five pages it is 1; the subtraction is done in int, so it cannot wrap.
int cl_MGTest::FirstPageNumber(uint16_t page, uint16_t pages)
{
    if (page == 0)
        return 1;
    if (page + 1 <= pages - 5)
        return page + 1;
    return pages >= 5 ? pages - 4 : 1;
}

// The caption is that of a group button. The count has to follow the same rule as PassesFilter, or
// the number of pages would not fit what FillPage lists.
uint32_t cl_MGTest::CountResources(Ogre::ResourceManager& manager, const std::string& caption)
{
    const bool all = caption.empty() || caption == ALL;
    uint32_t count = 0;
    for (const auto& entry : manager.getResourceIterator())
    {
        if (all || entry.second->getGroup() == caption)
            ++count;
    }
    return count;
}

bool cl_MGTest::StepAmbient(Ogre::ColourValue& ambient, bool brighter)
{
    // Red stands for all three channels, which stay equal because Start sets black and each step
    // changes them alike. The margins of 0.01 absorb rounding: a sum of tenths ending just below 1
    // must not allow one more step.
    if (brighter ? ambient.r >= 0.99f : ambient.r <= 0.01f)
        return false;
    const float step = brighter ? 0.1f : -0.1f;
    ambient.r += step;
    ambient.g += step;
    ambient.b += step;
    return true;
}

// The position in the table is the object's index, since the key codes of the numpad do not follow
// the digits. 0 is the plane and 1 to 9 the meshes; another key gives -1, which ChooseObject
// ignores.
int cl_MGTest::NumpadObject(int key)
{
    static const int NUMPAD[] = {OIS::KC_NUMPAD0, OIS::KC_NUMPAD1, OIS::KC_NUMPAD2, OIS::KC_NUMPAD3,
                                 OIS::KC_NUMPAD4, OIS::KC_NUMPAD5, OIS::KC_NUMPAD6, OIS::KC_NUMPAD7,
                                 OIS::KC_NUMPAD8, OIS::KC_NUMPAD9};
    const int* found = std::find(std::begin(NUMPAD), std::end(NUMPAD), key);
    return found == std::end(NUMPAD) ? -1 : static_cast<int>(found - std::begin(NUMPAD));
}

// Only names are collected here; the meshes are loaded in CreateObjects. Names add to those
// already held, and End keeps them for the next Start.
void cl_MGTest::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* object = element->FirstChildElement("object"); object;
         object = object->NextSiblingElement("object"))
    {
        const std::string file = AttributeOrEmpty(*object, "objfile");
        if (file.empty())
            LOG_WARNING("An object of the minigame '%s' names no objfile",
                        AttributeOrEmpty(*element, "name").c_str());
        else
            m_objectFiles.push_back(file);
    }
}

void cl_MGTest::Start(const std::string& name)
{
    End();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Both names are checked before anything is created, because OGRE throws when an overlay or a
    // group is created twice. m_overlay is null on this way out, so the viewer counts as not
    // running.
    if (overlays.getByName(name) || groups.resourceGroupExists(TEST_GROUP))
    {
        LOG_ERROR("The test viewer '%s' cannot start: its overlay or the group %s exists already",
                  name.c_str(), TEST_GROUP);
        return;
    }
    CreateScene(name);
    if (!m_sceneManager)
        return;
    // The group and its folder have to be there before CreateMaterials loads its images from them.
    groups.createResourceGroup(TEST_GROUP, true);
    const cl_Config* config = cl_Config::GetInstance();
    if (config)
        groups.addResourceLocation(config->GetGameDataPath() + TEST_FOLDER, "FileSystem", TEST_GROUP, false);
    // ShowObject, MoveObject and the drag in MouseMoved find this node by its name.
    m_rootNode->createChildSceneNode("Object");
    m_sceneManager->setAmbientLight(Ogre::ColourValue::Black);

    m_overlay = overlays.create(name);
    m_overlay->show();
    m_panel =
        static_cast<Ogre::OverlayContainer*>(overlays.createOverlayElement("Panel", "_screensaver_panel"));
    m_panel->setParameter("uv_coords", "0 0 0 0");
    m_panel->setDimensions(10.0f, 10.0f);
    m_panel->setPosition(0.0f, 0.0f);
    m_overlay->add2D(m_panel);

    // The positions of the toggle, exit and alpha texts have to agree with the fixed regions at
    // the top, which decide their clicks and highlights.
    m_infoText = CreateText("_Test_Infos", 0.0f, 0.0f, "No Material loaded", nullptr, false);
    m_toggleText = CreateText("_Test_Toggle", 0.75f, 0.95f, "", &NORMAL, false);
    m_exitText = CreateText("_Test_Exit", 0.0f, 0.95f, "EXIT", &NORMAL, false);
    m_alphaText =
        CreateText("_Test_Chess", 0.9f, 0.0f, m_alphaMode ? "Alpha ON" : "Alpha OFF", &NORMAL, false);
    // The caption names the mode a click leads to, not the current one. End leaves the browse
    // mode, the alpha mode and the marker's visibility alone, so a new run begins with those of
    // the last.
    m_toggleText->setCaption(m_materialMode ? "Toggle to Texturemode" : "Toggle to Materialmode");

    CreateMaterials();
    m_materialCursor =
        std::make_unique<ResourceCursor>(Ogre::MaterialManager::getSingleton().getResourceIterator());
    m_textureCursor =
        std::make_unique<ResourceCursor>(Ogre::TextureManager::getSingleton().getResourceIterator());
    // The objects come before the light, whose marker is a clone of the first one, and before
    // ShowObject, which needs at least the plane.
    if (m_objects.empty())
        CreateObjects();
    CreateLight();
    SetLightMarkerVisible(m_lightMarkerVisible);

    // Counted before the buttons are made, as CreateListButtons already works out the page numbers
    // from these counts. ALL fits the group button that starts out selected.
    m_textureCount = CountResources(Ogre::TextureManager::getSingleton(), ALL);
    m_materialCount = CountResources(Ogre::MaterialManager::getSingleton(), ALL);
    CreateListButtons();
    CreateGroupButtons();
    FillPage();
    ShowObject();
}

// Element names must be unique in the overlay manager, so End has to destroy each text before a
// new Start can make it again. Without fitting, the element stays 1 wide and 0 high; the toggle,
// exit and alpha texts are left so, since fixed regions handle them.
cl_TarqTextAreaOverlayElement* cl_MGTest::CreateText(const std::string& name, float left, float top,
                                                     const std::string& caption,
                                                     const Ogre::ColourValue* colour, bool fitToText)
{
    auto* text = static_cast<cl_TarqTextAreaOverlayElement*>(
        Ogre::OverlayManager::getSingleton().createOverlayElement("TarqTextArea", name));
    text->setMetricsMode(Ogre::GMM_RELATIVE);
    text->setDimensions(1.0f, 0.0f);
    text->setPosition(left, top);
    if (m_resources.HasFont(TEST_FONT, "the test viewer"))
        text->setParameter("font_name", TEST_FONT);
    text->setParameter("char_height", Ogre::StringConverter::toString(TEST_CHAR_HEIGHT));
    text->setParameter("spacing_offset", Ogre::StringConverter::toString(-0.002f));
    text->setParameter("line_spacing", Ogre::StringConverter::toString(1.0f));
    text->setColour(Ogre::ColourValue::White);
    // A null colour leaves the text white.
    if (colour)
        SetColour(*text, *colour);
    text->setCaption(caption);
    if (fitToText)
        FitToText(*text);
    text->show();
    text->m_adaptiveWrap = false;
    m_panel->addChild(text);
    return text;
}

void cl_MGTest::CreateMaterials()
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    m_testMaterial = materials.create(TEST_MATERIAL, TEST_GROUP);
    Ogre::Pass* pass = m_testMaterial->getTechnique(0)->getPass(0);
    // The chessboard must be created first: ChosenTextureUnit relies on it being unit 0 and on the
    // unit after it being the one to change.
    pass->createTextureUnitState("chess.png", 0);
    // Until a texture is chosen the second unit passes the chessboard on: a unit without a texture would
    // blend in whatever texture the renderer held bound there last.
    pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_CURRENT);
    m_testMaterial->load();

    Ogre::MaterialPtr light = materials.create(LIGHT_MATERIAL, TEST_GROUP);
    light->getTechnique(0)
        ->getPass(0)
        ->createTextureUnitState("light.png")
        ->setColourOperation(Ogre::LBO_ALPHA_BLEND);
    light->load();
}

void cl_MGTest::CreateObjects()
{
    // One set of texture coordinates tiled 1 by 1 shows a texture exactly once across the plane.
    // It becomes object 0, the one texture mode returns to.
    Ogre::MeshManager::getSingleton().createPlane(
        "textureplane", TEST_GROUP, Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 5.0f, 5.0f, 5, 5, true, 1, 1.0f,
        1.0f, Ogre::Vector3::UNIT_Y, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    m_objects.push_back(m_sceneManager->createEntity("Textureplane", "textureplane", TEST_GROUP));
    for (const std::string& file : m_objectFiles)
    {
        // An entity carries the name of its file, and OGRE throws for a second entity of the same
        // name in a scene.
        if (m_sceneManager->hasEntity(file))
        {
            LOG_WARNING("The test viewer shows the object '%s' once only", file.c_str());
            continue;
        }
        // A mesh that is missing or fails to load is logged and skipped, and the later ones move
        // up: of the files a, b and c with b missing, c becomes object 2 after the plane and a.
        if (!Ogre::MeshManager::getSingleton().resourceExists(file) && !ResourceFileExists(file))
        {
            LOG_ERROR("The test viewer finds no mesh '%s'", file.c_str());
            continue;
        }
        try
        {
            m_objects.push_back(m_sceneManager->createEntity(file, file));
        }
        catch (const std::exception& exception)
        {
            LOG_ERROR("The test viewer cannot load the mesh '%s': %s", file.c_str(),
                      ExceptionDescription(exception).c_str());
        }
    }
    m_currentObject = 0;
}

void cl_MGTest::CreateLight()
{
    Ogre::Light* light = m_sceneManager->createLight("MainLight");
    light->setSpecularColour(Ogre::ColourValue::White);
    Ogre::SceneNode* lightNode = m_rootNode->createChildSceneNode("LightNode");
    // A light is placed by its node: this one lies off the marker by (0, 10, -10).
    lightNode->createChildSceneNode(Ogre::Vector3(0.0f, 10.0f, -10.0f))->attachObject(light);
    Ogre::SceneNode* lightPosition = lightNode->createChildSceneNode("LightNodePos");
    // The clone has its own material setting, so what ApplyItem puts on the plane does not change
    // the marker.
    Ogre::Entity* marker = m_objects.front()->clone("lightpos");
    marker->setMaterialName(LIGHT_MATERIAL, TEST_GROUP);
    lightPosition->attachObject(marker);
    // The half turn also turns the offsets of the children: the light's (0, 10, -10) becomes (0,
    // 10, 10), which with the node at (0, 10, -20) puts the light at (0, 20, -10) in the space of
    // the root node.
    lightNode->setOrientation(Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y));
    lightNode->setScale(Ogre::Vector3::UNIT_SCALE);
    lightNode->setPosition(0.0f, 10.0f, -20.0f);
}

// Attaches the current object in place of the one before and resets scale, position and turn, so
// earlier moves and drags are lost. m_currentObject must be a valid index.
void cl_MGTest::ShowObject()
{
    Ogre::SceneNode* node = m_sceneManager->getSceneNode("Object");
    node->detachAllObjects();
    node->attachObject(m_objects[m_currentObject]);
    node->setScale(10.0f, 10.0f, 10.0f);
    node->setPosition(0.0f, 0.0f, -20.0f);
    node->setOrientation(Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y));
}

Ogre::ResourceManager& cl_MGTest::CurrentManager() const
{
    if (m_materialMode)
        return Ogre::MaterialManager::getSingleton();
    return Ogre::TextureManager::getSingleton();
}

// The caption itself is the filter, so a group button has to show the full name of its group.
// Before the group buttons exist everything passes.
std::string cl_MGTest::GroupFilter() const
{
    if (!m_selectedGroupButton)
        return ALL;
    return m_selectedGroupButton->getCaption();
}

bool cl_MGTest::PassesFilter(const Ogre::Resource& item) const
{
    const std::string filter = GroupFilter();
    return filter == ALL || filter == item.getGroup();
}

uint32_t cl_MGTest::CurrentCount() const
{
    return m_materialMode ? m_materialCount : m_textureCount;
}

// An empty name means the next item from the cursor; otherwise the cursor jumps to the named one,
// and the filter plays no part.
void cl_MGTest::ShowMaterial(const std::string& name, bool filtered)
{
    if (name.empty())
        ShowNext(m_materialCursor, Ogre::MaterialManager::getSingleton(), filtered);
    else
        ShowNamed(m_materialCursor, Ogre::MaterialManager::getSingleton(), name);
}

void cl_MGTest::ShowTexture(const std::string& name, bool filtered)
{
    if (name.empty())
        ShowNext(m_textureCursor, Ogre::TextureManager::getSingleton(), filtered);
    else
        ShowNamed(m_textureCursor, Ogre::TextureManager::getSingleton(), name);
}

void cl_MGTest::ShowNext(std::unique_ptr<ResourceCursor>& cursor, Ogre::ResourceManager& manager,
                         bool filtered)
{
    while (cursor->hasMoreElements())
    {
        const Ogre::ResourcePtr item = cursor->getNext();
        if (filtered && !PassesFilter(*item))
            continue;
        ApplyItem(*item);
        // When the item shown was the last of all, a fresh cursor lets the next step begin at the
        // first again.
        if (!cursor->hasMoreElements())
            cursor = std::make_unique<ResourceCursor>(manager.getResourceIterator());
        return;
    }
}

// Searches from the start and leaves the cursor just behind the item, so the up key goes on from
// there. The first item of that name wins.
void cl_MGTest::ShowNamed(std::unique_ptr<ResourceCursor>& cursor, Ogre::ResourceManager& manager,
                          const std::string& name)
{
    cursor = std::make_unique<ResourceCursor>(manager.getResourceIterator());
    while (cursor->hasMoreElements())
    {
        // Peeking leaves the cursor in front of the item, so that ShowNext can take it.
        if (cursor->peekNextValue()->getName() == name)
        {
            ShowNext(cursor, manager, false);
            return;
        }
        cursor->moveNext();
    }
}

void cl_MGTest::ApplyItem(const Ogre::Resource& item)
{
    Ogre::Entity* object = m_objects[m_currentObject];
    if (m_materialMode)
    {
        object->setMaterialName(item.getName());
    }
    else if (Ogre::TextureUnitState* unit = ChosenTextureUnit(m_testMaterial))
    {
        unit->setTextureName(item.getName(), Ogre::TEX_TYPE_2D);
        // This also replaces the pass-on setting the unit had from CreateMaterials, under which
        // the texture would not show.
        unit->setColourOperation(BlendOf(m_alphaMode));
        // The object may still wear a material from material mode, so the test material is set
        // each time.
        object->setMaterialName(TEST_MATERIAL, TEST_GROUP);
    }
    // The caption must be set before MarkShownEntry, which compares the rows with it.
    m_infoText->setCaption(item.getName());
    FitToText(*m_infoText);
    MarkShownEntry();
}

// Rows are reused for other names, so the mark follows the caption and not the row. Rows of equal
// name are all marked.
void cl_MGTest::MarkShownEntry()
{
    const Ogre::DisplayString& shown = m_infoText->getCaption();
    for (cl_TarqTextAreaOverlayElement* button : m_listButtons)
        SetColour(*button, button->getCaption() == shown ? SELECTED : NORMAL);
}

void cl_MGTest::ApplyAlphaMode()
{
    if (Ogre::TextureUnitState* unit = ChosenTextureUnit(m_testMaterial))
        unit->setColourOperation(BlendOf(m_alphaMode));
}

// The counts of both modes are kept for the selected group, so a change of mode needs no new
// count. The page goes back to 0 as the two lists differ in length, and textures are shown on the
// plane again.
void cl_MGTest::ApplyBrowseMode()
{
    m_page = 0;
    if (m_materialMode)
    {
        m_toggleText->setCaption("Toggle to Texturemode");
    }
    else
    {
        m_toggleText->setCaption("Toggle to Materialmode");
        m_currentObject = 0;
        ShowObject();
    }
    FillPage();
    UpdatePageButtons();
}

void cl_MGTest::MoveObject(const Ogre::Vector3& d)
{
    m_sceneManager->getSceneNode("Object")->translate(d, Ogre::Node::TS_PARENT);
}

void cl_MGTest::MoveLight(const Ogre::Vector3& d)
{
    m_sceneManager->getSceneNode("LightNode")->translate(d, Ogre::Node::TS_PARENT);
}

// The node holds the marker alone; the light hangs on a sibling node and goes on shining.
void cl_MGTest::SetLightMarkerVisible(bool visible)
{
    m_sceneManager->getSceneNode("LightNodePos")->setVisible(visible, true);
    m_lightMarkerVisible = visible;
}

void cl_MGTest::ChooseObject(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_objects.size())
        return;
    // A mesh of the data may have no sub-mesh, and so no material to hand on: OGRE throws for its first.
    const Ogre::Entity::SubEntityList& parts = m_objects[m_currentObject]->getSubEntities();
    // Read before m_currentObject changes, so that in material mode the new object takes over the
    // material under view. The first part stands for the whole object.
    const Ogre::MaterialPtr viewed = parts.empty() ? Ogre::MaterialPtr() : parts.front()->getMaterial();
    const std::string material = viewed ? viewed->getName() : std::string();
    m_currentObject = static_cast<uint16_t>(index);
    ShowObject();
    if (!m_materialMode)
        m_objects[m_currentObject]->setMaterialName(TEST_MATERIAL, TEST_GROUP);
    else if (!material.empty())
        m_objects[m_currentObject]->setMaterialName(material);
}

void cl_MGTest::CreateListButtons()
{
    for (uint16_t i = 0; i < PAGE_SIZE; ++i)
        m_listButtons.push_back(CreateText(Format("_Test_BUTTON_%02i", i), 0.0f, LIST_TOP + TEST_ROW_STEP * i,
                                           "Element", &NORMAL, false));
    m_hoveredButton = nullptr;
    const float pageRow = LIST_TOP + TEST_ROW_STEP * PAGE_SIZE;
    // The order matters: UpdatePageButtons expects the two arrows first and the five numbers after
    // them, while OnPageButton tells the arrows by their names.
    m_pageButtons.push_back(CreateText("_Test_BUTTON_GOLEFT", 0.0f, pageRow, "<-", &NORMAL, true));
    m_pageButtons.push_back(CreateText("_Test_BUTTON_GORIGHT", 0.1375f, pageRow, "->", &NORMAL, true));
    CreatePageNumberButtons();
    UpdatePageButtons();
}

void cl_MGTest::CreatePageNumberButtons()
{
    const float pageRow = LIST_TOP + TEST_ROW_STEP * PAGE_SIZE;
    // The numbers run from 0.026 for k = 1 to 0.11 for k = 5, between the arrows at 0 and 0.1375.
    for (int k = 1; k <= 5; ++k)
        m_pageButtons.push_back(CreateText(Format("_Test_BUTTON_NUM_%02i", k), 0.005f + 0.021f * k, pageRow,
                                           Format("%i", k), &NORMAL, true));
}

void cl_MGTest::CreateGroupButtons()
{
    const float top = 0.1f + TEST_ROW_STEP * PAGE_SIZE;
    m_groupButtons.push_back(CreateText("_Test_BUTTON_GROUP_ALL", 0.0f, top, ALL, &SELECTED, true));
    m_selectedGroupButton = m_groupButtons.front();
    int i = 1;
    // ALL takes the first row, so the groups start in the next one. The viewer's own group exists
    // by now and gets a button too.
    for (const std::string& group : Ogre::ResourceGroupManager::getSingleton().getResourceGroups())
    {
        m_groupButtons.push_back(
            CreateText(Format("_Test_Group_%02i", i), 0.0f, top + TEST_ROW_STEP * i, group, &NORMAL, true));
        ++i;
    }
}

void cl_MGTest::DestroyButtons()
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    for (auto* buttons : {&m_listButtons, &m_pageButtons, &m_groupButtons})
    {
        for (cl_TarqTextAreaOverlayElement* button : *buttons)
            overlays.destroyOverlayElement(button);
        buttons->clear();
    }
    // Both point into the lists just destroyed and would dangle.
    m_hoveredButton = nullptr;
    m_selectedGroupButton = nullptr;
}

// Walks the manager from its start with an iterator of its own, so paging does not move the cursor
// of the up key. Page 2 passes over 2 * PAGE_SIZE matching items first.
void cl_MGTest::FillPage()
{
    ResourceCursor items = CurrentManager().getResourceIterator();
    // Items of other groups are passed over without being counted.
    uint32_t skip = static_cast<uint32_t>(m_page) * PAGE_SIZE;
    auto nextPassing = [&]() -> Ogre::ResourcePtr
    {
        while (items.hasMoreElements())
        {
            Ogre::ResourcePtr item = items.getNext();
            if (PassesFilter(*item))
                return item;
        }
        return Ogre::ResourcePtr();
    };
    // Also ends when the items run out before the page is reached; all rows are then empty.
    while (skip > 0 && nextPassing())
        --skip;
    for (cl_TarqTextAreaOverlayElement* button : m_listButtons)
    {
        // Past the last item this stays null, and the remaining rows get empty captions.
        const Ogre::ResourcePtr item = nextPassing();
        button->setCaption(item ? item->getName() : std::string());
        FitToText(*button);
    }
}

void cl_MGTest::UpdatePageButtons()
{
    const uint16_t pages = PageCount(CurrentCount());
    const int first = FirstPageNumber(m_page, pages);
    // The first two page buttons are the arrows.
    for (int k = 0; k < 5; ++k)
    {
        cl_TarqTextAreaOverlayElement* button = m_pageButtons[2 + k];
        const int number = first + k;
        button->setCaption(Format("%i", number));
        FitToText(*button);
        // A button hidden while there were fewer pages has to come back. With 3 pages and the
        // first one current, the numbers 4 and 5 are hidden again below.
        button->show();
        SetColour(*button, number == m_page + 1 ? SELECTED : NORMAL);
        if (number > pages)
            button->hide();
    }
}

void cl_MGTest::OnPageButton(Ogre::OverlayElement* button)
{
    const std::string& name = button->getName();
    if (name == "_Test_BUTTON_GOLEFT")
    {
        if (m_page == 0)
            return;
        --m_page;
    }
    else if (name == "_Test_BUTTON_GORIGHT")
    {
        // The left side is the number of items up to the end of this page; when it reaches the
        // count, this is the last page and the arrow changes nothing.
        if ((m_page + 1u) * PAGE_SIZE < CurrentCount())
            ++m_page;
    }
    else
    {
        // Captions count from 1 and m_page from 0. Text that is no number reads as 0, and the
        // lower bound then gives the first page instead of a wrapped one.
        m_page = static_cast<uint16_t>(std::max(0, std::atoi(button->getCaption().asUTF8().c_str()) - 1));
    }
    FillPage();
    UpdatePageButtons();
    MarkShownEntry();
}

void cl_MGTest::SelectGroup(Ogre::OverlayElement* button)
{
    if (m_selectedGroupButton && m_selectedGroupButton != button)
        SetColour(*m_selectedGroupButton, NORMAL);
    SetColour(*button, SELECTED);
    // Set before FillPage, which reads the filter through this pointer.
    m_selectedGroupButton = button;
    const std::string caption = button->getCaption();
    // Both counts are taken now, because a later change of mode uses the other one without
    // counting.
    m_materialCount = CountResources(Ogre::MaterialManager::getSingleton(), caption);
    m_textureCount = CountResources(Ogre::TextureManager::getSingleton(), caption);
    m_page = 0;
    FillPage();
    UpdatePageButtons();
}

Ogre::OverlayElement* cl_MGTest::GetListButtonAt(float x, float y) const
{
    return FirstAt(m_listButtons, x, y, false);
}

Ogre::OverlayElement* cl_MGTest::GetPageButtonAt(float x, float y) const
{
    return FirstAt(m_pageButtons, x, y, true);
}

Ogre::OverlayElement* cl_MGTest::GetGroupButtonAt(float x, float y) const
{
    return FirstAt(m_groupButtons, x, y, true);
}

// The three corner texts come first and return without starting a drag. Any other press starts
// one, even on a list entry, and the mouse button does not matter.
void cl_MGTest::MousePressed(float x, float y, int /*button*/)
{
    if (!m_overlay)
        return;
    if (InToggle(x, y))
    {
        m_materialMode = !m_materialMode;
        ApplyBrowseMode();
        return;
    }
    if (InExit(x, y))
    {
        // Stopping may end this viewer, so none of its members are used afterwards.
        if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
            minigames->StopMinigame();
        return;
    }
    if (InAlphaClick(x, y))
    {
        m_alphaMode = !m_alphaMode;
        m_alphaText->setCaption(m_alphaMode ? "Alpha ON" : "Alpha OFF");
        ApplyAlphaMode();
        return;
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_dragging = true;
    if (Ogre::OverlayElement* entry = GetListButtonAt(x, y))
    {
        const std::string name = entry->getCaption();
        if (m_materialMode)
            ShowMaterial(name, false);
        else
            ShowTexture(name, false);
    }
    else if (Ogre::OverlayElement* pageButton = GetPageButtonAt(x, y))
    {
        OnPageButton(pageButton);
    }
    else if (Ogre::OverlayElement* groupButton = GetGroupButtonAt(x, y))
    {
        SelectGroup(groupButton);
    }
}

void cl_MGTest::MouseReleased(float /*x*/, float /*y*/, int /*button*/)
{
    m_dragging = false;
}

void cl_MGTest::MouseMoved(float x, float y)
{
    if (!m_overlay)
        return;
    if (m_dragging)
    {
        // The axis lies across the movement: a move to the right turns about y, a move up about x.
        // After normalising its length is 1, so each event turns by 1/18 radian, about 3.2
        // degrees; without movement the vector stays zero and so does the angle.
        Ogre::Vector3 axis(m_lastMouseY - y, x - m_lastMouseX, 0.0f);
        axis.normalise();
        // One small turn per move event, however far the pointer went.
        m_sceneManager->getSceneNode("Object")->rotate(axis, Ogre::Radian(axis.length() / 18.0f),
                                                       Ogre::Node::TS_WORLD);
        m_lastMouseX = x;
        m_lastMouseY = y;
        return;
    }
    SetColour(*m_toggleText, InToggle(x, y) ? HOVERED : NORMAL);
    SetColour(*m_exitText, InExit(x, y) ? HOVERED : NORMAL);
    SetColour(*m_alphaText, InAlphaHover(x, y) ? HOVERED : NORMAL);
    Ogre::OverlayElement* found = GetListButtonAt(x, y);
    if (!found)
        found = GetPageButtonAt(x, y);
    if (!found)
        found = GetGroupButtonAt(x, y);
    // A selected button is not given the hover colour, which would wipe out its mark.
    if (!found || IsSelected(*found))
        return;
    // The button hovered last may have been selected by a click since, and then keeps its red.
    if (m_hoveredButton && m_hoveredButton != found && !IsSelected(*m_hoveredButton))
        SetColour(*m_hoveredButton, NORMAL);
    SetColour(*found, HOVERED);
    m_hoveredButton = found;
}

void cl_MGTest::KeyPressed(int key)
{
    if (!m_overlay)
        return;
    switch (key)
    {
    case OIS::KC_UP:
        if (m_materialMode && m_materialCursor->hasMoreElements())
            ShowMaterial(std::string(), true);
        else if (!m_materialMode && m_textureCursor->hasMoreElements())
            ShowTexture(std::string(), true);
        return;
    case OIS::KC_L:
        SetLightMarkerVisible(!m_lightMarkerVisible);
        return;
    case OIS::KC_SUBTRACT:
    case OIS::KC_ADD:
    {
        // StepAmbient changes this copy, which is handed back only when a step was possible.
        Ogre::ColourValue ambient = m_sceneManager->getAmbientLight();
        if (StepAmbient(ambient, key == OIS::KC_ADD))
            m_sceneManager->setAmbientLight(ambient);
        return;
    }
    case OIS::KC_ESCAPE:
        if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
            minigames->StopMinigame();
        return;
    default:
        for (const Move& move : MOVES)
        {
            if (move.key != key)
                continue;
            if (move.light)
                MoveLight(move.step);
            else
                MoveObject(move.step);
            return;
        }
        // Keys outside the numpad end up here as -1 and change nothing.
        ChooseObject(NumpadObject(key));
        return;
    }
}

void cl_MGTest::End()
{
    if (!m_overlay)
        return;
    // The cursors and the material pointer refer to resources, so they are let go before the group
    // is destroyed.
    m_materialCursor.reset();
    m_textureCursor.reset();
    m_testMaterial.reset();
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(TEST_GROUP);
    // The entities belong to the scene manager; only the pointers are dropped here. Start builds
    // the objects again because it finds the list empty.
    m_objects.clear();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The texts are children of the panel and are destroyed before it.
    for (Ogre::OverlayElement* text : {m_infoText, m_toggleText, m_exitText, m_alphaText})
        overlays.destroyOverlayElement(text);
    m_infoText = m_toggleText = m_exitText = m_alphaText = nullptr;
    DestroyButtons();
    overlays.destroyOverlayElement(m_panel);
    m_panel = nullptr;
    m_overlay->clear();
    overlays.destroy(m_overlay);
    m_overlay = nullptr;
    DestroyScene();
}
