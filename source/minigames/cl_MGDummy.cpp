/*
 * Runs a placeholder game made of a text overlay and a table of event words. Loading appends each
 * word together with the label and key code its position gives it; Start builds the overlay from
 * that table, and a key press looks its code up there and fires the word. When a backdrop and shot
 * are configured, Start saves the current ones before switching and End puts them back. The
 * overlay pointer is null while there is no text, in which case showing, hiding and destroying do
 * nothing and the keys still work.
 */
#include "minigames/cl_MGDummy.h"

#include "common/LogCall.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/CaptionText.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <tinyxml.h>

namespace
{
// The minigame's name is appended to each of these four, because OGRE's overlay manager looks
// overlays and elements up by name and refuses duplicates.
const char* const DUMMY_OVERLAY = "mg_dummy_overlay_";
const char* const CONTAINER = "mg_dummy_overlay_container_";
const char* const HEADER = "mg_dummy_overlay_textheader_";
const char* const LIST = "mg_dummy_overlay_text_";
const char* const DUMMY_FONT = "FormalOutline";
const float DUMMY_CHAR_HEIGHT = 0.0275f;
const float SPACING_OFFSET = -0.002f;
// Over the in-game menu's portraits, texts and side bars (600..630), which the list would otherwise hide, and
// under its hotspot markers, the pointer and the curtain (648..650).
const unsigned short DUMMY_Z_ORDER = 640;

void SetInventoryAllowed(bool allowed)
{
    if (cl_GUISystem* gui = cl_GUISystem::GetInstance())
        gui->GetIngameMenu().SetInventoryAllowed(allowed);
}

// The font is known; loading it may still fail (a missing texture), which leaves the text without one.
void SetFont(Ogre::OverlayElement& element, const std::string& name)
{
    try
    {
        element.setParameter("font_name", DUMMY_FONT);
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("The dummy minigame '%s' cannot load the font '%s': %s", name.c_str(), DUMMY_FONT,
                  exception.getDescription().c_str());
    }
}

cl_Scene* CurrentScene()
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}
} // namespace

// Covers destruction without a preceding End. Only the overlay goes here; End alone gives back the
// inventory, the backdrop and the shot.
cl_MGDummy::~cl_MGDummy()
{
    DestroyOverlay();
}

int cl_MGDummy::GetKeycodeForIndex(size_t index)
{
    // OIS numbers the keys 1..9 as 2..10 and 0 as 11.
    if (index < MAX_EVENTS)
        return static_cast<int>(index) + 2;
    LOG_WARNING("Max events for dummy-minigame reachd!");
    return 0;
}

// Must stay in step with GetKeycodeForIndex: index 0 gives "1" with code 2, index 8 gives "9" with
// code 10, and index 9 wraps through 10 % 10 to "0" with code 11.
std::string cl_MGDummy::GetStringForIndex(size_t index)
{
    if (index < MAX_EVENTS)
        return std::string(1, static_cast<char>('0' + (index + 1) % 10));
    LOG_WARNING("Max events for dummy-minigame reachd!");
    return std::string(1, '\0');
}

void cl_MGDummy::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* backdrop = element->Attribute("backdrop"))
        m_backdrop = backdrop;
    if (const char* shot = element->Attribute("shot"))
        m_shot = shot;
    if (const TiXmlElement* name = element->FirstChildElement("name"))
        m_displayName = name->GetText() ? name->GetText() : "";
    const TiXmlElement* events = element->FirstChildElement("events");
    // Any child element counts as an event, whatever its tag. One without text gets an empty word
    // but still takes up a key, so the events after it keep their numbers.
    for (const TiXmlElement* event = events ? events->FirstChildElement() : nullptr; event;
         event = event->NextSiblingElement())
    {
        // Taken before the push, so the third event has index 2, label "3" and key code 4.
        const size_t index = m_events.size();
        m_events.push_back(
            {event->GetText() ? event->GetText() : "", GetStringForIndex(index), GetKeycodeForIndex(index)});
    }
}

// Leaves the overlay and the saved backdrop and shot alone, so End can still undo a Start that
// came before.
void cl_MGDummy::Reset()
{
    m_backdrop.clear();
    m_shot.clear();
    m_displayName.clear();
    m_events.clear();
}

std::string cl_MGDummy::HeaderText() const
{
    return "Minigame - " + m_displayName + "\n WORK IN PROGRESS";
}

std::string cl_MGDummy::ListText() const
{
    std::string text = "Press one of the following keys:\n";
    for (const Event& event : m_events)
        text += "(" + event.label + ") - " + event.word + "\n";
    return text + "Press TAB to hide this text";
}

void cl_MGDummy::Start(const std::string& name)
{
    SetInventoryAllowed(false);
    BuildOverlay(name);
    m_textHidden = false;
    ShowText(true);

    cl_Scene* scene = CurrentScene();
    cl_Camera* camera = cl_Camera::GetInstance();
    // Leaving here keeps m_previousBackdrop as it was, and End reads an empty name as nothing to
    // restore.
    if (m_backdrop.empty() || m_shot.empty() || !scene || !camera)
        return;
    // Both values have to be read before the two activations below replace them.
    m_previousBackdrop = scene->GetActiveBackdropName();
    m_previousShot = camera->GetShot("current");
    scene->ActivateBackdrop(m_backdrop);
    camera->ActivateShot(m_shot);
}

