/*
 * Runs a three-roller combination lock whose positions are held in Lua: a click stores the new
 * position at once, and the scene node then rolls to catch up with it. Start turns the nodes to
 * the stored positions, decides whether the note can be taken and attaches the click objects.
 * Update does the same for a scene built anew, advances the one running roll and, at its end, sets
 * the rollers exactly and checks the code. While m_rolling is set, presses on objects or the
 * border and Escape do nothing. The open sound's playback id ties CheckCode to PlaybackFinished
 * and is forgotten in End and in the destructor.
 */
#include "minigames/cl_MGSymbolLock.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_PoolManager.h"
#include "common/LogCall.h"
#include "common/MeshHelpers.h"
#include "common/XmlHelpers.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/backdrop/cl_Patch.h"
#include "graphics/scene/cl_Scene.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/ColourPot.h"
#include "minigames/MinigameScene.h"
#include "minigames/MinigameServices.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundMixer.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

namespace
{
const uint32_t SYMBOL_LOCK_PICK_MASK = 1;
const int SYMBOL_LOCK_SOUND_CHANNEL = 2;
// Has to stay 360 / POSITIONS: eight steps of 45 degrees bring a roller back to its rest, so the
// wrap from position 7 to 0 shows no jump.
const float ROLL_DEGREES = 45.0f;
const float ROLL_SPEED = 90.0f;

const char* const NOTE_ITEM = "items_notizzettel";
const char* const NOTE_OBJECT = "co_items_notizzettel";
const char* const NOTE_PATCH = "zettel";
// The names RollerObject builds, without their "co_". A roller or direction added in one place is
// needed in the other too, or its presses match nothing.
const char* const ROLLER_ATTACHMENTS[] = {"walze_links_hoch",   "walze_links_runter", "walze_mitte_hoch",
                                          "walze_mitte_runter", "walze_rechts_hoch",  "walze_rechts_runter"};

std::string RollerObject(int roller, bool up)
{
    return std::string("co_walze_") + cl_MGSymbolLock::ROLLERS[roller] + (up ? "_hoch" : "_runter");
}

std::string RollerNode(int roller)
{
    return std::string("positions_ao_schlosswalze_") + cl_MGSymbolLock::ROLLERS[roller];
}

// A null scene or one without the patch is accepted, so callers pass LoadedScene() on unchecked.
void HideNotePatch(const cl_Scene* scene)
{
    if (cl_Patch* patch = scene ? scene->GetPatch(NOTE_PATCH) : nullptr)
        patch->Hide();
}
} // namespace

const char* const cl_MGSymbolLock::ROLLERS[ROLLER_COUNT] = {"links", "mitte", "rechts"};

cl_MGSymbolLock::~cl_MGSymbolLock()
{
    ForgetOpenPlayback();
}

void cl_MGSymbolLock::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    const TiXmlElement* sounds = element->FirstChildElement("sounds");
    if (!sounds)
    {
        // Attribute gives null for a missing name, and a null must not reach the %s.
        LOG_WARNING("The symbol lock '%s' has no sounds",
                    element->Attribute("name") ? element->Attribute("name") : "");
        return;
    }
    m_upSound = ChildText(*sounds, "up");
    m_downSound = ChildText(*sounds, "down");
    m_openSound = ChildText(*sounds, "open");
}

void cl_MGSymbolLock::Start(const std::string& /*name*/)
{
    if (cl_IngameMenu* menu = MinigameScene::IngameMenu())
        menu->SetInventoryAllowed(false);
    // This also notes the scene's build, so the first Update does not take the same scene for a
    // new one. UpdateNoteState has to come before AttachClickObjects, which reads m_noteAvailable.
    RestoreRollers();
    UpdateNoteState();
    AttachClickObjects();
}

void cl_MGSymbolLock::End()
{
    ForgetOpenPlayback();
    // A roll cut short would leave its roller part of the way in the room; it stands on its position.
    if (m_rolling)
        RestoreRollers();
    if (cl_IngameMenu* menu = MinigameScene::IngameMenu())
    {
        menu->SetInventoryAllowed(true);
        menu->m_pointerFlags.use = false;
        menu->UpdateMousePointer();
        menu->m_pointerFlags.take = false;
        menu->UpdateMousePointer();
    }
}

