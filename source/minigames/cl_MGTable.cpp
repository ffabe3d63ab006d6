/*
 * Plays an altar table in three stages: 0 wants a button combination and three discs at position
 * 0, 1 is an automatic transition, and 2 wants a second combination. Stage, buttons and disc
 * positions are kept in Lua and written as soon as a click is accepted, while nodes and patches
 * follow through animation records that Update advances. A finished record is removed before
 * Evaluate is called; Evaluate waits until no disc or button record is left, then fires events or
 * runs the next transition step. Events may end the run, so the loops and checks ask IsRunning or
 * FireEventAndGoOn before going on.
 */
#include "minigames/cl_MGTable.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_PoolManager.h"
#include "common/LogCall.h"
#include "common/MeshHelpers.h"
#include "common/XmlHelpers.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/scene/cl_Scene.h"
#include "gui/cl_IngameMenu.h"
#include "minigames/ColourPot.h"
#include "minigames/MinigameScene.h"
#include "minigames/MinigameServices.h"

#include <OgreAny.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace
{
const uint32_t TABLE_PICK_MASK = 9;
// Has to stay 360 / POSITIONS: nine steps of 40 degrees are one full turn, so the wrap from 8 to 0
// shows no jump.
const float STEP_DEGREES = 40.0f;
const int POSITIONS = 9;
const float BUTTON_RATE = 14.0f;
// A running button lights its glow from this frame on (stage 0).
const int GLOW_FRAME = 3;

const char* const CANDLE_HOLDER = "tasks_items_silberner_kerzenhalter";
const char* const CYLINDER = "ao_Spiegelzylinder";
// Discs are numbered from 1 elsewhere, so disc k is DISCS[k - 1]: 1 outer, 2 middle, 3 inner.
const char* const DISCS[cl_MGTable::DISC_COUNT] = {"ao_AltarScheibe_aussen", "ao_AltarScheibe_Mitte",
                                                   "ao_AltarScheibe_innen"};
const char* const LIT = "scheibe_an";
const char* const DARK = "scheibe_aus";

// The click objects in the order they are tested, with the button each presses.
const struct
{
    // The number in the object's name is not always the button's: co_button10 presses button 6 and
    // co_button06 button 7.
    const char* object;
    int button;
} BUTTON_OBJECTS[] = {{"co_button01", 1}, {"co_button02", 2}, {"co_button03", 3}, {"co_button04", 4},
                      {"co_button05", 5}, {"co_button10", 6}, {"co_button06", 7}, {"co_button07", 8},
                      {"co_button08", 9}, {"co_button09", 10}};

// Wanted state of buttons 1..10: 1 pressed, 0 released, -1 either.
const int FIRST_COMBINATION[cl_MGTable::BUTTON_COUNT] = {0, 1, -1, 0, 1, 0, 1, -1, 1, 1};
// Here all ten count. The first combination leaves 3 and 8 open, since CanPressButton refuses
// those two until stage 2.
const int SECOND_COMBINATION[cl_MGTable::BUTTON_COUNT] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 1};

// The transition's button steps: the pair (k, k + 5), from and to frame, whether their glow goes off.
const struct
{
    // The end frames are those ButtonFrame gives a released button after stage 0: 10, or 4 for the
    // pair 3 and 8. Change them together, or the patches jump at the next press or setup.
    int first;
    int from;
    int to;
    bool glow;
} SWITCH_STEPS[] = {{1, 7, 10, true}, {2, 7, 10, true}, {3, 1, 4, false}, {4, 7, 10, true}, {5, 7, 10, true}};
// The number of entries in SWITCH_STEPS: smaller steps index that table, this one raises the
// cylinder, and a later one ends the transition.
const int CYLINDER_STEP = 5;

// Where the scene placed a disc's or the cylinder's node, kept on the node from its first setup on.
const char* const PLACED_ORIENTATION = "altar_table_orientation";
const char* const PLACED_POSITION = "altar_table_position";

// Puts the node back where the scene placed it: a table started again in a scene that stayed loaded must not
// turn its discs or raise its cylinder a second time.
void ToPlacement(Ogre::SceneNode& node)
{
    Ogre::UserObjectBindings& bindings = node.getUserObjectBindings();
    const Ogre::Any& orientation = bindings.getUserAny(PLACED_ORIENTATION);
    // On the first call the node is only remembered, not moved, so this has to run before anything
    // turns or lifts it. The node of a scene built anew carries no such value and is remembered
    // afresh.
    if (!orientation.has_value())
    {
        bindings.setUserAny(PLACED_ORIENTATION, Ogre::Any(node.getOrientation()));
        bindings.setUserAny(PLACED_POSITION, Ogre::Any(node.getPosition()));
        return;
    }
    node.setOrientation(Ogre::any_cast<Ogre::Quaternion>(orientation));
    node.setPosition(Ogre::any_cast<Ogre::Vector3>(bindings.getUserAny(PLACED_POSITION)));
}

// Adds the step to done, cut so that done does not pass total; the step taken.
float StepTowards(float& done, float step, float total)
{
    // Example: with 39 of 40 degrees done and a step of 2, only 1 is taken. The caller moves the
    // node by the returned amount, so a long frame cannot carry it past its end.
    const float taken = std::min(step, total - done);
    done += taken;
    return taken;
}
} // namespace

cl_MGTable::~cl_MGTable() = default;

