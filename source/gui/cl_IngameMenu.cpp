/*
 * Builds the six overlays of the in-game layer together and keeps pointers to them that stay null
 * until then, so that state such as the font size or the hidden pointer can be set before there is
 * anything to draw on. Mouse and Space input arrives through the Move, Press and Release methods,
 * and game events through the listener calls; both end in changes to overlay elements. On-screen
 * texts and script panels share one map by name and hang under one root panel. SetPillarbox stores
 * the margins by which the views and texts are later placed. CreateOverlays has to run first, and
 * DestroyOverlays, also called by the destructor, undoes it.
 */
#include "gui/cl_IngameMenu.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "common/LogCall.h"
#include "common/cl_Config.h"
#include "common/cl_Localizer.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/CaptionText.h"
#include "gui/HotspotMarkers.h"
#include "gui/ICursorOwner.h"
#include "gui/OverlayViewport.h"
#include "gui/PillarboxLayout.h"
#include "gui/TextPlacement.h"
#include "gui/cl_TarqTextAreaOverlayElement.h"
#include "minigames/MousePointerIcon.h"
#include "minigames/cl_Minigame.h"
#include "minigames/cl_MinigameManager.h"

#include <OgreException.h>
#include <OgreStringConverter.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgrePanelOverlayElement.h>

#include <algorithm>

namespace
{
const char* const TEXT_FONT = "FormalOutline";
// The material the pointer is built with, and the one it falls back to when a chosen material is
// missing.
const char* const NO_POINTER = "gui/mp_none";
// Sets the texts apart from custom panels in the shared map. IsOnScreenText compares exactly three
// characters, so a prefix of another length needs a change there too.
const char* const TEXT_PREFIX = "st_";
// An id without the prefix: the element is stored as "st_hotspots_hint".
const char* const HOTSPOTS_HINT = "hotspots_hint";
// A full element name without "st_", so HideAllTexts leaves it alone. It sorts before
// "st_hotspots_hint", and as AddToRoot numbers depths by name, the darkening lies under the hint's
// text.
const char* const HOTSPOTS_HINT_FADE = "hotspot_hint_fade";
// The mouse reaches the inventory row within the last 5 of 768 lines.
constexpr float INVENTORY_EDGE = 0.9934895634651184f;
constexpr float PRESSED_POINTER = 0.9f;
// The height of the inventory row and of the party's column panel.
constexpr float INVENTORY_HEIGHT = 0.125f;

// Valid only while OGRE's overlay manager exists, which CreateOverlays checks through
// getSingletonPtr before its first use.
Ogre::OverlayManager& Overlays()
{
    return Ogre::OverlayManager::getSingleton();
}

// An overlay or element that may not exist yet.
template <class Shown> void SetShown(Shown* shownThing, bool shown)
{
    if (!shownThing)
        return;
    if (shown)
        shownThing->show();
    else
        shownThing->hide();
}

bool IsOnScreenText(const std::string& name)
{
    // A name shorter than the prefix is compared as far as it goes and does not match: "st_intro"
    // gives true, "st" and the empty name give false.
    return name.compare(0, 3, TEXT_PREFIX) == 0;
}
} // namespace

cl_IngameMenu::cl_IngameMenu() = default;

cl_IngameMenu::~cl_IngameMenu()
{
    DestroyOverlays();
}

// ---------------------------------------------------------------------------------------------------
// Overlays

