/*
 * Shows the party as a column of portrait panels inside one overlay container. Init registers the
 * object as listener of the game components and of the party; the On... methods then change
 * m_portraits or the active character and end in Layout, which gives the panels their place, size
 * and material. GetIdAt is both hit test and hover update, so it lays out again when a hover flag
 * flips. Portraits exist only while the container does, which lets Destroy undo everything and
 * return early when run twice.
 */
#include "gui/cl_PartyGui.h"

#include "assets/cl_GameState.h"
#include "common/LogCall.h"
#include "gui/ChildElementHit.h"
#include "gui/OverlayViewport.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

#include <tinyxml.h>

#include <cstddef>

namespace
{
// In relative metrics, so one sixteenth of the viewport's width.
constexpr float PORTRAIT_WIDTH = 0.0625f;

Ogre::OverlayManager& PartyOverlays()
{
    return Ogre::OverlayManager::getSingleton();
}

cl_Party* Party()
{
    cl_GameComponents* hub = cl_GameComponents::GetInstance();
    return hub ? &hub->GetParty() : nullptr;
}
} // namespace

// When Init ran without a Destroy after it, OGRE's overlay manager must still exist here, as the
// panels are destroyed through it.
cl_PartyGui::~cl_PartyGui()
{
    Destroy();
}

// A second call before Destroy does nothing, even with another overlay. A size or position set
// earlier was only stored and takes effect here.
void cl_PartyGui::Init(Ogre::Overlay* overlay)
{
    if (m_container)
        return;
    m_overlay = overlay;
    m_container = static_cast<Ogre::OverlayContainer*>(
        PartyOverlays().createOverlayElement("Panel", "_party_container"));
    m_container->setMetricsMode(Ogre::GMM_RELATIVE);
    m_container->setDimensions(m_width, m_height);
    m_container->setPosition(m_x, m_y);
    m_container->show();
    m_shown = true;
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
    {
        hub->AddListener(this);
        hub->GetParty().AddListener(this);
    }
    Rebuild();
    m_overlay->add2D(m_container);
}

void cl_PartyGui::Destroy()
{
    if (!m_container)
        return;
    // Must come while m_container is still set, since removing a portrait detaches its panel from
    // it.
    DestroyPortraits();
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
    {
        hub->RemoveListener(this);
        hub->GetParty().RemoveListener(this);
    }
    m_overlay->remove2D(m_container);
    PartyOverlays().destroyOverlayElement(m_container);
    m_container = nullptr;
    m_overlay = nullptr;
}

void cl_PartyGui::Hide()
{
    m_shown = false;
    if (m_container)
        m_container->hide();
}

void cl_PartyGui::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    if (m_container)
        m_container->setDimensions(width, height);
}

void cl_PartyGui::SetPosition(float x, float y)
{
    m_x = x;
    m_y = y;
    if (m_container)
        m_container->setPosition(x, y);
}

// Gives the id of the portrait under the point, or an empty string for none and while the column
// is hidden; the hover flags stay as they were then.
std::string cl_PartyGui::GetIdAt(float x, float y)
{
    if (!m_shown)
        return std::string();
    std::string found;
    bool changed = false;
    for (PartyPortrait& portrait : m_portraits)
    {
        // Panel positions are relative to the container, so its origin goes into the test.
        if (ChildElementContains(portrait.panel, m_x, m_y, x, y))
        {
            if (!portrait.hovered && found.empty())
            {
                portrait.hovered = true;
                changed = true;
            }
            found = portrait.characterId;
        }
        else if (portrait.hovered)
        {
            portrait.hovered = false;
            changed = true;
        }
    }
    if (changed)
        Layout();
    return found;
}