void cl_MGTable::LoadFromXml(const TiXmlElement* element)
{
    cl_SceneMinigame::LoadFromXml(element);
    const TiXmlElement* sounds = element ? element->FirstChildElement("sounds") : nullptr;
    // Without sounds the ids stay empty, and PlaySound then does nothing.
    if (!sounds)
        return;
    const char* const wheels[DISC_COUNT] = {"wheel1", "wheel2", "wheel3"};
    for (int i = 0; i < DISC_COUNT; ++i)
        m_wheelSounds[i] = ChildText(*sounds, wheels[i]);
    m_wheelsSound = ChildText(*sounds, "wheels");
    m_buttonOnSound = ChildText(*sounds, "button_on");
    m_buttonOffSound = ChildText(*sounds, "button_off");
    m_buttonSwitchSound = ChildText(*sounds, "button_switch");
    m_cylinderSound = ChildText(*sounds, "cylinder");
}

void cl_MGTable::Start(const std::string& name)
{
    // Records of an earlier run would hold Evaluate back and move the objects of the new one.
    ClearAnimations();
    // Lua keeps the stage, not the step: a transition left half way runs from its start, as after a load.
    m_transitionStep = 0;
    // Keeps Update from laying out the table before OnSceneReady has done so for this run.
    m_shown = false;
    m_shownMaterials.clear();
    cl_SceneMinigame::Start(name);
    // No curtain falls for a scene that is current already: set up at once.
    if (MinigameScene::LoadedScene() && m_previousScene == m_scene)
        OnSceneReady(name);
}

void cl_MGTable::OnSceneReady(const std::string& /*name*/)
{
    if (cl_IngameMenu* menu = MinigameScene::IngameMenu())
    {
        menu->SetInventoryAllowed(false);
        if (menu->GetPartyGui().IsShown())
            menu->GetPartyGui().Hide();
    }
    // A chart that ends the table on a word, or starts it afresh, leaves nothing more to this run.
    if (!FireEventAndGoOn("start"))
        return;
    // Read after "start", with the buttons and discs: the data may put the table's state back there.
    ReadGameState();
    // A missing holder is only logged, but then AssetInState is false for every state asked of it:
    // SetupCylinder hides the cylinder, and it can be neither taken nor used.
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools || !pools->FindAsset(CANDLE_HOLDER))
        LOG_WARNING("The altar table '%s' finds no candle holder '%s'", m_startedName.c_str(), CANDLE_HOLDER);
    // Reset before ShowTable, because SetupCylinder hides a cylinder marked as taken.
    m_cylinderTaken = false;
    ShowTable();
    // From here on Update may lay the table out again. The build is noted at once, so that the
    // next Update does not repeat the work just done.
    m_shown = true;
    MinigameScene::NoteBuild(m_sceneSerial);
    // The first evaluation may fire "wrong_buttons"; for a table in stage 1 it starts the
    // transition.
    Evaluate(true);
}

// Lays out what Lua and the stage say, without regard to running animations; ShowSceneBuiltAnew
// adds those afterwards.
void cl_MGTable::ShowTable()
{
    // A new layout may report its faulty button patches again, each button once.
    m_buttonPatchesLogged.clear();
    if (const cl_Scene* scene = MinigameScene::LoadedScene())
    {
        for (int i = 1; i <= BUTTON_COUNT; ++i)
        {
            // The number is padded to two digits, giving "button01" to "button10", as in the click
            // object names with "co_" in front.
            char name[16];
            snprintf(name, sizeof(name), "button%02i", i);
            AttachColourPot(*scene, name);
        }
    }
    SetupButtons();
    SetupDiscs();
    SetupCylinder();
}

void cl_MGTable::ShowSceneBuiltAnew()
{
    // The cylinder's material outlives the scene, and with it the scroll as it stands.
    Ogre::TextureUnitState* unit = CylinderTextureUnit();
    const Ogre::Vector2 scroll =
        unit ? Ogre::Vector2(unit->getTextureUScroll(), unit->getTextureVScroll()) : Ogre::Vector2::ZERO;
    // SetupCylinder sets the scroll by stage, which would lose a scroll under way; hence it is
    // read before this call and written back after it.
    ShowTable();
    if (unit)
        unit->setTextureScroll(scroll.x, scroll.y);
    // In stage 0 ShowTable sets neither the discs' materials nor the cylinder's top, as those come
    // from Evaluate. This record brings back what was last shown.
    for (const auto& [where, material] : m_shownMaterials)
        ShowMaterial(where.first, material, where.second);
    // Lua counts a disc's turn from its start: the disc goes back by what is left of the turn. The rise of
    // the transition, which Lua does not count, goes on from where the cylinder stood. A button's patch made
    // anew does not play: its run ends at once on the target frame.
    for (const TableDiscAnimation& animation : m_discAnimations)
    {
        const Ogre::Entity* disc = GetDiscObject(animation.disc);
        if (Ogre::SceneNode* node = disc ? disc->getParentSceneNode() : nullptr)
        {
            // Example: a disc on its way from 2 to 3 with 10 degrees turned was just set to 120
            // degrees by Lua's 3. The 30 left are taken back, so it stands at 90, which is 80 +
            // 10.
            const float left = STEP_DEGREES - animation.turned;
            node->yaw(Ogre::Degree(animation.positive ? -left : left), Ogre::Node::TS_LOCAL);
        }
    }
    if (Ogre::SceneNode* node = m_cylinderMove ? CylinderNode() : nullptr)
        node->translate(m_cylinderMove->direction * m_cylinderMove->moved, Ogre::Node::TS_LOCAL);
}