void cl_IngameMenu::CreateOverlays()
{
    // OGRE refuses a second overlay of the same name, so a repeated call must stop here.
    if (m_ingameMenu || !Ogre::OverlayManager::getSingletonPtr())
        return;
    // The loop below shows the new overlays, so the flag has to agree even if Hide was called
    // earlier.
    m_shown = true;
    m_inventoryAllowed = true;
    // Higher numbers are drawn on top: the bars at 630 cover the menu at 601 and its background at
    // 600, while markers, tag and pointer stay above the bars. OGRE accepts no z-order above 650,
    // so nothing can be put over the pointer by a larger number.
    const struct
    {
        Ogre::Overlay** overlay;
        const char* name;
        unsigned short zOrder;
    } layers[] = {
        {&m_ingameMenu, "_ingamemenu", 601},    {&m_pillarbox, "_ol_pillarbox", 630},
        {&m_background, "_ingamemenu_bg", 600}, {&m_mouse, "_ol_mouse", 650},
        {&m_mouseTag, "_ol_mousetag", 649},     {&m_hotspots, "_ol_hotspots", 648},
    };
    for (const auto& layer : layers)
    {
        *layer.overlay = Overlays().create(layer.name);
        (*layer.overlay)->setZOrder(layer.zOrder);
        (*layer.overlay)->show();
    }
    m_viewportAspect = OverlayViewport::Current().Aspect();

    // SetPillarbox pairs these with its layout by index and takes the first two for the side bars,
    // so the order left, right, top, bottom must stay.
    const char* const barNames[] = {"_leftpillarbox", "_rightpillarbox", "_toppillarbox", "_bottompillarbox"};
    for (size_t bar = 0; bar < 4; ++bar)
    {
        m_bars[bar] = CreatePanel(barNames[bar], "gui/pillarbox", "the pillarbox bars");
        m_bars[bar]->setColour(Ogre::ColourValue::Black);
        m_pillarbox->add2D(m_bars[bar]);
    }
    // The views are initialised ahead of SetPillarbox below, which gives them their size and
    // place.
    m_inventoryGui.Init(m_ingameMenu, m_background);
    m_partyGui.Init(m_background);

    m_ingameMenuRoot = CreatePanel("_ingamemenu_root", "", "");
    m_ingameMenuRoot->setDimensions(1.0f, 1.0f);
    // A transparent panel is not drawn itself, but its children are.
    m_ingameMenuRoot->setTransparent(true);
    m_ingameMenu->add2D(m_ingameMenuRoot);
    // Place and size can start at zero because SetCentredText sets both whenever a caption is
    // given.
    m_mouseOverElement = CreateTextElement("_mouseovertext", 0.0f, 0.0f, 0.0f, 0.0f);
    m_currentHintElement = CreateTextElement("_currenthint", 0.0f, 0.0f, 0.0f, 0.0f);
    for (cl_TarqTextAreaOverlayElement* text : {m_mouseOverElement, m_currentHintElement})
    {
        AddToRoot(*text);
        text->show();
    }

    m_pointerWidth = 0.04f;
    // Width and height are fractions of different lengths, so the aspect makes the pointer square
    // in pixels: at 1024 by 768 the width is 0.04 * 1024 = 41 pixels and the height 0.0533 * 768 =
    // 41.
    m_pointerHeight = m_viewportAspect * 0.04f;
    m_mousePointer = CreatePanel("_mousepointer", NO_POINTER, "the pointer");
    m_mousePointer->setDimensions(m_pointerWidth, m_pointerHeight);
    m_mouse->add2D(m_mousePointer);
    m_pointerMaterial = NO_POINTER;
    m_mousePointerTag = CreatePanel("_mousetag", "BaseWhiteNoLighting", "the held item's icon");
    m_mousePointerTag->setDimensions(m_pointerWidth, m_pointerHeight);
    m_mouseTag->add2D(m_mousePointerTag);
    m_markers = std::make_unique<HotspotMarkers>(*m_hotspots, m_resources);

    // Must come before SetPillarbox, which subtracts the lift to find the top of the inventory
    // row.
    m_inventoryLift = m_fontSize;
    SetPillarbox(4.0f / 3.0f, 1.6f);
    // Eighteen character heights: a font size of 0.0375 gives a width of 0.675. SetFontSize
    // repeats the formula, and the two must agree.
    m_textWidth = m_fontSize * 0.3f * 60.0f;
    // The dialog panel is made after SetPillarbox has run, so it needs its own placing here.
    m_dialogGui.Create(m_ingameMenu);
    PlaceDialogPanel();
    // Joined last, so that an event finds the pointer and its tag already built.
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->AddListener(this);
}