void cl_PartyGui::Layout()
{
    if (!m_container)
        return;
    // Width and height are fractions of different viewport sides; the aspect makes the portrait
    // square on screen. At 1600 by 900, 0.0625 is 100 pixels wide and 0.0625 * 16/9 = 0.111 is 100
    // pixels high.
    const float height = PORTRAIT_WIDTH * OverlayViewport::Current().Aspect();
    float top = 0.0f;
    for (PartyPortrait& portrait : m_portraits)
    {
        portrait.active = portrait.characterId == m_activeCharacter;
        portrait.panel->setPosition(0.0f, top);
        portrait.panel->setMaterialName(
            GetPortraitMaterialName(portrait.characterId, portrait.tag, portrait.active, portrait.hovered),
            Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        portrait.panel->setDimensions(PORTRAIT_WIDTH, height);
        top += height;
    }
    // One portrait or none hides the column; m_shown then also stops GetIdAt from finding
    // anything.
    const bool shown = m_portraits.size() > 1;
    if (shown && !m_shown)
        m_container->show();
    else if (!shown && m_shown)
        m_container->hide();
    m_shown = shown;
}

// Panels made here have no size until the next Layout, and hover flags start cleared. Without a
// party element the column stays empty.
void cl_PartyGui::Rebuild()
{
    DestroyPortraits();
    const cl_Party* party = Party();
    const TiXmlElement* members = party ? party->GetPartyElement() : nullptr;
    if (!members || !m_container)
        return;
    for (const TiXmlElement* member = members->FirstChildElement("member"); member;
         member = member->NextSiblingElement("member"))
    {
        const char* id = member->Attribute("characterid");
        if (id && *id)
            AddPortrait(id);
    }
}

// Gives the portrait count when the id is not found, so callers compare before indexing.
size_t cl_PartyGui::IndexOf(const std::string& characterId) const
{
    size_t index = 0;
    while (index < m_portraits.size() && m_portraits[index].characterId != characterId)
        ++index;
    return index;
}

const PartyPortrait* cl_PartyGui::FindPortrait(const std::string& characterId) const
{
    const size_t index = IndexOf(characterId);
    return index < m_portraits.size() ? &m_portraits[index] : nullptr;
}

// Active wins over hovered: id "anna" with tag "wet" gives "icon_anna_wet_active" when both are
// set, and the texture is that name plus ".tga".
std::string cl_PartyGui::GetPortraitMaterialName(const std::string& characterId, const std::string& tag,
                                                 bool active, bool hovered)
{
    std::string name = "icon_" + characterId;
    if (!tag.empty())
        name += "_" + tag;
    if (active)
        name += "_active";
    else if (hovered)
        name += "_selected";
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // A material of that name, whether made here earlier or defined elsewhere, is used as it is;
    // creating it twice would make OGRE throw.
    if (materials.resourceExists(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return name;
    const Ogre::MaterialPtr material = materials.create(name, "GAMEDATA");
    material->setLightingEnabled(false);
    material->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    material->getTechnique(0)->getPass(0)->createTextureUnitState(name + ".tga");
    return name;
}

void cl_PartyGui::AddPortrait(const std::string& characterId)
{
    if (!m_container)
        return;
    if (FindPortrait(characterId))
    {
        LOG_ERROR("The party lists '%s' more than once; it shows one portrait.", characterId.c_str());
        return;
    }
    // The character's id is also the panel's name, and overlay element names are unique across
    // OGRE's overlay manager, which throws on a second one.
    if (PartyOverlays().hasOverlayElement(characterId))
    {
        LOG_ERROR("The party member '%s' gets no portrait: an overlay element has its name.",
                  characterId.c_str());
        return;
    }
    const cl_Party* party = Party();
    PartyPortrait portrait;
    portrait.characterId = characterId;
    portrait.tag = party ? party->GetMemberTag(characterId) : std::string();
    portrait.panel = PartyOverlays().createOverlayElement("Panel", characterId);
    portrait.panel->setMetricsMode(Ogre::GMM_RELATIVE);
    portrait.panel->setPosition(0.0f, 0.0f);
    portrait.panel->setDimensions(0.0f, 0.0f);
    portrait.panel->setMaterialName(GetPortraitMaterialName(characterId, portrait.tag, false, false),
                                    Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    portrait.panel->show();
    m_container->addChild(portrait.panel);
    m_portraits.push_back(portrait);
}

// The id may be a reference into m_portraits itself, as DestroyPortraits passes the front one's,
// so it must not be read after the erase.
void cl_PartyGui::RemovePortrait(const std::string& characterId)
{
    const size_t index = IndexOf(characterId);
    if (index == m_portraits.size())
        return;
    // Works by name because the panel is named after the character; it leaves the container before
    // it is destroyed.
    m_container->removeChild(characterId);
    PartyOverlays().destroyOverlayElement(m_portraits[index].panel);
    m_portraits.erase(m_portraits.begin() + static_cast<std::ptrdiff_t>(index));
}

void cl_PartyGui::DestroyPortraits()
{
    while (!m_portraits.empty())
        RemovePortrait(m_portraits.front().characterId);
}

void cl_PartyGui::OnMemberAdded(const std::string& characterId)
{
    AddPortrait(characterId);
    Layout();
}

void cl_PartyGui::OnMemberRemoved(const std::string& characterId)
{
    RemovePortrait(characterId);
    Layout();
}

// Drops all portraits and reads the active character afresh; without a game state the id is empty
// and no listed member is marked active.
void cl_PartyGui::OnPartyChanged()
{
    Rebuild();
    const cl_GameState* gameState = cl_GameState::GetInstance();
    m_activeCharacter = gameState ? gameState->GetCurrentCharacterId() : std::string();
    Layout();
}

void cl_PartyGui::OnActiveCharacterChanged(const std::string& characterId)
{
    m_activeCharacter = characterId;
    Layout();
}