void cl_MGTable::End()
{
    // The records point into the table's scene, which goes now.
    ClearAnimations();
    if (cl_IngameMenu* menu = MinigameScene::IngameMenu())
    {
        menu->SetInventoryAllowed(true);
        menu->GetPartyGui().Layout();
        // The pointer is updated after each flag, as in MouseMoved.
        for (bool* flag :
             {&menu->m_pointerFlags.take, &menu->m_pointerFlags.use, &menu->m_pointerFlags.leave})
        {
            *flag = false;
            menu->UpdateMousePointer();
        }
    }
    cl_SceneMinigame::End();
}

// Drops the records without calling Evaluate. Nodes stop where they are; a later setup brings them
// to their place through ToPlacement.
void cl_MGTable::ClearAnimations()
{
    m_discAnimations.clear();
    m_buttonAnimations.clear();
    m_cylinderMove.reset();
    m_cylinderScroll.reset();
}

void cl_MGTable::SetupButtons()
{
    for (int k = 1; k <= BUTTON_COUNT; ++k)
    {
        const bool pressed = GetTableBool(ButtonKey(k));
        // Sets the resting frame directly, without a run, so no record and no evaluation come from
        // it.
        if (cl_AnimatedPatch* patch = FindButtonPatch(k))
            patch->SetFrame(ButtonFrame(k, pressed, m_gameState));
        // Glows belong to stage 0 alone: in the later stages they are switched off even for a
        // pressed button. Button 3 is left out here, 8 in SetButtonGlow.
        if (k != 3)
            SetButtonGlow(k, m_gameState == 0 && pressed);
    }
    // A table that starts with the first combination already pressed does not fire "juhuu" for it
    // again.
    if (m_gameState == 0)
        m_firstCombinationSeen = IsFirstCombination();
}

void cl_MGTable::SetupDiscs()
{
    // Solving the first stage lit them; they stay lit through the transition and the second stage.
    if (m_gameState != 0)
        SetDiscMaterials(LIT, LIT, LIT);
    // In play, stage 1 is reached only with the three wheels at 0, so there is no turn to add.
    if (m_gameState == 1)
        return;
    const int wheels = GetDiscPosition("wheels");
    for (int k = 1; k <= DISC_COUNT; ++k)
    {
        // Stage 0 counts each disc by itself; in stage 2 the three turn together and share the one
        // count "wheels".
        const int steps = m_gameState == 0 ? GetDiscPosition("wheel_" + std::to_string(k)) : wheels;
        RotateDiscNode(DISCS[k - 1], steps);
    }
}

void cl_MGTable::SetupCylinder()
{
    Ogre::Entity* cylinder = FindObject(CYLINDER);
    if (Ogre::SceneNode* node = cylinder ? cylinder->getParentSceneNode() : nullptr)
    {
        // Back to the placement first, then up: a second setup in the same scene would otherwise
        // lift the cylinder twice.
        ToPlacement(*node);
        if (m_gameState == 2)
            node->translate(0.0f, m_cylinderLift, 0.0f, Ogre::Node::TS_LOCAL);
    }
    // As the first set of buttons left it; in the first stage the evaluation picks the top.
    if (m_gameState != 0)
        SetSubEntityMaterial(CYLINDER, "Altar_zylinder_top_glow", 1);
    // With the holder in "no1" the side gets a material that is not scrolled; StartCylinderScroll
    // leaves it alone by the same test.
    if (AssetInState("no1", CANDLE_HOLDER))
        SetSubEntityMaterial(CYLINDER, "Atlar_Zylinder_Seite_rost", 0);
    else if (Ogre::TextureUnitState* unit = CylinderTextureUnit())
    {
        // The material outlives the scene, and with it a scroll that was left half way.
        const int steps = m_gameState == 2 ? GetDiscPosition("wheels") : 0;
        // One step is a ninth of the texture, as in RotateDisc: "wheels" at 3 gives a scroll of 3
        // / 9. Before stage 2 the scroll is 0.
        unit->setTextureScroll(static_cast<float>(steps) / POSITIONS, 0.0f);
    }
    // The cylinder shows only while the holder is in "tisch" and it has not been taken in this
    // run.
    if (cylinder && (m_cylinderTaken || !AssetInState("tisch", CANDLE_HOLDER)))
        cylinder->setVisible(false);
}

bool cl_MGTable::Update(float dt)
{
    CountCheat(false, dt);
    // Not while the scene is being built (serial 0): what the table shows is not there yet.
    if (m_shown && MinigameScene::NoteBuild(m_sceneSerial) && m_sceneSerial != 0)
        ShowSceneBuiltAnew();
    AdvanceButtons();
    // Asked before each part, since an evaluation in the part before may have fired an event that
    // ended the run.
    if (IsRunning())
        AdvanceDiscs(dt);
    if (IsRunning())
        AdvanceCylinder(dt);
    return true;
}

