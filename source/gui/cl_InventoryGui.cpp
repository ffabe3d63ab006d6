/*
 * Shows the current character's items as icons in two OGRE panels, one holding the row and one the
 * icon under the pointer. Init builds the panels and joins the listeners; from then on inventory
 * events add, remove or pop up entries of m_items, while Update and GetIdAt change their state and
 * call Layout when something moved. An icon's id doubles as its overlay element name, and its
 * hovered flag tells which panel is its parent, so creating, raising and removing icons rely on
 * both. A new icon has zero size until Layout runs.
 */
#include "gui/cl_InventoryGui.h"

#include "assets/cl_ItemAsset.h"
#include "common/LogCall.h"
#include "graphics/characters/cl_ItemManager.h"
#include "gui/OverlayViewport.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>

namespace
{
constexpr size_t MIN_SLOTS = 16;
// A point below the row is taken this far above its bottom edge.
constexpr float BELOW_ROW_LIFT = 0.02f;
constexpr float HELD_ALPHA = 0.5f;

Ogre::OverlayManager& InventoryOverlays()
{
    return Ogre::OverlayManager::getSingleton();
}

cl_Inventory* Inventory()
{
    cl_GameComponents* hub = cl_GameComponents::GetInstance();
    return hub ? &hub->GetInventory() : nullptr;
}

Ogre::OverlayContainer* CreatePanel(const char* name, float x, float y)
{
    // The cast holds because OGRE's "Panel" element type is a container, which is what lets icons
    // be added as its children.
    auto* panel =
        static_cast<Ogre::OverlayContainer*>(InventoryOverlays().createOverlayElement("Panel", name));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    // The full size is provisional: Init ends with SetSize, which gives both panels the view's own
    // size.
    panel->setDimensions(1.0f, 1.0f);
    panel->setPosition(x, y);
    panel->show();
    return panel;
}

// The material's texture unit whose alpha the icon's alpha modulates; null when it has none or does not
// load.
Ogre::TextureUnitState* AlphaUnit(const Ogre::MaterialPtr& material)
{
    try
    {
        material->load();
    }
    catch (const Ogre::Exception& exception)
    {
        LOG_ERROR("The icon material '%s' does not load: %s", material->getName().c_str(),
                  exception.getDescription().c_str());
        return nullptr;
    }
    // The best technique is known only once the material is compiled, so the load above has to
    // come first. When none is supported, the material's first technique is taken instead.
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique && material->getNumTechniques() > 0)
        technique = material->getTechnique(0);
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    return pass && pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
}
} // namespace

cl_InventoryGui::~cl_InventoryGui()
{
    Destroy();
}

void cl_InventoryGui::Init(Ogre::Overlay* foreground, Ogre::Overlay* background)
{
    if (m_background)
        return;
    m_foregroundOverlay = foreground;
    m_backgroundOverlay = background;
    m_background = CreatePanel("_inventory_bg", m_x, m_y);
    m_foreground = CreatePanel("_inventory_fg", m_x, m_y);
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
    {
        hub->GetInventory().AddListener(this);
        hub->AddListener(this);
    }
    // Needs m_background, as the icons become its children; without that panel Rebuild would
    // return with an empty row.
    Rebuild();
    m_backgroundOverlay->add2D(m_background);
    m_foregroundOverlay->add2D(m_foreground);
    SetSize(m_width, m_height);
}

void cl_InventoryGui::Destroy()
{
    if (!m_background)
        return;
    // Comes before the panels are destroyed, because each icon is first detached from its parent
    // panel by name.
    DestroyItemPanels();
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
    {
        hub->RemoveListener(this);
        hub->GetInventory().RemoveListener(this);
    }
    m_backgroundOverlay->remove2D(m_background);
    m_foregroundOverlay->remove2D(m_foreground);
    InventoryOverlays().destroyOverlayElement(m_background);
    InventoryOverlays().destroyOverlayElement(m_foreground);
    // Null panels mark the view as not built, so a second Destroy, such as the destructor's after
    // an explicit one, returns at once and Init can build again.
    m_background = m_foreground = nullptr;
    m_backgroundOverlay = m_foregroundOverlay = nullptr;
}

void cl_InventoryGui::SetOpen(bool open)
{
    // Only the change from closed to open lays out here. On closing, the icons move step by step
    // through Update, which passes m_open to each of them.
    const bool opening = open && !m_open;
    m_open = open;
    if (opening)
        Layout();
}

void cl_InventoryGui::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    for (Ogre::OverlayContainer* panel : {m_background, m_foreground})
    {
        if (panel)
            panel->setDimensions(width, height);
    }
}

void cl_InventoryGui::SetPosition(float x, float y)
{
    // Stored even without panels, so that a position set before Init is the one CreatePanel
    // receives there.
    m_x = x;
    m_y = y;
    for (Ogre::OverlayContainer* panel : {m_background, m_foreground})
    {
        if (panel)
            panel->setPosition(x, y + m_height * (1.0f - GetBarScale()));
    }
}