void cl_IngameMenu::DestroyOverlays()
{
    if (!m_ingameMenu)
        return;
    // Left first, so that no event reaches elements that are being destroyed.
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->RemoveListener(this);
    // The markers and views were handed the overlays, so they go while those still exist.
    m_markers.reset();
    m_dialogGui.Destroy();
    m_partyGui.Destroy();
    m_inventoryGui.Destroy();
    // Texts and panels are children of the root panel and must be detached from it before it is
    // destroyed further down.
    for (const auto& entry : m_namedElements)
        DestroyElement(entry.second);
    m_namedElements.clear();
    for (Ogre::OverlayElement* element : {static_cast<Ogre::OverlayElement*>(m_mouseOverElement),
                                          static_cast<Ogre::OverlayElement*>(m_currentHintElement)})
        DestroyElement(element);
    m_mouseOverElement = m_currentHintElement = nullptr;
    // The overlay manager owns the elements: an overlay lets go of its panels but leaves them.
    for (Ogre::OverlayElement* panel : {m_ingameMenuRoot, m_mousePointer, m_mousePointerTag})
        Overlays().destroyOverlayElement(panel);
    for (Ogre::OverlayElement* bar : m_bars)
        Overlays().destroyOverlayElement(bar);
    for (Ogre::Overlay* overlay : {m_ingameMenu, m_pillarbox, m_background, m_mouse, m_mouseTag, m_hotspots})
        Overlays().destroy(overlay);
    // A null m_ingameMenu is what HasOverlays and CreateOverlays test, so clearing it allows the
    // layer to be built again.
    m_ingameMenu = m_pillarbox = m_background = m_mouse = m_mouseTag = m_hotspots = nullptr;
    m_ingameMenuRoot = m_mousePointer = m_mousePointerTag = nullptr;
    std::fill(std::begin(m_bars), std::end(m_bars), nullptr);
}

// Makes a visible panel measured in fractions of the screen and leaves adding it to an overlay or
// parent to the caller. An empty or missing material leaves the panel without one instead of
// failing. The name must be new to OGRE, which throws on a duplicate.
Ogre::PanelOverlayElement* cl_IngameMenu::CreatePanel(const std::string& name, const std::string& material,
                                                      const char* use)
{
    auto* panel = static_cast<Ogre::PanelOverlayElement*>(Overlays().createOverlayElement("Panel", name));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    if (!material.empty() && m_resources.HasMaterial(material, use))
        panel->setMaterialName(material);
    panel->show();
    return panel;
}

// Detaches the element by name before destroying it, so that the parent keeps no pointer to it.
// The element must not be null; one without a parent is simply destroyed.
void cl_IngameMenu::DestroyElement(Ogre::OverlayElement* element)
{
    if (Ogre::OverlayContainer* parent = element->getParent())
        parent->removeChild(element->getName());
    Overlays().destroyOverlayElement(element);
}

void cl_IngameMenu::Show()
{
    // The column of portraits shows only for a party of more than one.
    m_partyGui.Layout();
    m_shown = true;
    SetShown(m_ingameMenu, true);
    SetShown(m_background, true);
}

// Only the menu and its background go; the bars, pointer, tag and markers have overlays of their
// own and stay as they are.
void cl_IngameMenu::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    SetShown(m_ingameMenu, false);
    SetShown(m_background, false);
}

// Returns the layer to a neutral state without touching m_shown, the bars or the font size. Custom
// panels stay, except the hint's darkening, which HideHotspotsHint removes. It also works before
// the overlays exist.
void cl_IngameMenu::Reset()
{
    m_inventoryAllowed = true;
    m_inventoryGui.SetOpen(false);
    m_dialogGui.Hide();
    if (m_partyGui.IsShown())
        m_partyGui.Hide();
    HideAllTexts();
    SetShown(m_mousePointerTag, false);
    m_mouseOverText.clear();
    if (m_mouseOverElement)
        m_mouseOverElement->setCaption(Ogre::UTFString());
    // This shows the panel, whereas HideMouse hides its overlay. Once m_mouseHidden is cleared
    // below, a drawn pointer's overlay returns with the next SetPointerMaterial, which calls
    // ShowMouse.
    SetShown(m_mousePointer, true);
    // Nothing updates the markers once the flag is clear, and a release of Space no longer reaches them
    // while the menu is hidden: they would stand frozen over the main menu or a full-screen minigame.
    HideHotspots();
    m_hotspotsShown = false;
    // The hardware cursor put aside comes back with the pointer: left aside, the next hiding would keep
    // the cursor shown, and the showing after it would bring back this old one.
    if (m_mouseHidden && m_hardwareCursor && m_cursorOwner)
        m_cursorOwner->RestoreCursor();
    m_mouseHidden = false;
    HideHotspotsHint();
    if (m_currentHintElement)
        m_currentHintElement->setCaption(Ogre::UTFString());
}