void cl_MGTable::AdvanceButtons()
{
    // Records a finished one's evaluation starts wait for the next update.
    size_t count = m_buttonAnimations.size();
    // Going by index lets Evaluate append records during the loop. Erasing moves the next record
    // to i, so i stays and count shrinks; the appended ones lie beyond count.
    for (size_t i = 0; i < count;)
    {
        TableButtonAnimation& animation = m_buttonAnimations[i];
        // A button without a patch counts as finished. Otherwise its record would stay, and
        // Evaluate would wait for it without end.
        bool reached = true;
        if (cl_AnimatedPatch* patch = ButtonPatch(animation.button))
        {
            const int frames = patch->GetFrameCount();
            const float share =
                patch->GetDuration() > 0.0f ? patch->GetTimePosition() / patch->GetDuration() : 0.0f;
            // The frame comes from the share of the duration played. Example: of 16 frames, half
            // the time gives frame 8; the full time would give 16 and is cut to 15.
            const int frame = std::clamp(static_cast<int>(share * static_cast<float>(frames)), 0, frames - 1);
            // The glow follows the picture both ways: a press running 0 to 6 lights it at 3, a
            // release running 6 to 0 puts it out below 3.
            if (m_gameState == 0 && animation.button != 3)
                SetButtonGlow(animation.button, frame >= GLOW_FRAME);
            // A patch stopped at its end (too few frames, no duration, a script) shows no other frame.
            reached = !patch->IsPlaying() ||
                      (animation.forward ? frame >= animation.target : frame <= animation.target);
            if (reached)
            {
                // A long frame may have run past the target, so the patch is stopped and set on it
                // exactly.
                patch->SetPlaying(false);
                patch->SetFrame(animation.target);
            }
        }
        if (!reached)
        {
            ++i;
            continue;
        }
        // Erased before Evaluate, which does nothing while any button record is left. The
        // reference animation is no longer valid after this.
        m_buttonAnimations.erase(m_buttonAnimations.begin() + static_cast<std::ptrdiff_t>(i));
        --count;
        Evaluate(false);
        if (!IsRunning())
            return;
    }
}

void cl_MGTable::AdvanceDiscs(float dt)
{
    size_t count = m_discAnimations.size();
    for (size_t i = 0; i < count;)
    {
        TableDiscAnimation& animation = m_discAnimations[i];
        const float step = StepTowards(animation.turned, animation.rate * dt, STEP_DEGREES);
        const Ogre::Entity* disc = GetDiscObject(animation.disc);
        // A disc that is not found still has its turn counted, so the record ends and the
        // evaluation follows.
        if (Ogre::SceneNode* node = disc ? disc->getParentSceneNode() : nullptr)
            node->yaw(Ogre::Degree(animation.positive ? step : -step), Ogre::Node::TS_LOCAL);
        if (animation.turned < STEP_DEGREES)
        {
            ++i;
            continue;
        }
        // After a stage 2 turn the three discs end in the same update; the first two evaluations
        // return at once, and only the last one checks the table.
        m_discAnimations.erase(m_discAnimations.begin() + static_cast<std::ptrdiff_t>(i));
        --count;
        Evaluate(false);
        if (!IsRunning())
            return;
    }
}

void cl_MGTable::AdvanceCylinder(float dt)
{
    if (m_cylinderMove)
    {
        TableCylinderMove& move = *m_cylinderMove;
        const float step = StepTowards(move.moved, move.speed * dt, move.distance);
        if (Ogre::SceneNode* node = CylinderNode())
            node->translate(move.direction * step, Ogre::Node::TS_LOCAL);
        if (move.moved >= move.distance)
        {
            // Reset before Evaluate, and move is gone with it. In the transition, whichever of
            // move and scroll ends first brings the last step, which sets stage 2; the other's
            // evaluation then only checks the second combination. Without a scroll, the move alone
            // has to bring that step.
            m_cylinderMove.reset();
            Evaluate(false);
            if (!IsRunning())
                return;
        }
    }
    if (m_cylinderScroll)
    {
        TableCylinderScroll& scroll = *m_cylinderScroll;
        const float step = StepTowards(scroll.scrolled, scroll.speed * dt, scroll.amount);
        // The step is added to the scroll that stands in the material, so a start value other than
        // 0 is kept. Without a texture unit the time still runs out and the evaluation follows.
        if (scroll.unit)
            scroll.unit->setTextureScroll(scroll.unit->getTextureUScroll() + step * scroll.direction.x,
                                          scroll.unit->getTextureVScroll() + step * scroll.direction.y);
        if (scroll.scrolled >= scroll.amount)
        {
            m_cylinderScroll.reset();
            Evaluate(false);
        }
    }
}

// Counts the cylinder too, while Evaluate waits for discs and buttons only.
bool cl_MGTable::IsAnimating() const
{
    return !m_discAnimations.empty() || !m_buttonAnimations.empty() || m_cylinderMove || m_cylinderScroll;
}

void cl_MGTable::MousePressed(float x, float y, int /*button*/)
{
    if (cl_SequencePlayer* sequence = MinigameScene::PlayingForegroundSequence())
    {
        sequence->SkipForeground();
        return;
    }
    const cl_Scene* scene = MinigameScene::LoadedScene();
    const RaycastResult hit = scene ? scene->RayQuery(x, y, TABLE_PICK_MASK) : RaycastResult();
    // The border counts only where the ray hits nothing, so an object reaching into it can still
    // be clicked.
    if (!hit.hit || !hit.object)
    {
        if (cl_Scene::IsInViewportMargin(x, y))
            FireEvent("lose");
        return;
    }
    ClickObject(hit.object->getName());
}

// The Can... tests stand here because RotateDisc, PressButton and ClickCylinder do not repeat
// them.
void cl_MGTable::ClickObject(const std::string& object)
{
    if (object == CYLINDER)
    {
        if (CanTakeCylinder() || CanUseCylinder())
        {
            ClickCylinder();
            return;
        }
    }
    for (int k = 1; k <= DISC_COUNT; ++k)
    {
        if (object == DISCS[k - 1] && CanTurnDisc(k))
        {
            RotateDisc(k);
            return;
        }
    }
    for (const auto& entry : BUTTON_OBJECTS)
    {
        if (object == entry.object)
        {
            if (CanPressButton(entry.button))
                PressButton(entry.button);
            return;
        }
    }
}