// An id of 0 means that no open sound is under way, so this may be called at any time and more
// than once.
void cl_MGSymbolLock::ForgetOpenPlayback()
{
    // The id goes first, so that a playback stopped by what follows is no "win".
    const int id = m_openPlayback;
    m_openPlayback = 0;
    if (id == 0)
        return;
    if (cl_Sound* sound = cl_Sound::GetInstance())
        sound->GetMixer().SetCallback(id, nullptr);
}

void cl_MGSymbolLock::RestoreRollers()
{
    // Cleared first: with m_rolling still set, ShowRollers would hold the roller back by the rest
    // of its roll.
    m_rolling = false;
    ShowRollers(MinigameScene::NoteBuild(m_sceneSerial));
}

void cl_MGSymbolLock::ShowRollers(bool builtAnew)
{
    const cl_Scene* scene = MinigameScene::LoadedScene();
    for (int i = 0; i < ROLLER_COUNT; ++i)
    {
        Roller& roller = m_rollers[i];
        // A node of a new build shows position 0; one seen before may stand anywhere (a second start in the
        // same scene), so the orientation is set, not added to.
        if (builtAnew)
        {
            // The old pointers belong to nodes of the former build, so they are replaced even when
            // the new lookup gives null.
            roller.node = scene ? scene->GetSceneNode(RollerNode(i)) : nullptr;
            if (roller.node)
                roller.rest = roller.node->getOrientation();
        }
        // A roller without a Lua value keeps the orientation the scene gave it.
        if (!roller.node || !HasRollerPosition(ROLLERS[i]))
            continue;
        // Lua already holds the end of a running roll, so the part still to go is taken back.
        // Example: rolling up from 3 to 2, the target is 90 degrees; with 30 degrees rolled, 15
        // are left and the roller is shown at 105, on its way down from 135.
        float degrees = ROLL_DEGREES * static_cast<float>(GetRollerPosition(ROLLERS[i]));
        if (m_rolling && i == m_rollingRoller)
            degrees += (m_reverse ? 1.0f : -1.0f) * (ROLL_DEGREES - m_rolledAngle);
        // With the rest on the left, the turn is about the node's own X axis, the same one Update
        // pitches about.
        roller.node->setOrientation(roller.rest *
                                    Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_X));
    }
}

void cl_MGSymbolLock::UpdateNoteState()
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_Asset* note = pools ? pools->FindAsset(NOTE_ITEM) : nullptr;
    if (!note)
        LOG_WARNING("The symbol lock finds no note '%s'", NOTE_ITEM);
    // A missing asset, one without logic or one in another state all count as "no note here".
    m_noteAvailable = note && note->GetLogic() && note->GetLogic()->IsInState("inactive");
    if (!m_noteAvailable)
        HideNotePatch(MinigameScene::LoadedScene());
}

void cl_MGSymbolLock::AttachClickObjects() const
{
    const cl_Scene* scene = MinigameScene::LoadedScene();
    if (!scene)
        return;
    if (m_noteAvailable)
        AttachColourPot(*scene, NOTE_ITEM);
    for (const char* attachment : ROLLER_ATTACHMENTS)
        AttachColourPot(*scene, attachment);
}

bool cl_MGSymbolLock::Update(float dt)
{
    if (MinigameScene::NoteBuild(m_sceneSerial))
    {
        // This runs for serial 0 too: with no loaded scene the node pointers become null, and the
        // roll below then goes on counting without touching a node.
        ShowRollers(true);
        // Not while the scene is being built: what they look for is not there yet.
        if (m_sceneSerial != 0)
        {
            UpdateNoteState();
            AttachClickObjects();
        }
    }
    if (!m_rolling)
        return true;
    float step = m_rollSpeed * dt;
    m_rolledAngle += step;
    // The last step is cut to end at 45 degrees. Example: 44 degrees rolled and a step of 4.5 give
    // 48.5, so 3.5 are taken off and the node turns by the missing 1.
    const bool ended = m_rolledAngle > ROLL_DEGREES;
    if (ended)
        step -= m_rolledAngle - ROLL_DEGREES;
    if (m_reverse)
        step = -step;
    if (Ogre::SceneNode* node = m_rollers[m_rollingRoller].node)
        node->pitch(Ogre::Degree(step), Ogre::Node::TS_LOCAL);
    if (ended)
    {
        // Sets the exact orientation, so that rounding in the many small pitches does not add up,
        // and clears m_rolling before the check can fire an event.
        RestoreRollers();
        CheckCode();
    }
    return true;
}