void cl_IngameMenu::HideMouse()
{
    // The flag is needed besides hiding the overlays: SetPointerMaterial runs every frame and
    // would otherwise show a drawn pointer again.
    m_mouseHidden = true;
    SetShown(m_mouse, false);
    SetShown(m_mouseTag, false);
    if (m_hardwareCursor && m_cursorOwner)
        m_cursorOwner->PutCursorAside();
}

void cl_IngameMenu::ShowMouse()
{
    m_mouseHidden = false;
    SetShown(m_mouse, true);
    SetShown(m_mouseTag, true);
    if (m_hardwareCursor && m_cursorOwner)
        m_cursorOwner->RestoreCursor();
}

void cl_IngameMenu::SetHardwareCursor(bool on)
{
    m_hardwareCursor = on;
    // The pointer is chosen anew for the new kind of pointer.
    m_pointerMaterial.clear();
}

// Example: a 1920 by 1080 viewport is wider than 1.6, so the picture takes 1728 pixels and each
// side bar 96, a fraction of 0.05. The inventory row then starts at 0.05 and is 0.9 wide.
void cl_IngameMenu::SetPillarbox(float minAspect, float maxAspect)
{
    const OverlayViewport viewport = OverlayViewport::Current();
    m_viewportAspect = viewport.Aspect();
    const PillarboxLayout layout =
        PillarboxLayout::Compute(viewport.width, viewport.height, minAspect, maxAspect);
    m_sideBarWidth = layout.side;
    m_topBarHeight = layout.top;
    const PillarboxLayout::Bar* bars[] = {&layout.left, &layout.right, &layout.upper, &layout.lower};
    // Without overlays the first bar is null and the loop ends at once, but the margins above are
    // already stored.
    for (size_t bar = 0; bar < 4 && m_bars[bar]; ++bar)
    {
        m_bars[bar]->setPosition(bars[bar]->left, bars[bar]->top);
        m_bars[bar]->setDimensions(bars[bar]->width, bars[bar]->height);
        SetShown(m_bars[bar], bar < 2 ? layout.side > 0.0f : layout.top > 0.0f);
    }
    m_inventoryGui.SetSize(1.0f - 2.0f * layout.side, INVENTORY_HEIGHT);
    // With a lift of 0.0375 and no upper bar the row spans 0.8375 to 0.9625, which leaves the
    // strip below it free for the mouse-over text.
    m_inventoryGui.SetPosition(layout.side, 0.875f - m_inventoryLift - layout.top);
    m_partyGui.SetSize(1.0f - 2.0f * layout.side, INVENTORY_HEIGHT);
    m_partyGui.SetPosition(layout.side + SCREEN_MARGIN, layout.top + SCREEN_MARGIN);
    PlaceDialogPanel();
}

void cl_IngameMenu::PlaceDialogPanel()
{
    // The panel grows upward from the picture's bottom edge; closed here.
    if (Ogre::OverlayContainer* dialogPanel = m_dialogGui.GetPanel())
    {
        // Keeps 0.05 clear on both sides inside the picture: side bars of 0.05 give a width of
        // 0.8, from 0.1 to 0.9. The zero height means that calling this collapses an open panel.
        dialogPanel->setDimensions(0.9f - 2.0f * m_sideBarWidth, 0.0f);
        dialogPanel->setPosition(m_sideBarWidth + 0.05f, 1.0f - m_topBarHeight);
    }
}

// Changes the characters of existing texts but not their position, which is worked out anew when
// their text is next set.
void cl_IngameMenu::SetFontSize(float size)
{
    m_fontSize = size;
    const Ogre::String height = Ogre::StringConverter::toString(size);
    const auto apply = [&height](Ogre::OverlayElement& element)
    {
        element.setParameter("char_height", height);
        element.setParameter("space_width", "0");
    };
    if (m_mouseOverElement)
        apply(*m_mouseOverElement);
    // The map holds custom panels too; OGRE's setParameter just returns false for a parameter an
    // element does not have.
    for (const auto& entry : m_namedElements)
        apply(*entry.second);
    m_textWidth = m_fontSize * 0.3f * 60.0f;
    // Told last, so that listeners asking for the font size or text width get the new values.
    m_textFormatListeners.Tell([](ITextFormatListener& listener) { listener.OnTextFormatChanged(); });
}