// Uses the same tests as ClickObject, so the pointer offers only what a press would do at that
// moment. A test added there belongs here too.
void cl_MGTable::MouseMoved(float x, float y)
{
    cl_IngameMenu* menu = MinigameScene::IngameMenu();
    if (!menu || MinigameScene::PlayingForegroundSequence())
        return;
    bool use = false;
    bool take = false;
    bool leave = false;
    const cl_Scene* scene = MinigameScene::LoadedScene();
    const RaycastResult hit = scene ? scene->RayQuery(x, y, TABLE_PICK_MASK) : RaycastResult();
    if (!hit.hit || !hit.object)
        leave = cl_Scene::IsInViewportMargin(x, y);
    else
    {
        const std::string& name = hit.object->getName();
        if (name == CYLINDER)
        {
            take = CanTakeCylinder();
            use = !take && CanUseCylinder();
        }
        for (int k = 1; k <= DISC_COUNT; ++k)
            use = use || (name == DISCS[k - 1] && CanTurnDisc(k));
        for (const auto& entry : BUTTON_OBJECTS)
            use = use || (name == entry.object && CanPressButton(entry.button));
    }
    menu->m_pointerFlags.use = use;
    menu->UpdateMousePointer();
    menu->m_pointerFlags.take = take;
    menu->UpdateMousePointer();
    menu->m_pointerFlags.leave = leave;
    menu->UpdateMousePointer();
}

void cl_MGTable::KeyPressed(int key)
{
#ifndef NDEBUG
    // Developer shortcuts between the stages; Lua keeps its stage.
    switch (key)
    {
    case 2:
        m_gameState = 0;
        break;
    case 3:
        // Set back first, so that the transition runs from its first button pair. If a disc or
        // button is still moving, the evaluation at its end starts it instead.
        m_transitionStep = 0;
        m_gameState = 1;
        Evaluate(false);
        break;
    case 4:
        m_gameState = 2;
        SetupButtons();
        break;
    default:
        break;
    }
#else
    (void)key;
#endif
}

// One turn per disc at a time, since ShowSceneBuiltAnew takes back a single unfinished turn. In
// stage 0 the other discs stay free; in stage 2 a turn has a record for each disc and so blocks
// all three.
bool cl_MGTable::CanTurnDisc(int disc) const
{
    if (m_gameState == 1)
        return false;
    return std::none_of(m_discAnimations.begin(), m_discAnimations.end(),
                        [disc](const TableDiscAnimation& animation) { return animation.disc == disc; });
}

// Nothing can be pressed during the transition. In stage 0 buttons 3 and 8 are fixed as well, and
// a button still running has to finish first.
bool cl_MGTable::CanPressButton(int button) const
{
    if (m_gameState == 1 || ((button == 3 || button == 8) && m_gameState != 2))
        return false;
    return std::none_of(m_buttonAnimations.begin(), m_buttonAnimations.end(),
                        [button](const TableButtonAnimation& animation)
                        { return animation.button == button; });
}

// m_cylinderTaken stops a second take in the same run, even when the holder's state has not
// changed. CanUseCylinder asks for "yes1" in place of "no1".
bool cl_MGTable::CanTakeCylinder() const
{
    return m_gameState == 2 && !m_cylinderTaken && AssetInState("no1", CANDLE_HOLDER) &&
           AssetInState("tisch", CANDLE_HOLDER);
}

bool cl_MGTable::CanUseCylinder() const
{
    return m_gameState == 2 && AssetInState("yes1", CANDLE_HOLDER) && AssetInState("tisch", CANDLE_HOLDER);
}

// Expects that CanTakeCylinder or CanUseCylinder has just been true; of the stage and the holder's
// states it looks only at "no1", which tells taking from using.
void cl_MGTable::ClickCylinder()
{
    if (AssetInState("no1", CANDLE_HOLDER))
    {
        // Marked before the event, so a table laid out again from then on hides the cylinder. The
        // object at hand is hidden only if the event let the run go on.
        m_cylinderTaken = true;
        if (!FireEventAndGoOn("zylinder"))
            return;
        if (Ogre::Entity* cylinder = FindObject(CYLINDER))
            cylinder->setVisible(false);
    }
    else
        FireEvent("zylinder_use");
}

void cl_MGTable::RotateDisc(int disc)
{
    if (disc < 1 || disc > DISC_COUNT)
        return;
    if (m_gameState == 0)
    {
        const std::string key = "wheel_" + std::to_string(disc);
        // The middle disc turns the other way and counts down.
        const bool positive = disc != 2;
        // Discs 1 and 3 go from 8 to 0, disc 2 from 0 to 8. For disc 2 position 8 is 320 degrees,
        // the same as the 40 degrees backwards it just turned, so the animation and a later setup
        // agree.
        int position = GetDiscPosition(key) + (positive ? 1 : -1);
        if (position >= POSITIONS)
            position = 0;
        if (position < 0)
            position = POSITIONS - 1;
        SetTableInt(key, position);
        // The inner discs are quicker: 40 degrees in 1, 0.75 and 0.5 seconds.
        const float durations[DISC_COUNT] = {1.0f, 0.75f, 0.5f};
        AddDiscAnimation(disc, positive, durations[disc - 1]);
        PlaySound(m_wheelSounds[disc - 1]);
        return;
    }
    int position = GetDiscPosition("wheels") + 1;
    if (position >= POSITIONS)
        position = 0;
    SetTableInt("wheels", position);
    PlaySound(m_wheelsSound);
    for (int k = 1; k <= DISC_COUNT; ++k)
        AddDiscAnimation(k, true, 1.0f);
    // Lasts as long as the discs' turn, so both stop together. Nine turns scroll the texture by
    // its full width.
    StartCylinderScroll(1.0f, 1.0f / POSITIONS, Ogre::Vector2(1.0f, 0.0f));
}