void cl_InventoryGui::Update(float dt)
{
    bool changed = false;
    for (InventoryItemPanel& icon : m_items)
    {
        // Each icon is stepped in each frame, also while the row is closed, since pop-ups and
        // shrinking go on then. The material is touched only when the alpha changed, and one
        // Layout after the loop serves all icons.
        const InventoryItemPanel::Step step = icon.Animate(dt, m_open);
        if (step.alphaChanged)
            SetItemAlpha(icon.itemId, step.alpha);
        changed |= step.changed;
    }
    if (changed)
        Layout();
}

std::string cl_InventoryGui::GetIdAt(float x, float y)
{
    if (!m_open)
        return std::string();
    // With the row at 0.875 and 0.125 high, the bottom is 1.0, and a point at 1.05 is tested at
    // 0.98.
    const float bottom = m_y + m_height;
    if (y > bottom)
        y = bottom - BELOW_ROW_LIFT;
    std::string found;
    bool moved = false;
    for (InventoryItemPanel& icon : m_items)
    {
        // The first icon hit wins, and the loop still runs to the end so that an icon raised
        // earlier is lowered. At most one icon thus stays raised. A held icon fails this test and
        // falls to the branch below, which lowers it if it was raised.
        if (found.empty() && !icon.selected && icon.Contains(m_x, m_y, x, y))
        {
            if (!icon.hovered)
            {
                Raise(icon, true);
                moved = true;
            }
            found = icon.itemId;
        }
        else if (icon.hovered)
        {
            Raise(icon, false);
            moved = true;
        }
    }
    if (moved)
        Layout();
    return found;
}

void cl_InventoryGui::Layout()
{
    if (!m_background)
        return;
    const float aspect = OverlayViewport::Current().Aspect();
    // In a row of width 1.0, ten items get slots of 1/16 = 0.0625 and start at (1.0 - 0.625) / 2 =
    // 0.1875. Twenty items get slots of 0.05 and start at 0, filling the row.
    const float slotWidth = m_width / static_cast<float>(std::max(m_items.size(), MIN_SLOTS));
    // Square in pixels.
    const float slotHeight = slotWidth * aspect;
    float slotLeft = (m_width - static_cast<float>(m_items.size()) * slotWidth) / 2.0f;
    for (InventoryItemPanel& icon : m_items)
    {
        const InventoryItemPanel::Rect rect = icon.Place(slotLeft, slotWidth, slotHeight, m_height);
        // Mostly one icon grows or shrinks; the others keep their place, and OGRE need not hear of it.
        if (rect.left != icon.placed.left || rect.top != icon.placed.top)
            icon.panel->setPosition(rect.left, rect.top);
        if (rect.width != icon.placed.width || rect.height != icon.placed.height)
            icon.panel->setDimensions(rect.width, rect.height);
        // Remembered for the comparison in the next Layout; it must match what the panel was last
        // given, or a needed move would be skipped.
        icon.placed = rect;
        slotLeft += slotWidth;
    }
}

void cl_InventoryGui::Rebuild()
{
    // Runs before the checks below, so a missing character leaves an empty row rather than the
    // former one's icons. The new icons are not placed here; a caller wanting them visible follows
    // with Layout.
    DestroyItemPanels();
    const cl_Inventory* inventory = Inventory();
    const TiXmlElement* character =
        inventory ? inventory->FindCharacterNode(inventory->GetCurrentCharacter()) : nullptr;
    if (!character || !m_background)
        return;
    // The item on the pointer stays shown held; made anew as any other, it could be picked to use on itself.
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_ItemAsset* held = hub ? hub->GetSelectedItem() : nullptr;
    for (const TiXmlElement* item = character->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
    {
        const char* id = item->Attribute("itemid");
        if (!id || !*id)
            continue;
        if (Find(id))
        {
            LOG_ERROR("The inventory of '%s' lists the item '%s' more than once; it shows one icon.",
                      inventory->GetCurrentCharacter().c_str(), id);
            continue;
        }
        // The material is found by name and can still carry the alpha of an earlier pop-up or
        // hold, so an icon that is not held is set back to 1.0 explicitly.
        InventoryItemPanel* icon = CreateItemPanel(id);
        if (icon && held && held->GetId() == id)
            ShowHeld(*icon);
        else if (icon)
            SetItemAlpha(id, 1.0f);
    }
}

size_t cl_InventoryGui::IndexOf(const std::string& itemId) const
{
    size_t index = 0;
    while (index < m_items.size() && m_items[index].itemId != itemId)
        ++index;
    return index;
}

const InventoryItemPanel* cl_InventoryGui::FindItemPanel(const std::string& itemId) const
{
    const size_t index = IndexOf(itemId);
    return index < m_items.size() ? &m_items[index] : nullptr;
}

InventoryItemPanel* cl_InventoryGui::Find(const std::string& itemId)
{
    const size_t index = IndexOf(itemId);
    return index < m_items.size() ? &m_items[index] : nullptr;
}

std::string cl_InventoryGui::GetIconMaterialName(const std::string& itemId)
{
    return cl_ItemManager::CreateIconMaterial(itemId, "inv");
}

void cl_InventoryGui::SetItemAlpha(const std::string& itemId, float alpha)
{
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        GetIconMaterialName(itemId), Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // The alpha is set on the material, not on the panel, so it affects whatever uses that
    // material. It multiplies the texture's alpha: 0.5 on a texel of 0.8 gives 0.4.
    Ogre::TextureUnitState* unit = material ? AlphaUnit(material) : nullptr;
    if (unit)
        unit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_MANUAL, Ogre::LBS_TEXTURE, alpha);
}