void cl_IngameMenu::AddCustomOverlay(const std::string& name, const std::string& material, float left,
                                     float top, float width, float height)
{
    if (!m_ingameMenu)
        return;
    Ogre::OverlayElement* panel = FindElement(name);
    if (!panel)
    {
        // Checked only for a new name, and before anything is made, so a missing material leaves
        // no empty panel behind.
        if (!m_resources.HasMaterial(material, "a custom panel"))
            return;
        // The name is not in the map but may belong to another element, such as "_mousepointer";
        // creating it again would make OGRE throw.
        if (Overlays().hasOverlayElement(name))
        {
            LOG_ERROR("The custom panel '%s' cannot be made: an overlay element has that name.",
                      name.c_str());
            return;
        }
        panel = CreatePanel(name, material, "a custom panel");
        AddToRoot(*panel);
        m_namedElements[name] = panel;
    }
    panel->setPosition(left, top);
    panel->setDimensions(width, height);
    panel->show();
}

void cl_IngameMenu::RemoveCustomOverlay(const std::string& name)
{
    const auto found = m_namedElements.find(name);
    if (found == m_namedElements.end())
        return;
    // The pointer is copied out first because erasing the entry invalidates the iterator.
    Ogre::OverlayElement* element = found->second;
    m_namedElements.erase(found);
    DestroyElement(element);
}

void cl_IngameMenu::AddToRoot(Ogre::OverlayElement& element)
{
    m_ingameMenuRoot->addChild(&element);
    // The z-order keeps its value; the call is made for its side effect of giving the elements new
    // depths.
    m_ingameMenu->setZOrder(m_ingameMenu->getZOrder());
}

Ogre::OverlayElement* cl_IngameMenu::FindElement(const std::string& name) const
{
    const auto found = m_namedElements.find(name);
    return found == m_namedElements.end() ? nullptr : found->second;
}

// A portrait wins over an item at the same point, and the inventory view is then not asked at all.
std::string cl_IngameMenu::GetIdAt(float x, float y)
{
    const std::string portrait = m_partyGui.GetIdAt(x, y);
    return portrait.empty() ? m_inventoryGui.GetIdAt(x, y) : portrait;
}

// An open dialog forces the inventory row shut. Otherwise the bottom edge opens it if it is
// allowed and has items, or keeps it open if it already was; at that edge a row no longer allowed
// is closed.
void cl_IngameMenu::MoveMouse(float x, float y)
{
    if (m_dialogGui.IsShown())
        m_inventoryGui.SetOpen(false);
    else if (y < INVENTORY_EDGE)
    {
        // With a font size of 0.0375, a height of 0.125 and a scale of 1 the top is 0.8375.
        // Between there and the edge at 0.9935 nothing changes, so an open row stays open while
        // the mouse is over it.
        const float rowTop = (1.0f - m_fontSize) - m_inventoryGui.GetHeight() * m_inventoryGui.GetBarScale();
        if (y < rowTop && m_inventoryGui.IsOpen())
            m_inventoryGui.SetOpen(false);
    }
    else
        m_inventoryGui.SetOpen(m_inventoryAllowed && (m_inventoryGui.IsOpen() || !m_inventoryGui.IsEmpty()));
    if (m_dialogGui.IsShown())
        m_dialogGui.MouseMoved(x, y);
    if (m_mousePointer)
    {
        m_mousePointer->setPosition(x, y);
        m_mousePointerTag->setPosition(x + 0.01f, y + 0.01f);
    }
}

void cl_IngameMenu::PressMouse()
{
    if (m_hardwareCursor)
    {
        if (m_cursorOwner)
            m_cursorOwner->SetSmallCursor(true);
    }
    else if (m_mousePointer)
        m_mousePointer->setDimensions(m_pointerWidth * PRESSED_POINTER, m_pointerHeight * PRESSED_POINTER);
}

void cl_IngameMenu::ReleaseMouse()
{
    if (m_hardwareCursor)
    {
        if (m_cursorOwner)
            m_cursorOwner->SetSmallCursor(false);
    }
    else if (m_mousePointer)
        m_mousePointer->setDimensions(m_pointerWidth, m_pointerHeight);
}

// ---------------------------------------------------------------------------------------------------
// The pointer