// The duration must be above 0, as it divides. Example: 0.5 seconds gives a rate of 80 degrees a
// second.
void cl_MGTable::AddDiscAnimation(int disc, bool positive, float duration)
{
    m_discAnimations.push_back({disc, positive, 0.0f, STEP_DEGREES / duration});
}

// Lua gets the new state before the run starts, so a scene built anew meanwhile shows the button
// already switched. The run goes from the old state's frame to the new one's: 0 to 6 in stage 0,
// 10 to 15 in stage 2.
void cl_MGTable::PressButton(int button)
{
    const std::string key = ButtonKey(button);
    const bool old = GetTableBool(key);
    SetTableBool(key, !old);
    PlaySound(old ? m_buttonOffSound : m_buttonOnSound);
    StartButtonAnimation(button, ButtonFrame(button, old, m_gameState),
                         ButtonFrame(button, !old, m_gameState));
}

void cl_MGTable::StartButtonAnimation(int button, int from, int to)
{
    cl_AnimatedPatch* patch = FindButtonPatch(button);
    // Such a patch cannot show the target frame. This is logged once per button and layout, and
    // the run still ends, because AdvanceButtons takes a stopped patch as finished.
    if (patch && (to >= patch->GetFrameCount() || !(patch->GetDuration() > 0.0f)) &&
        m_buttonPatchesLogged.insert(button).second)
        LOG_WARNING(
            "The altar table '%s': its button patch 'knopf%i' has %i frames and the duration %g: it never "
            "shows frame %i and stops at its end",
            m_startedName.c_str(), button, patch->GetFrameCount(), static_cast<double>(patch->GetDuration()),
            to);
    if (patch)
    {
        patch->SetMode(cl_AnimatedPatch::MODE_NONE);
        patch->Update(0.0f);
        // The sign gives the direction, and the record's flag below has to agree with it, since
        // AdvanceButtons picks its comparison by that flag.
        patch->SetSpeed(to > from ? BUTTON_RATE : -BUTTON_RATE);
        patch->SetFrame(from);
        patch->SetPlaying(true);
    }
    // Added even without a patch: the record's end is what brings the next evaluation, and the
    // transition would stand still without it.
    m_buttonAnimations.push_back({button, from < to, to});
}

void cl_MGTable::SetButtonGlow(int button, bool on) const
{
    // SetupButtons passes 8 as well, so it is turned away here.
    if (button == 8)
        return;
    const cl_Scene* scene = MinigameScene::LoadedScene();
    cl_Patch* glow = scene ? scene->GetPatch("knopf" + std::to_string(button) + "_glow") : nullptr;
    if (!glow)
        return;
    if (on)
        glow->Show();
    else
        glow->Hide();
}

// A move still running is replaced and stops where it is. The duration must be above 0, as it
// divides.
void cl_MGTable::StartCylinderMove(float duration, const Ogre::Vector3& direction, float distance)
{
    m_cylinderMove = std::make_unique<TableCylinderMove>(
        TableCylinderMove{direction, distance / duration, distance, 0.0f});
}

void cl_MGTable::StartCylinderScroll(float duration, float amount, const Ogre::Vector2& direction)
{
    // In this state SetupCylinder gave the side a material that stays still.
    if (AssetInState("no1", CANDLE_HOLDER))
        return;
    m_cylinderScroll = std::make_unique<TableCylinderScroll>(
        TableCylinderScroll{CylinderTextureUnit(), direction, amount / duration, amount, 0.0f});
}

// Decides what the table does next, and is called after each layout at the start and after each
// finished record. Only the last disc or button to finish gets past the first test, so a state
// still in motion is never judged. The flag first marks the call from OnSceneReady.
void cl_MGTable::Evaluate(bool first)
{
    if (!m_discAnimations.empty() || !m_buttonAnimations.empty())
        return;
    if (m_gameState == 1)
    {
        RunTransitionStep();
        return;
    }
    if (m_gameState == 2)
    {
        // Disc positions play no part in winning; only the buttons are compared.
        if (IsSecondCombination())
            FireEvent("win");
        return;
    }
    if (!IsFirstCombination())
    {
        // Leaving the combination arms "juhuu" again for the next time it is pressed.
        m_firstCombinationSeen = false;
        SetSubEntityMaterial(CYLINDER, "Altar_zylinder_top", 1);
        if (first && !FireEventAndGoOn("wrong_buttons"))
            return;
        SetDiscMaterials(DARK, DARK, DARK);
        return;
    }
    SetSubEntityMaterial(CYLINDER, "Altar_zylinder_top_glow", 1);
    // Fires at every evaluation while the combination holds, so after a disc turn too; "juhuu"
    // comes only when the combination is newly reached.
    if (!FireEventAndGoOn("buttons"))
        return;
    if (!m_firstCombinationSeen)
    {
        if (!FireEventAndGoOn("juhuu"))
            return;
        m_firstCombinationSeen = true;
    }
    if (!CheckDiscs() || !IsRunning())
        return;
    // Stage 2 starts with all buttons released. Lua is told now, and the patches follow pair by
    // pair in the transition.
    for (int k = 1; k <= BUTTON_COUNT; ++k)
        SetTableBool(ButtonKey(k), false);
    SetGameState(1);
    m_transitionStep = 0;
    // The stage is now 1 and no record is left, so this call goes straight to the first transition
    // step.
    Evaluate(false);
}