// A second call without a Start between restores no view: the overlay pointer is null and the
// saved name empty by then.
void cl_MGDummy::End()
{
    SetInventoryAllowed(true);
    DestroyOverlay();
    if (m_previousBackdrop.empty())
        return;
    cl_Scene* scene = CurrentScene();
    cl_Camera* camera = cl_Camera::GetInstance();
    if (scene)
        scene->ActivateBackdrop(m_previousBackdrop);
    if (camera)
        camera->ApplyShot(m_previousShot);
    m_previousBackdrop.clear();
}

void cl_MGDummy::KeyPressed(int key)
{
    if (key == TAB_KEY)
    {
        m_textHidden = !m_textHidden;
        ShowText(!m_textHidden);
        return;
    }
    // Events past the tenth carry key code 0, so without this test a key of 0 would fire the first
    // of them.
    if (key == 0)
        return;
    for (const Event& event : m_events)
    {
        if (event.keyCode == key)
        {
            FireEvent(event.word);
            return;
        }
    }
}

// Leaves m_textHidden untouched; Show relies on it to bring back the player's own choice.
void cl_MGDummy::Hide()
{
    ShowText(false);
}

void cl_MGDummy::Show()
{
    ShowText(!m_textHidden);
}

void cl_MGDummy::ShowText(bool shown)
{
    if (!m_overlay)
        return;
    if (shown)
        m_overlay->show();
    else
        m_overlay->hide();
}

void cl_MGDummy::BuildOverlay(const std::string& name)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays || m_overlay)
        return;
    // All names and the element type are checked before anything is created, since OGRE throws on
    // a duplicate name or an unknown type. Giving up here leaves m_overlay null and nothing half
    // built.
    if (overlays->getByName(DUMMY_OVERLAY + name) || overlays->hasOverlayElement(CONTAINER + name) ||
        overlays->hasOverlayElement(HEADER + name) || overlays->hasOverlayElement(LIST + name))
    {
        LOG_ERROR("The dummy minigame '%s' cannot show its text: its overlay exists already.", name.c_str());
        return;
    }
    if (!overlays->getOverlayElementFactoryMap().count(cl_TarqTextAreaOverlayElementFactory::TYPE_NAME))
    {
        LOG_ERROR("The dummy minigame '%s' cannot show its text: there is no text element type.",
                  name.c_str());
        return;
    }
    m_overlay = overlays->create(DUMMY_OVERLAY + name);
    m_overlay->setZOrder(DUMMY_Z_ORDER);
    m_container =
        static_cast<Ogre::OverlayContainer*>(overlays->createOverlayElement("Panel", CONTAINER + name));
    m_container->setDimensions(0.5f, 0.5f);
    m_container->setPosition(0.0f, 0.0f);
    m_overlay->add2D(m_container);

    const bool hasFont = m_fonts.HasFont(DUMMY_FONT, "the dummy minigame");
    const auto makeText = [&](const std::string& elementName, float left, float top, const std::string& text)
    {
        auto* element = static_cast<cl_TarqTextAreaOverlayElement*>(
            overlays->createOverlayElement(cl_TarqTextAreaOverlayElementFactory::TYPE_NAME, elementName));
        // The mode decides how the numbers after it are read: relative means fractions of the
        // screen, so a left of 0.5 is its middle.
        element->setMetricsMode(Ogre::GMM_RELATIVE);
        element->setPosition(left, top);
        element->setDimensions(1.0f, 1.0f);
        if (hasFont)
            SetFont(*element, name);
        element->setCharHeight(DUMMY_CHAR_HEIGHT);
        element->SetSpacingOffset(SPACING_OFFSET);
        element->SetLineSpacing(1.0f);
        element->setColour(Ogre::ColourValue::White);
        element->setCaption(CaptionFromUtf8(text));
        element->m_adaptiveWrap = false;
        // Children are placed relative to the container, which sits at 0, 0, so their positions
        // are also screen positions.
        m_container->addChild(element);
        return element;
    };
    // The texts stand in the picture, clear of the bars a screen of another aspect puts round it.
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    const float side = gui ? gui->GetIngameMenu().GetSideBarWidth() : 0.0f;
    const float top = gui ? gui->GetIngameMenu().GetTopBarHeight() : 0.0f;
    // With centre alignment the left value is the middle of the text, so 0.5 centres it on the
    // screen. The list starts 0.1 below the header's top, leaving room for two header lines of
    // 0.0275 each. With a side bar of 0.125 the list begins at 0.135.
    m_header = makeText(HEADER + name, 0.5f, top, HeaderText());
    static_cast<Ogre::TextAreaOverlayElement*>(m_header)->setAlignment(Ogre::TextAreaOverlayElement::Center);
    m_list = makeText(LIST + name, side + 0.01f, top + 0.1f, ListText());
}

void cl_MGDummy::DestroyOverlay()
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays || !m_overlay)
        return;
    // An OGRE overlay does not destroy its elements, so each is destroyed by name of its pointer
    // here, the texts before the container holding them.
    for (Ogre::OverlayElement* element : {m_header, m_list, static_cast<Ogre::OverlayElement*>(m_container)})
        overlays->destroyOverlayElement(element);
    overlays->destroy(m_overlay);
    // Clearing the pointers makes a repeated call return at the top and lets the next Start build
    // the overlay again.
    m_overlay = nullptr;
    m_container = nullptr;
    m_header = nullptr;
    m_list = nullptr;
}