void cl_IngameMenu::UpdateMousePointer()
{
    // Without game components the situation keeps its defaults and the flags alone decide.
    MousePointerChoice::Situation situation;
    if (const cl_GameComponents* hub = cl_GameComponents::GetInstance())
    {
        situation.dialogLineHighlighted =
            hub->GetDialogSystem().IsDialogActive() && m_dialogGui.GetHoveredEntry() >= 0;
        situation.canInteract = hub->CanInteract();
        if (const cl_ItemAsset* hovered = hub->GetMouseOverObject())
        {
            situation.hovered = true;
            situation.hoveredMode = hovered->GetInteractionMode();
            const cl_ItemAsset* held = hub->GetSelectedItem();
            const cl_AssetLogic* logic = hovered->GetLogic();
            situation.itemHeld = held != nullptr;
            // Needs a held item as well as logic on the hovered object; either may be null.
            situation.itemAccepted = held && logic && logic->HasInteractionItem(held);
        }
    }
    SetPointerMaterial("gui/mp_" + MousePointerChoice::Word(m_pointerFlags, situation));
}

void cl_IngameMenu::SetPointerMaterial(const std::string& material)
{
    // A cursor loaded while the pointer is hidden would become current and show over the splash or the
    // minigame that hid it: the pointer is chosen again once it shows.
    if (m_hardwareCursor && m_mouseHidden)
    {
        // Returns before m_pointerMaterial is stored, so the first choice after the pointer shows
        // again can still count as a change and load its cursor.
        SetShown(m_mouse, false);
        return;
    }
    // The pointer is chosen every frame: only a new one is passed on.
    const bool changed = material != m_pointerMaterial;
    // Stored after the comparison and as requested, even if the material is missing, so a missing
    // one is not looked up again every frame.
    m_pointerMaterial = material;
    if (m_hardwareCursor)
    {
        if (changed && m_cursorOwner)
        {
            // "gui/mp_none" becomes the cursor name "mp_none"; a name without a slash is used
            // whole.
            const size_t slash = material.find('/');
            m_cursorOwner->LoadCursor(slash == std::string::npos ? material : material.substr(slash + 1));
        }
        SetShown(m_mouse, false);
        return;
    }
    if (!m_mousePointer)
        return;
    if (changed)
    {
        // If the fallback is missing as well, the panel keeps the material it had.
        const bool exists = m_resources.HasMaterial(material, "the pointer");
        if (exists || m_resources.HasMaterial(NO_POINTER, "the pointer"))
            m_mousePointer->setMaterialName(exists ? material : NO_POINTER);
    }
    if (!m_mouseHidden)
        ShowMouse();
}

void cl_IngameMenu::SetPointerTag(const std::string& material)
{
    if (!m_mousePointerTag)
        return;
    if (material.empty() || !m_resources.HasMaterial(material, "the held item's icon"))
    {
        m_mousePointerTag->hide();
        return;
    }
    m_mousePointerTag->setMaterialName(material);
    m_mousePointerTag->setUV(0.0f, 0.0f, 1.0f, 1.0f);
    m_mousePointerTag->show();
}

void cl_IngameMenu::OnInteractionChanged(cl_ItemAsset* /*object*/)
{
    // The argument is not needed, as the hovered object is read from the game components.
    UpdateMousePointer();
}

void cl_IngameMenu::OnItemSelected(cl_ItemAsset* item)
{
    SetPointerTag(item ? GetMousePointerIconMaterial(item->GetId()) : std::string());
}

// ---------------------------------------------------------------------------------------------------
// Texts

cl_TarqTextAreaOverlayElement* cl_IngameMenu::CreateTextElement(const std::string& name, float left,
                                                                float top, float width, float height)
{
    // Checked beforehand because OGRE throws on a duplicate name; callers get null instead.
    if (Overlays().hasOverlayElement(name))
    {
        LOG_ERROR("The text '%s' cannot be made: an overlay element has that name.", name.c_str());
        return nullptr;
    }
    auto* element =
        static_cast<cl_TarqTextAreaOverlayElement*>(Overlays().createOverlayElement("TarqTextArea", name));
    element->setMetricsMode(Ogre::GMM_RELATIVE);
    element->setPosition(left, top);
    element->setDimensions(width, height);
    ApplyTextStyle(*element);
    return element;
}

void cl_IngameMenu::ApplyTextStyle(cl_TarqTextAreaOverlayElement& element)
{
    if (m_resources.HasFont(TEXT_FONT, "the in-game texts"))
    {
        // Loading the font can throw. The exception is logged and the remaining style is still
        // applied, so one bad font does not stop the game.
        try
        {
            element.setParameter("font_name", TEXT_FONT);
        }
        catch (const Ogre::Exception& exception)
        {
            LOG_ERROR("The font '%s' cannot be loaded: %s", TEXT_FONT, exception.getDescription().c_str());
        }
    }
    element.setParameter("char_height", Ogre::StringConverter::toString(m_fontSize));
    element.setParameter("spacing_offset", Ogre::StringConverter::toString(m_spacingOffset));
    element.setParameter("line_spacing", "0.8");
}