// One call does one step: 0 to 4 each switch a pair of buttons, 5 raises the cylinder, and the
// next ends the transition. A step starts animations whose end calls Evaluate, and that leads back
// here.
void cl_MGTable::RunTransitionStep()
{
    const int step = m_transitionStep;
    if (step < CYLINDER_STEP)
    {
        const auto& pair = SWITCH_STEPS[step];
        SwitchButtonPair(pair.first, pair.from, pair.to, pair.glow);
        PlaySound(m_buttonSwitchSound);
        ++m_transitionStep;
        return;
    }
    if (step == CYLINDER_STEP)
    {
        // The same height that SetupCylinder adds in stage 2, so a table loaded later shows the
        // cylinder where this move left it.
        StartCylinderMove(1.0f, Ogre::Vector3::UNIT_Y, m_cylinderLift);
        StartCylinderScroll(1.0f, 1.0f, Ogre::Vector2(0.0f, -1.0f));
        PlaySound(m_cylinderSound);
        ++m_transitionStep;
        return;
    }
    if (FireEventAndGoOn("part2"))
        FireEvent("juhuu");
    // The transition is over also for a chart that stopped the table on its words: only Lua keeps the stage,
    // and without it the next start would run the transition and fire its words again.
    SetGameState(2);
}

// The pairs are 1 and 6 up to 5 and 10. Lua is left alone, as Evaluate has already stored these
// buttons as released.
void cl_MGTable::SwitchButtonPair(int first, int from, int to, bool glow)
{
    for (const int button : {first, first + 5})
    {
        StartButtonAnimation(button, from, to);
        if (glow)
            SetButtonGlow(button, false);
    }
}

// Goes from the outer disc inwards and stops at the first one off 0. Only at difficulty 0 does it
// show how far the discs are right: with positions 0, 4, 0 the outer one is lit, the others are
// dark and "wheel1" fires, though the inner one is right too. At other difficulties, or without a
// script system, a wrong disc just gives false.
bool cl_MGTable::CheckDiscs()
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    const bool easy = script && script->GetDifficulty() == 0;
    if (GetDiscPosition("wheel_1") != 0)
    {
        if (easy)
            SetDiscMaterials(DARK, DARK, DARK);
        return false;
    }
    if (GetDiscPosition("wheel_2") != 0)
    {
        if (easy)
        {
            SetDiscMaterials(LIT, DARK, DARK);
            FireEvent("wheel1");
        }
        return false;
    }
    if (GetDiscPosition("wheel_3") != 0)
    {
        if (easy)
        {
            SetDiscMaterials(LIT, LIT, DARK);
            FireEvent("wheel2");
        }
        return false;
    }
    SetDiscMaterials(LIT, LIT, LIT);
    return true;
}

bool cl_MGTable::IsFirstCombination() const
{
    return ButtonsMatch(FIRST_COMBINATION);
}

bool cl_MGTable::IsSecondCombination() const
{
    return ButtonsMatch(SECOND_COMBINATION);
}

bool cl_MGTable::ButtonsMatch(const int (&wanted)[BUTTON_COUNT])
{
    for (int k = 1; k <= BUTTON_COUNT; ++k)
    {
        // A wanted value of -1 skips the button whatever its state.
        if (wanted[k - 1] >= 0 && GetTableBool(ButtonKey(k)) != (wanted[k - 1] == 1))
            return false;
    }
    return true;
}

void cl_MGTable::ReadGameState()
{
    m_gameState = GetTableInt("gamestate");
    if (m_gameState >= 0 && m_gameState <= 2)
        return;
    // Any other stage would mix the looks and rules of the stages: the table starts over.
    LOG_WARNING(
        "The altar table '%s' reads _globals.mg_table_gamestate = %i, not a stage 0..2: it plays stage 0",
        m_startedName.c_str(), m_gameState);
    // Lua is put right as well, so the next start does not read the bad stage again.
    SetGameState(0);
}

// Changes the member and Lua together, so that a later start reads the stage being played.
void cl_MGTable::SetGameState(int state)
{
    m_gameState = state;
    SetTableInt("gamestate", state);
}

// Gives the resting frames. Buttons 3 and 8 show 0 throughout stage 0, then 4 released and 9
// pressed; the others show 0 and 6, then 10 and 15. The transition already uses the later set.
int cl_MGTable::ButtonFrame(int button, bool pressed, int gameState)
{
    if (button == 3 || button == 8)
        return gameState == 0 ? 0 : (pressed ? 9 : 4);
    if (gameState == 0)
        return pressed ? 6 : 0;
    return pressed ? 15 : 10;
}

void cl_MGTable::SetDiscMaterials(const char* outer, const char* middle, const char* inner)
{
    SetSubEntityMaterial(DISCS[0], outer, 0);
    SetSubEntityMaterial(DISCS[1], middle, 0);
    SetSubEntityMaterial(DISCS[2], inner, 0);
}

void cl_MGTable::PlaySound(const std::string& id) const
{
    if (!id.empty())
        MinigameServices::PlaySound(id);
}

// The disc must be 1 to 3; it is not checked here.
Ogre::Entity* cl_MGTable::GetDiscObject(int disc) const
{
    return FindObject(DISCS[disc - 1]);
}

Ogre::Entity* cl_MGTable::FindObject(const std::string& name) const
{
    const cl_Scene* scene = MinigameScene::LoadedScene();
    return scene ? scene->FindSceneObject(name) : nullptr;
}

// The form for setups and starts, which reports a missing patch once. AdvanceButtons uses the
// silent ButtonPatch, as it asks at every update.
cl_AnimatedPatch* cl_MGTable::FindButtonPatch(int button)
{
    const cl_Scene* scene = MinigameScene::LoadedScene();
    cl_AnimatedPatch* patch = ButtonPatch(button);
    if (scene && !patch && m_buttonPatchesLogged.insert(button).second)
        LOG_WARNING("The scene '%s' has no animated patch 'knopf%i' for the altar table '%s'",
                    scene->GetId().c_str(), button, m_startedName.c_str());
    return patch;
}