// Runs only at the end of a roll: a position that a script sets to the open combination does not
// open the lock by itself.
void cl_MGSymbolLock::CheckCode()
{
    for (int i = 0; i < ROLLER_COUNT; ++i)
    {
        if (GetRollerPosition(ROLLERS[i]) != OPEN_COMBINATION[i])
            return;
    }
    // An open sound still playing from an earlier roll must not bring a second "win".
    ForgetOpenPlayback();
    cl_Sound* sound = cl_Sound::GetInstance();
    m_openPlayback =
        sound ? sound->GetMixer().PlaySound(m_openSound, this, SYMBOL_LOCK_SOUND_CHANNEL, 1.0f) : 0;
    // A sound that cannot play (none named, an unknown id, no device) never ends: the lock opens now.
    if (m_openPlayback == 0)
        FireEvent("win");
}

// Other ids, and ids already forgotten, are ignored. The stored id is cleared before the event, so
// that whatever "win" sets off finds no playback to detach.
void cl_MGSymbolLock::PlaybackFinished(int id, int /*stopped*/)
{
    if (id == 0 || id != m_openPlayback)
        return;
    m_openPlayback = 0;
    FireEvent("win");
}

void cl_MGSymbolLock::MousePressed(float x, float y, int /*button*/)
{
    if (cl_SequencePlayer* sequence = MinigameScene::PlayingForegroundSequence())
    {
        sequence->SkipForeground();
        return;
    }
    if (m_rolling)
        return;
    if (cl_Scene::IsInViewportMargin(x, y))
    {
        FireEvent("lose");
        return;
    }
    const cl_Scene* scene = MinigameScene::LoadedScene();
    const RaycastResult hit = scene ? scene->RayQuery(x, y, SYMBOL_LOCK_PICK_MASK) : RaycastResult();
    if (hit.hit && hit.object)
        ClickObject(hit.object->getName());
}

// Tests m_rolling itself, as it is public and may be called without MousePressed. A second roll
// started now would leave the first roller part of the way.
void cl_MGSymbolLock::ClickObject(const std::string& object)
{
    if (m_rolling)
        return;
    if (object == NOTE_OBJECT && m_noteAvailable)
    {
        TakeNote();
        return;
    }
    for (int i = 0; i < ROLLER_COUNT; ++i)
    {
        for (const bool up : {true, false})
        {
            if (object != RollerObject(i, up))
                continue;
            PlaySound(up ? m_upSound : m_downSound);
            // Up counts down and rolls in reverse, down counts up. ShowRollers relies on Lua
            // holding the new position while m_rolling is set.
            StepRoller(ROLLERS[i], up ? -1 : 1);
            StartRoll(i, up);
            return;
        }
    }
}

void cl_MGSymbolLock::StartRoll(int roller, bool reverse)
{
    m_rollingRoller = roller;
    m_rolledAngle = 0.0f;
    m_rollSpeed = ROLL_SPEED;
    m_reverse = reverse;
    m_rolling = true;
}

// The flag, patch, click object and pointer are all changed before "zettel" fires, so the event's
// handlers meet a lock without its note.
void cl_MGSymbolLock::TakeNote()
{
    m_noteAvailable = false;
    const cl_Scene* scene = MinigameScene::LoadedScene();
    HideNotePatch(scene);
    if (Ogre::SceneNode* node =
            scene ? scene->GetSceneNode(std::string("co_positions_") + NOTE_ITEM) : nullptr)
        node->detachAllObjects();
    if (cl_IngameMenu* menu = MinigameScene::IngameMenu())
    {
        menu->m_pointerFlags.use = false;
        menu->UpdateMousePointer();
        menu->m_pointerFlags.take = false;
        menu->UpdateMousePointer();
    }
    FireEvent("zettel");
}