InventoryItemPanel* cl_InventoryGui::CreateItemPanel(const std::string& itemId)
{
    if (!m_background)
        return nullptr;
    // OGRE throws when an element name is taken, and the id is used as the name unchanged, so the
    // check precedes the creation.
    if (InventoryOverlays().hasOverlayElement(itemId))
    {
        LOG_ERROR("The item '%s' gets no inventory icon: an overlay element has its name.", itemId.c_str());
        return nullptr;
    }
    Ogre::OverlayElement* panel = InventoryOverlays().createOverlayElement("Panel", itemId);
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setPosition(0.0f, 0.0f);
    panel->setDimensions(0.0f, 0.0f);
    panel->setMaterialName(GetIconMaterialName(itemId),
                           Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    panel->show();
    m_background->addChild(panel);
    InventoryItemPanel icon;
    icon.itemId = itemId;
    icon.panel = panel;
    m_items.push_back(icon);
    // Points into m_items, so it holds only until the next icon is added or removed.
    return &m_items.back();
}

void cl_InventoryGui::RemoveItemPanel(const std::string& itemId)
{
    const size_t index = IndexOf(itemId);
    // DestroyItemPanels passes the id stored in the icon itself, so itemId must not be read after
    // the erase below.
    if (index == m_items.size())
        return;
    (m_items[index].hovered ? m_foreground : m_background)->removeChild(itemId);
    InventoryOverlays().destroyOverlayElement(m_items[index].panel);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void cl_InventoryGui::DestroyItemPanels()
{
    while (!m_items.empty())
        RemoveItemPanel(m_items.front().itemId);
}

void cl_InventoryGui::Raise(InventoryItemPanel& icon, bool raised)
{
    (icon.hovered ? m_foreground : m_background)->removeChild(icon.itemId);
    (raised ? m_foreground : m_background)->addChild(icon.panel);
    // Changed last, as the old value selects the panel the icon is taken from.
    icon.hovered = raised;
}

void cl_InventoryGui::ReleaseSelected(const std::string& keptId)
{
    // The flag alone would not restore the look: the alpha lives in the material and has to be
    // reset with it.
    for (InventoryItemPanel& icon : m_items)
    {
        if (icon.selected && icon.itemId != keptId)
        {
            icon.selected = false;
            SetItemAlpha(icon.itemId, 1.0f);
        }
    }
}

void cl_InventoryGui::ShowHeld(InventoryItemPanel& icon)
{
    icon.selected = true;
    SetItemAlpha(icon.itemId, HELD_ALPHA);
}

void cl_InventoryGui::PopUp(InventoryItemPanel* icon)
{
    if (!icon)
        return;
    icon->PopUp();
    // Starts invisible; Update raises the alpha as Animate reports changes.
    SetItemAlpha(icon->itemId, 0.0f);
    Layout();
}

void cl_InventoryGui::OnItemAdded(const std::string& itemId, bool forCurrentCharacter)
{
    if (!forCurrentCharacter)
        return;
    // An item that already has an icon keeps it and its place in the row, and just pops up again.
    InventoryItemPanel* icon = Find(itemId);
    if (!icon)
        icon = CreateItemPanel(itemId);
    PopUp(icon);
}

void cl_InventoryGui::OnItemRemoved(const std::string& itemId, bool forCurrentCharacter)
{
    if (!forCurrentCharacter)
        return;
    RemoveItemPanel(itemId);
    Layout();
}

void cl_InventoryGui::OnItemIconTagChanged(const std::string& itemId)
{
    const InventoryItemPanel* old = Find(itemId);
    if (!old)
        return;
    // Copied now, because removing the icon invalidates the pointer.
    const bool held = old->selected;
    RemoveItemPanel(itemId);
    InventoryItemPanel* icon = CreateItemPanel(itemId);
    if (!held)
        PopUp(icon);
    else if (icon)
        ShowHeld(*icon);
}

void cl_InventoryGui::OnInventoryChanged()
{
    Rebuild();
    Layout();
}

void cl_InventoryGui::OnItemSelected(cl_ItemAsset* item)
{
    const std::string heldId = item ? item->GetId() : std::string();
    // Only the item on the pointer is shown held, also when another was held before.
    ReleaseSelected(heldId);
    if (!item)
        return;
    // Done whether or not the row has an icon for the item, since the alpha belongs to the
    // material.
    SetItemAlpha(heldId, HELD_ALPHA);
    if (InventoryItemPanel* icon = Find(heldId))
        icon->selected = true;
}