cl_AnimatedPatch* cl_MGTable::ButtonPatch(int button) const
{
    const cl_Scene* scene = MinigameScene::LoadedScene();
    // A patch of this name that is not animated gives null too, just like a missing one.
    return scene ? dynamic_cast<cl_AnimatedPatch*>(scene->GetPatch("knopf" + std::to_string(button)))
                 : nullptr;
}

Ogre::SceneNode* cl_MGTable::CylinderNode() const
{
    const Ogre::Entity* cylinder = FindObject(CYLINDER);
    return cylinder ? cylinder->getParentSceneNode() : nullptr;
}

// Goes down to the first texture unit of the side's material, sub-entity 0, and gives null if a
// level is missing. The scroll is set on the material itself, not on the entity, so it is still
// there when the entity is made anew.
Ogre::TextureUnitState* cl_MGTable::CylinderTextureUnit() const
{
    Ogre::Entity* cylinder = FindObject(CYLINDER);
    if (!cylinder || cylinder->getNumSubEntities() == 0)
        return nullptr;
    const Ogre::MaterialPtr& material = cylinder->getSubEntity(0)->getMaterial();
    if (!material || material->getNumTechniques() == 0)
        return nullptr;
    Ogre::Technique* technique = material->getTechnique(0);
    if (technique->getNumPasses() == 0 || technique->getPass(0)->getNumTextureUnitStates() == 0)
        return nullptr;
    return technique->getPass(0)->getTextureUnitState(0);
}

void cl_MGTable::RotateDiscNode(const std::string& object, int steps) const
{
    Ogre::Entity* disc = FindObject(object);
    Ogre::SceneNode* node = disc ? disc->getParentSceneNode() : nullptr;
    if (!node)
        return;
    // The turn is counted from the placement, so repeated setups do not add up: 3 steps give 120
    // degrees each time.
    ToPlacement(*node);
    node->yaw(Ogre::Degree(STEP_DEGREES * static_cast<float>(steps)), Ogre::Node::TS_LOCAL);
}

void cl_MGTable::SetSubEntityMaterial(const std::string& object, const std::string& material, unsigned index)
{
    // Only a material really shown is remembered, so a failed change is not tried again when the
    // scene is built anew.
    if (ShowMaterial(object, material, index))
        m_shownMaterials[{object, index}] = material;
}

// True means that the sub-entity now has the material, also when it had it before. With a missing
// object, index or material nothing changes.
bool cl_MGTable::ShowMaterial(const std::string& object, const std::string& material, unsigned index) const
{
    Ogre::Entity* entity = FindObject(object);
    if (!entity || index >= entity->getNumSubEntities())
        return false;
    Ogre::SubEntity* sub = entity->getSubEntity(index);
    if (sub->getMaterialName() == material)
        return true;
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material, Ogre::RGN_AUTODETECT))
    {
        LOG_WARNING("The altar table '%s' finds no material '%s' for '%s'", m_startedName.c_str(),
                    material.c_str(), object.c_str());
        return false;
    }
    sub->setMaterialName(material, Ogre::RGN_AUTODETECT);
    return true;
}

// A missing pool manager, asset or logic gives false, so a test for a state and a test for its
// opposite can both fail.
bool cl_MGTable::AssetInState(const std::string& state, const std::string& asset)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_Asset* found = pools ? pools->FindAsset(asset) : nullptr;
    return found && found->GetLogic() && found->GetLogic()->IsInState(state);
}

int cl_MGTable::GetTableInt(const std::string& key)
{
    int value = 0;
    // "or 0": a missing key is no failure of the chunk.
    MinigameServices::ReadLuaInteger("return _globals.mg_table_" + key + " or 0", value);
    return value;
}

int cl_MGTable::GetDiscPosition(const std::string& key) const
{
    const int count = GetTableInt(key);
    // The sign of % is made good by the added 9: 11 gives 2, and -1 gives 8. Lua keeps its odd
    // number until the next turn writes a wrapped one.
    const int position = (count % POSITIONS + POSITIONS) % POSITIONS;
    if (position != count)
        LOG_WARNING(
            "The altar table '%s' reads _globals.mg_table_%s = %i, not a step 0..8: it counts as the step %i "
            "the disc shows",
            m_startedName.c_str(), key.c_str(), count, position);
    return position;
}

// The key becomes part of the Lua source, so it has to consist of characters allowed in a Lua
// name.
void cl_MGTable::SetTableInt(const std::string& key, int value)
{
    MinigameServices::RunLua("_globals.mg_table_" + key + " = " + std::to_string(value));
}

bool cl_MGTable::GetTableBool(const std::string& key)
{
    int value = 0;
    // A missing key reads as false. In Lua the number 0 is true, so a script has to store false,
    // not 0, for a released button.
    MinigameServices::ReadLuaInteger("return _globals.mg_table_" + key + " and 1 or 0", value);
    return value == 1;
}

void cl_MGTable::SetTableBool(const std::string& key, bool value)
{
    MinigameServices::RunLua("_globals.mg_table_" + key + (value ? " = true" : " = false"));
}

// Written without padding and with an underscore, "knopf_3", unlike the patch names "knopf3" and
// the click objects "co_button03".
std::string cl_MGTable::ButtonKey(int button)
{
    return "knopf_" + std::to_string(button);
}