void cl_IngameMenu::SetCentredText(cl_TarqTextAreaOverlayElement& element, const std::string& text, float top)
{
    // The caption must be set before the width is measured. A width of 0.3 then gives a left edge
    // of 0.35.
    element.setCaption(CaptionFromUtf8(text));
    const float width = element.GetTextWidth();
    element.setDimensions(width, m_fontSize);
    element.setPosition((1.0f - width) * 0.5f, top);
}

void cl_IngameMenu::SetMouseOverText(const std::string& text)
{
    // Kept even without overlays, so GetMouseOverText answers in either case.
    m_mouseOverText = text;
    if (m_mouseOverElement)
        SetCentredText(*m_mouseOverElement, text, 1.0f - m_fontSize - m_topBarHeight);
}

void cl_IngameMenu::ShowCurrentHint()
{
    const cl_GameState* gameState = cl_GameState::GetInstance();
    if (m_currentHintElement)
        SetCentredText(*m_currentHintElement, gameState ? gameState->GetCurrentHint() : std::string(),
                       m_topBarHeight);
}

cl_TarqTextAreaOverlayElement* cl_IngameMenu::OnScreenText(const std::string& id, bool& isNew)
{
    const std::string name = TEXT_PREFIX + id;
    isNew = false;
    if (Ogre::OverlayElement* element = FindElement(name))
    {
        // A script may have given a custom panel a name starting with "st_", so the type has to be
        // checked before the element is used as a text.
        auto* text = dynamic_cast<cl_TarqTextAreaOverlayElement*>(element);
        if (!text)
            LOG_ERROR("The on-screen text '%s' cannot be shown: a custom panel has its name.", id.c_str());
        return text;
    }
    // This position is where a subtitle stays if its speaker never has a place on the screen.
    cl_TarqTextAreaOverlayElement* text = CreateTextElement(name, 0.05f, 0.2f, m_textWidth, 0.5f);
    if (!text)
        return nullptr;
    AddToRoot(*text);
    m_namedElements[name] = text;
    isNew = true;
    return text;
}

void cl_IngameMenu::ShowOnScreenText(const std::string& id, const std::string& text)
{
    bool isNew = false;
    cl_TarqTextAreaOverlayElement* element = m_ingameMenu ? OnScreenText(id, isNew) : nullptr;
    if (!element)
        return;
    // Set on each call because the same id may have been used for a subtitle in a speaker's
    // colour.
    element->setColour(Ogre::ColourValue::White);
    element->setDimensions(m_textWidth, 0.5f);
    element->setCaption(CaptionFromUtf8(text));
    PlaceText(*element, 0.5f, 0.5f);
    element->show();
}

void cl_IngameMenu::ShowSpeechText(const std::string& id, const std::string& text, const std::string& speaker)
{
    bool isNew = false;
    // With subtitles off the condition stops before OnScreenText, so no element is created.
    cl_TarqTextAreaOverlayElement* element = m_subtitles && m_ingameMenu ? OnScreenText(id, isNew) : nullptr;
    if (!element)
        return;
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const auto* character =
        pools ? dynamic_cast<const cl_CharacterAsset*>(pools->GetCharacterPool()->FindAsset(speaker))
              : nullptr;
    // The colour is set only when the element is new: an id used again for another speaker keeps
    // its colour. An unknown speaker leaves the colour as created.
    if (isNew && character)
        element->setColour(character->GetSpeechColour());
    element->setDimensions(m_textWidth, 0.5f);
    element->setCaption(CaptionFromUtf8(text));
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    cl_Character* speaking = characters ? characters->GetCharacterForSpeaker(speaker) : nullptr;
    float x = 0.0f;
    float y = 0.0f;
    if (speaking && speaking->GetScreenPosition(x, y))
        PlaceText(*element, x, y);
    element->show();
}

void cl_IngameMenu::HideText(const std::string& id)
{
    SetShown(FindElement(TEXT_PREFIX + id), false);
}