void cl_MGSymbolLock::KeyPressed(int key)
{
    if (key == KEY_ESCAPE && !m_rolling)
        FireEvent("lose");
}

void cl_MGSymbolLock::MouseMoved(float x, float y)
{
    cl_IngameMenu* menu = MinigameScene::IngameMenu();
    if (!menu || MinigameScene::PlayingForegroundSequence())
        return;
    if (cl_Scene::IsInViewportMargin(x, y))
    {
        menu->m_pointerFlags.leave = true;
        menu->UpdateMousePointer();
        return;
    }
    menu->m_pointerFlags.leave = false;
    menu->UpdateMousePointer();
    bool use = false;
    bool take = false;
    const cl_Scene* scene = MinigameScene::LoadedScene();
    if (!m_rolling && scene)
    {
        const RaycastResult hit = scene->RayQuery(x, y, SYMBOL_LOCK_PICK_MASK);
        const std::string name = hit.hit && hit.object ? hit.object->getName() : std::string();
        // The note goes before the rollers: with take set the loop is not entered, so take and use
        // are never both set.
        take = m_noteAvailable && name == NOTE_OBJECT;
        for (int i = 0; i < ROLLER_COUNT && !take; ++i)
            use = use || name == RollerObject(i, true) || name == RollerObject(i, false);
    }
    menu->m_pointerFlags.use = use;
    menu->UpdateMousePointer();
    menu->m_pointerFlags.take = take;
    menu->UpdateMousePointer();
}

void cl_MGSymbolLock::GetHotspots(HotSpots& hotSpots)
{
    hotSpots.clear();
    const cl_Scene* scene = MinigameScene::LoadedScene();
    if (!m_noteAvailable || !scene)
        return;
    const Ogre::Entity* note = scene->FindClickObject(NOTE_OBJECT);
    // The spot needs the click object hung on a node and a place on the screen; without either the
    // list stays empty.
    const Ogre::SceneNode* node = note ? note->getParentSceneNode() : nullptr;
    Ogre::Vector2 screen;
    if (!node || !scene->WorldToScreen(node->_getDerivedPosition(), true, screen))
        return;
    HotSpot spot;
    spot.x = screen.x;
    spot.y = screen.y;
    spot.interactionMode = "take";
    spot.id = "mg_symbollock_note";
    hotSpots.push_back(spot);
}

int cl_MGSymbolLock::GetRollerPosition(const std::string& roller)
{
    // "or 0": a missing position is no failure of the chunk.
    int position = 0;
    MinigameServices::ReadLuaInteger("return _globals.mg_symbollock_" + roller + " or 0", position);
    // A script may set any number; the roller, turned 45 degrees a position, shows it modulo 8.
    return (position % POSITIONS + POSITIONS) % POSITIONS;
}

// Tells a missing value from a stored 0, which GetRollerPosition cannot; ShowRollers needs the
// difference.
bool cl_MGSymbolLock::HasRollerPosition(const std::string& roller)
{
    int known = 0;
    MinigameServices::ReadLuaInteger("return _globals.mg_symbollock_" + roller + " ~= nil and 1 or 0", known);
    return known == 1;
}

void cl_MGSymbolLock::SetRollerPosition(const std::string& roller, int position)
{
    MinigameServices::RunLua("_globals.mg_symbollock_" + roller + " = " + std::to_string(position));
}

// GetRollerPosition gives 0..7, so for a step of one either way a single wrap is enough: 0 - 1
// becomes 7, 7 + 1 becomes 0.
void cl_MGSymbolLock::StepRoller(const std::string& roller, int step)
{
    int position = GetRollerPosition(roller) + step;
    if (position < 0)
        position = POSITIONS - 1;
    if (position >= POSITIONS)
        position = 0;
    SetRollerPosition(roller, position);
}

// An id missing from the XML stays empty and simply makes no sound.
void cl_MGSymbolLock::PlaySound(const std::string& id) const
{
    if (!id.empty())
        MinigameServices::PlaySound(id);
}