void cl_IngameMenu::HideAllTexts()
{
    for (const auto& entry : m_namedElements)
    {
        if (IsOnScreenText(entry.first))
            entry.second->hide();
    }
}

void cl_IngameMenu::PlaceText(cl_TarqTextAreaOverlayElement& element, float x, float y)
{
    // The width and height read below depend on the layout, so it is brought up to date after the
    // caption has changed.
    element.UpdateLayout();
    const TextPlacement placement{m_fontSize, m_sideBarWidth, m_topBarHeight, SCREEN_MARGIN};
    // A text wider than its element counts with the element's width.
    const TextPlacement::Position position =
        placement.Place(x, y, std::min(element.GetTextWidth(), element.getWidth()), element.getHeight());
    element.setPosition(position.left, position.top);
}

// ---------------------------------------------------------------------------------------------------
// Hotspot markers

bool cl_IngameMenu::HotspotsAllowed(int difficulty, const std::string& setting)
{
    // An empty setting counts as "default", which gives way to the difficulty. Other values do
    // not: "on" at difficulty 1 gives true, while "off" gives false at every difficulty.
    const std::string value = setting.empty() ? "default" : setting;
    if (difficulty == 1 && value == "default")
        return false;
    return value != "off";
}

bool cl_IngameMenu::HotspotsAllowed() const
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    const cl_Config* config = cl_Config::GetInstance();
    // Without a script system the difficulty counts as 0, and without a configuration the setting
    // as empty, which together allow the markers.
    return HotspotsAllowed(script ? script->GetDifficulty() : 0, config ? config->GetValue("hotspots") : "");
}

void cl_IngameMenu::PressSpace()
{
    if (HotspotsAllowed())
    {
        m_hotspotsShown = true;
        // Reset before ShowHotspots, which passes the timer on, so the pulse starts from the
        // beginning at each press.
        m_hotspotTimer = 0.0f;
        ShowHotspots();
    }
    else
        ShowHotspotsHint();
    ShowCurrentHint();
}

void cl_IngameMenu::ReleaseSpace(int key)
{
    if (key != SPACE_KEY)
        return;
    // Goes by what was put up, not by HotspotsAllowed, so a setting changed while Space is held
    // cannot leave markers or hint behind.
    if (m_hotspotsShown)
    {
        m_hotspotTimer = 0.0f;
        m_hotspotsShown = false;
        HideHotspots();
    }
    else
        HideHotspotsHint();
    if (m_currentHintElement)
        m_currentHintElement->setCaption(Ogre::UTFString());
}

void cl_IngameMenu::ShowHotspotsHint()
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    // Without a script system the normal hint is chosen; without a localizer the token itself is
    // shown.
    const char* token = script && script->GetDifficulty() != 0 ? "hotspot_hint_hard" : "hotspot_hint_normal";
    const cl_Localizer* localizer = cl_Localizer::GetInstance();
    ShowOnScreenText(HOTSPOTS_HINT, localizer ? localizer->FindToken(token) : token);
    AddCustomOverlay(HOTSPOTS_HINT_FADE, "dimout", 0.0f, 0.0f, 1.0f, 1.0f);
}

void cl_IngameMenu::HideHotspotsHint()
{
    // The text is only hidden and used again next time, while the darkening panel is destroyed and
    // made anew.
    HideText(HOTSPOTS_HINT);
    RemoveCustomOverlay(HOTSPOTS_HINT_FADE);
}

void cl_IngameMenu::ShowHotspots()
{
    // Clears markers left from before, then draws at once without waiting for the next frame's
    // update.
    HideHotspots();
    UpdateHotspots();
}

void cl_IngameMenu::HideHotspots()
{
    if (m_markers)
        m_markers->DestroyAll();
}

void cl_IngameMenu::UpdateHotspots()
{
    if (!m_markers)
        return;
    // The scene and the minigame fill the same list, so the previous frame's entries must go
    // first. With neither present the markers are updated from an empty list.
    m_hotSpots.clear();
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    if (const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr)
        scene->GetHotSpots(m_hotSpots);
    const cl_MinigameManager* minigames = cl_MinigameManager::GetInstance();
    if (cl_Minigame* minigame = minigames ? minigames->GetCurrentMinigame() : nullptr)
        minigame->GetHotspots(m_hotSpots);
    m_markers->Update(m_hotSpots, m_hotspotTimer, m_viewportAspect);
}
