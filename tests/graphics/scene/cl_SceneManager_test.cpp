/*
 * Exercises the scene manager from two sides: its switch rules against plain demo assets, and
 * whole scene and character changes against the demo on headless OGRE. A change runs from a
 * request through the closing curtain (and, for an armed exit, a walk out before it) to the switch
 * behind black and the opening again. The tests drive this by hand, stepping frames of a sixtieth
 * of a second and looking at the manager's flags, the scene name, the curtain and the log in
 * between. Tests that walk a table of cases put the shared world back to a known state at the
 * start of a round, because the fixture lives for the whole test.
 */
#include "graphics/scene/cl_SceneManager.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_ItemAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/XmlHelpers.h"
#include "common/XmlParse.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/triggers/cl_Trigger.h"
#include "gui/cl_GUISystem.h"
#include "minigames/cl_SceneMinigame.h"
#include "support/AssetWorld.h"
#include "support/SceneDefinition.h"
#include "support/SceneWorld.h"
#include "support/SequenceStandIns.h"

#include <OgreSceneManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The demo's tower room: lit once the game started, it answers "scene.Leave" by going to its "door" state.
class SceneSwitch : public testing::Test
{
protected:
    // The chapter's assets come first, since the game state that follows puts states such as the
    // tower's "lit" on them. The curtain gets no OGRE objects here, so the fixture tests flags and
    // events without a picture.
    SceneSwitch()
    {
        world.LoadChapter(DemoChapterFolder());
        world.LoadGameState(DemoNewGameState());
        scenes.CreateCurtain(nullptr, nullptr);
        ParseScenes(scenes, {"scenes_tower", "scenes_hall"});
    }

    // Asks the tower asset's logic and not the scene manager, so the answer holds whichever scene
    // is current, also after the tower was left.
    bool TowerIn(const std::string& state) { return world.Logic("scenes_tower").IsInState(state); }

    // Declared before the manager, which takes the world's script in its initializer; members are
    // built in this order and destroyed in reverse, so the script outlives the manager.
    AssetWorld world;
    cl_SceneManager scenes{world.script};
};

// The tower's state serves as the witness for events: "door" means that "scene.Leave" reached it,
// "lit" means that it did not. The two cases with the same scenes differ in sendEvents alone, so a
// difference in state can come from nothing else.
TEST_F(SceneSwitch, EventsGoToTheOldAndTheNewSceneOnlyWhenAsked)
{
    const struct
    {
        const char* name;
        const char* first; // the scene switched to before; "" for none
        const char* target;
        bool sendEvents;
        // Whether the tower is expected in "door" after the second switch. It is true in just one
        // case, as leaving needs both an old scene that differs from the target and events turned
        // on.
        bool towerLeft;
    } cases[] = {
        {"leaving the tower with events", "scenes_tower", "scenes_hall", true, true},
        {"leaving the tower without events", "scenes_tower", "scenes_hall", false, false},
        {"the tower again: no switch", "scenes_tower", "scenes_tower", true, false},
        {"into the tower", "", "scenes_tower", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case leaves the tower in "door", so the new game state is loaded to light it
        // again. Unloading then drops the scene of the round before; without it the case with an
        // empty first scene would not start from none.
        world.LoadGameState(DemoNewGameState());
        scenes.UnloadScene();
        if (*c.first)
            scenes.SwitchScene(c.first, "default", false, false);
        // A precondition of the round: were the tower in "door" already, the check after the
        // switch would pass without any event having been sent.
        ASSERT_TRUE(TowerIn("lit"));

        scenes.SwitchScene(c.target, "default", c.sendEvents, false);
        EXPECT_EQ(TowerIn("door"), c.towerLeft);
        // The name and the id in the game state are checked in the case without a switch too:
        // there they must still name the tower.
        EXPECT_EQ(scenes.GetCurrentSceneName(), c.target);
        EXPECT_EQ(world.gameState.GetCurrentSceneId(), c.target);
    }
}

// An unknown target must be turned down before anything is done to the old scene. The switch is
// asked for with events, so a manager that sent "scene.Leave" first and looked for the target
// afterwards would leave the tower in "door".
TEST_F(SceneSwitch, AChangeToASceneThatDoesNotExistIsNamedAndTheSceneStays)
{
    scenes.SwitchScene("scenes_tower", "default", false, false);
    // Cleared after the valid switch, so that the warning found below belongs to the failing one.
    world.log.Clear();
    scenes.SwitchScene("scenes_nowhere", "default", true, false);
    EXPECT_TRUE(world.log.Contains("There is no scene 'scenes_nowhere' to change to; the scene stays "
                                   "'scenes_tower'.",
                                   cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_tower");
    EXPECT_TRUE(TowerIn("lit"));
}

TEST_F(SceneSwitch, ASceneElementWithoutAssetrefIsNamedWithItsRow)
{
    TiXmlDocument document;
    // The attribute is 'asset' where 'assetref' is needed. The line break after the root's opening
    // tag puts the scene element on the second row, which is the row the message has to name.
    document.Parse("<tarqdata>\n<scene asset='scenes_cellar'/>\n</tarqdata>");
    scenes.ParseElement(document.RootElement()->FirstChildElement("scene"), "CHAPTERDATA", false);
    EXPECT_TRUE(world.log.Contains(
        "The element 'scene' (row 2) has no assetref; it defines nothing and is passed over.",
        cl_Logger::LEVEL_WARNING));
}

TEST_F(SceneSwitch, ARequestedChangeGoesThroughItsPhasesBehindTheCurtain)
{
    // Phases of a change from the tower to the hall: what the switch flags say and whether the manager
    // is busy, after the request, once black (the switch made, the curtain fading in) and once clear.
    scenes.SwitchScene("scenes_tower", "default", false, false);
    // 70 frames are about 1.17 seconds, enough for the curtain to open after the first switch. The
    // request below must start from a clear curtain, since a request made behind a black one is
    // carried out inside the call.
    world.Frames(70, 1.0f / 60.0f);
    ASSERT_FALSE(scenes.IsBusy());
    ASSERT_TRUE(scenes.GetCurtain()->IsClear());

    scenes.RequestSceneChange("scenes_hall");
    // Right after the request the two flags exclude each other: pending stands for the wait until
    // black, switching for the time from the switch until the curtain is clear. Busy covers both,
    // so there is no gap between them in which the player could act.
    EXPECT_TRUE(scenes.IsChangePending()) << "requested";
    EXPECT_FALSE(scenes.IsSwitching()) << "requested";
    EXPECT_TRUE(scenes.IsBusy()) << "requested";
    EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_tower") << "requested";

    // 62 frames are about 1.03 seconds, just over the time of one fade. The check therefore falls
    // shortly after the switch, while the curtain is still on its way back.
    world.Frames(62, 1.0f / 60.0f);
    EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_hall") << "switched once black";
    EXPECT_FALSE(scenes.IsChangePending()) << "switched";
    EXPECT_TRUE(scenes.IsSwitching()) << "fading in";
    EXPECT_TRUE(scenes.IsBusy()) << "fading in";
    EXPECT_TRUE(scenes.GetCurtain()->IsFading());

    world.Frames(62, 1.0f / 60.0f);
    EXPECT_FALSE(scenes.IsSwitching()) << "clear";
    EXPECT_FALSE(scenes.IsBusy()) << "clear";
    EXPECT_TRUE(scenes.GetCurtain()->IsClear());
}

// No frame is run between the request and the checks. With the curtain black already there is no
// closing to wait for, so the pending phase is skipped and the manager goes straight to switching,
// with the opening still to come.
TEST_F(SceneSwitch, ARequestWhileBlackSwitchesInsideTheCall)
{
    scenes.SwitchScene("scenes_tower", "default", false, false);
    // A fade of zero seconds makes the curtain black within the call, without a frame in between.
    scenes.GetCurtain()->FadeToBlack(0.0f);
    scenes.RequestSceneChange("scenes_hall");
    EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_hall");
    EXPECT_FALSE(scenes.IsChangePending());
    EXPECT_TRUE(scenes.IsSwitching());
    // The request takes no flag for events, yet the tower must go to "door": a requested change
    // tells the old scene that it is left.
    EXPECT_TRUE(TowerIn("door")) << "scene.Leave reached the tower";
}

TEST_F(SceneSwitch, ASceneWithoutANameAskedForDuringAChangeLeavesTheCurtainOpenAgain)
{
    // Data mistakes that ask for the scene "" while the curtain closes for the hall.
    cl_SceneMinigame unplaced;
    // A bare element without attributes: the minigame loads from it but is never given a scene, so
    // starting it asks for the empty name.
    TiXmlElement declaration("minigame");
    unplaced.LoadFromXml(&declaration);
    const struct
    {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        {"a script's scene left empty",
         [&] { world.script.ExecuteString(R"(sendcmd("scenemanager", "GoToScene", ""))"); }},
        {"a scene minigame declared without its scene", [&] { unplaced.Start("unplaced"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scenes.SwitchScene("scenes_tower", "default", false, false);
        world.Frames(70, 1.0f / 60.0f);
        scenes.RequestSceneChange("scenes_hall");
        // Asked while the change to the hall is pending, so the empty name takes the place of the
        // hall as the target. The curtain is closing by now, and it has to open again although the
        // switch at its end fails.
        c.ask();
        // Cleared after the ask, so the warning expected below must come from the frames that
        // follow, when the curtain is black and the switch is tried.
        world.log.Clear();
        // 130 frames are about 2.17 seconds, room for the curtain to close and to open again.
        world.Frames(130, 1.0f / 60.0f);

        EXPECT_EQ(scenes.GetCurrentSceneName(), "scenes_tower");
        EXPECT_TRUE(world.log.Contains("There is no scene '' to change to", cl_Logger::LEVEL_WARNING));
        EXPECT_TRUE(scenes.GetCurtain()->IsClear()) << "not black for good";
        EXPECT_TRUE(scenes.IsIdle()) << "the player may go on";
    }
}

TEST_F(SceneSwitch, AnySwitchFlagMakesTheManagerBusy)
{
    const struct
    {
        const char* name;
        // A pointer to the setter, which lets one loop run the same check over setters of the same
        // signature.
        void (cl_SceneManager::*set)(bool);
    } flags[] = {
        {"change pending", &cl_SceneManager::SetChangePending},
        {"character switch pending", &cl_SceneManager::SetCharacterSwitchPending},
        {"interaction blocked", &cl_SceneManager::SetInteractionBlocked},
    };
    for (const auto& flag : flags)
    {
        (scenes.*flag.set)(true);
        // Each flag is set alone and taken back before the next one, so busy must follow from that
        // flag by itself and must end with it.
        EXPECT_TRUE(scenes.IsBusy()) << flag.name;
        (scenes.*flag.set)(false);
        EXPECT_FALSE(scenes.IsBusy()) << flag.name;
    }
}

// The demo's hall on headless OGRE with the in-game menu, whose wait pointer a switch raises.
class DemoSwitch : public testing::Test
{
protected:
    // Puts the demo into a known start: a new game with the given scene entered and the curtain
    // open. The unload comes first because a switch to the scene that is already current is no
    // switch, and a second round would then keep the scene as the first one left it. The 70 frames
    // let the curtain open, so the manager is idle when a test begins.
    void Enter(const char* scene = "scenes_tower")
    {
        world.scenes.UnloadScene();
        world.assets.LoadGameState(DemoNewGameState());
        world.scenes.SwitchScene(scene, "default", false, false);
        world.assets.Frames(70, 1.0f / 60.0f);
    }
    // Gives an empty name when there is no current character, so a comparison with an expected
    // name fails as a normal check where a null pointer would end the run.
    std::string Current() const
    {
        const cl_Character* character = world.hub.GetCurrentCharacter();
        return character ? character->GetName() : std::string();
    }
    bool Waiting() { return gui.GetIngameMenu().m_pointerFlags.wait; }
    // A change is over in scene: the player may go on, nothing waits and the curtain is open.
    void ExpectThePlayerFreeIn(const std::string& scene)
    {
        EXPECT_EQ(world.scenes.GetCurrentSceneName(), scene);
        EXPECT_TRUE(world.scenes.IsIdle()) << "the player may go on";
        EXPECT_FALSE(Waiting());
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
    // Each scene of next, none of them current, asks for the scene it maps to while it is built: from its
    // init script (the last of the build), else as its triggers load (where a trigger loaded as triggered
    // runs its activate script).
    void AskWhileBuilt(const std::map<std::string, std::string>& next, bool byInitScript)
    {
        for (const auto& [scene, other] : next)
        {
            // Edits a copy, as the scene's definition belongs to the scene. Copying a TinyXML
            // element takes its children along, and the copy has to last only until it has been
            // parsed below.
            TiXmlElement definition(world.scenes.FindScene(scene)->GetDefinition());
            // The scene's own init script goes in both variants. In the trigger variant it would
            // otherwise run as well, and in the other one it would stand beside the script added
            // here.
            if (TiXmlElement* old = definition.FirstChildElement("initscript"))
                definition.RemoveChild(old);
            if (byInitScript)
            {
                // For the target "scenes_yard" the pieces join to sendcmd("scenemanager",
                // "GoToScene", "scenes_yard").
                TiXmlElement script("initscript");
                script.InsertEndChild(
                    TiXmlText(R"(sendcmd("scenemanager", "GoToScene", ")" + other + R"("))"));
                definition.InsertEndChild(script);
            }
            world.scenes.ParseElement(&definition, "CHAPTERDATA", false);
        }
        // Drops the hook of an earlier round, so that in the init script variant the script is the
        // one thing that asks.
        world.onCall = nullptr;
        if (byInitScript)
            return;
        // The map is captured by value because the hook stays in the world after this method
        // returns, while callers pass a temporary map that is gone by then.
        world.onCall = [this, next](const std::string& call)
        {
            // "triggers load none" too: these scenes have no triggers of their own.
            const auto found = next.find(world.scenes.GetCurrentSceneName());
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix: "triggers load none" passes and "effects leave 1" does not. A scene that is
            // not in the map is built without asking for anything.
            if (call.rfind("triggers load", 0) == 0 && found != next.end())
                world.scenes.GoToScene(found->second);
        };
    }

    SceneWorld world{SceneWorld::DEMO_CHAPTER};
    // Built after the world, whose script it takes, and destroyed before it. The wait pointer read
    // by Waiting lives in its in-game menu.
    cl_GUISystem gui{world.assets.script};
};

TEST_F(DemoSwitch, EverySwitchKeepsTheManagerBusyUntilItIsDoneAndWaitsOnlyBehindTheCurtain)
{
    // The hall of these tests is the scene "scenes_tower", the same one the tests above call the
    // tower; "scenes_hall" is another scene.
    const char* const HALL = "scenes_tower";
    const char* const YARD = "scenes_yard";
    const char* const HERO = "characters_hero";
    const char* const KEEPER = "characters_keeper";
    // What is seen right after the start, then after each further count of frames at 60 fps.
    struct Phase
    {
        // Counted from the phase before, not from the start: {0}, {62}, {62} looks at frames 0, 62
        // and 124. The first phase of a case runs no frame and so sees what the start alone has
        // done.
        int frames;
        const char* scene;
        const char* character;
        bool idle;
        bool wait;
    };
    const struct
    {
        const char* name;
        std::function<void()> start;
        std::vector<Phase> phases;
    } cases[] = {
        {"a scene change",
         [&] { world.scenes.RequestSceneChange(YARD); },
         {{0, HALL, HERO, false, true}, {62, YARD, HERO, false, true}, {62, YARD, HERO, true, false}}},
        {"the current character again changes nothing",
         [&] { world.scenes.SwitchToCharacter(HERO); },
         {{0, HALL, HERO, true, false}}},
        {"the keeper beside the hero takes over once the hero has turned",
         [&] { world.scenes.SwitchToCharacter(KEEPER); },
         {{0, HALL, HERO, false, false}, {180, HALL, KEEPER, true, false}}},
        {"a click during the turn finishes the switch behind the curtain",
         [&]
         {
             // The first call makes the hero turn, the second stands for the click. The switch
             // then goes behind the curtain: at frame 62 the keeper is current and the manager
             // idle already, while the wait pointer stays until the curtain is open. A scene
             // change differs here, as it becomes idle only with the open curtain.
             world.scenes.SwitchToCharacter(KEEPER);
             world.scenes.OnCharacterSwitchPending();
         },
         {{0, HALL, HERO, false, true}, {62, HALL, KEEPER, true, true}, {62, HALL, KEEPER, true, false}}},
        {"the keeper in the yard takes over at once and the yard follows",
         [&]
         {
             // Moves the keeper to the yard before the switch. As he is in another scene there is
             // no turn to wait for: he is current at once, still with the old scene, which follows
             // once the curtain is black. The cast to a reference throws if the asset is no item,
             // so a renamed asset cannot pass unseen.
             dynamic_cast<cl_ItemAsset&>(world.assets.Asset(KEEPER)).SetCurrentScene(YARD);
             world.scenes.SwitchToCharacter(KEEPER);
         },
         {{0, HALL, KEEPER, false, true}, {62, YARD, KEEPER, false, true}, {62, YARD, KEEPER, true, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        ASSERT_TRUE(world.scenes.IsIdle());
        ASSERT_EQ(Current(), HERO);
        c.start();
        for (size_t i = 0; i < c.phases.size(); ++i)
        {
            const Phase& phase = c.phases[i];
            SCOPED_TRACE("phase " + std::to_string(i));
            world.assets.Frames(phase.frames, 1.0f / 60.0f);
            EXPECT_EQ(world.scenes.GetCurrentSceneName(), phase.scene);
            EXPECT_EQ(Current(), phase.character);
            EXPECT_EQ(world.scenes.IsIdle(), phase.idle);
            // The wait pointer is checked apart from idle because the two differ: during the
            // hero's turn the manager is not idle, yet the pointer does not wait.
            EXPECT_EQ(Waiting(), phase.wait);
        }
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
}

TEST_F(DemoSwitch, WhoeverTookOverWalksWhereHeIsSentWhileTheOtherStays)
{
    // A point of the hall's floor between the hero's start and the keeper's place.
    const Ogre::Vector3 target(-35, 0, 75);
    const struct
    {
        const char* current;
        const char* other;
    } cases[] = {{"characters_hero", "characters_keeper"}, {"characters_keeper", "characters_hero"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.current);
        Enter();
        // For the hero this changes nothing, as he is current after Enter. For the keeper it
        // starts the hand-over, which the three seconds below leave time to finish.
        world.scenes.SwitchToCharacter(c.current);
        world.assets.Frames(180, 1.0f / 60.0f);
        ASSERT_EQ(Current(), c.current);
        cl_Character& walker = *world.characters.GetCharacter(c.current);
        const cl_Character& other = *world.characters.GetCharacter(c.other);
        // Both places are kept as copies. The derived position is the one in the world, and it
        // changes with the node, so the values from before the walk have to be taken here.
        const Ogre::Vector3 start = walker.GetSceneNode()->_getDerivedPosition();
        const Ogre::Vector3 stays = other.GetSceneNode()->_getDerivedPosition();

        walker.MoveAlongPath(target, nullptr);
        world.assets.Frames(480, 1.0f / 60.0f);
        // Two bounds are needed: more than 50 from the start shows that he walked at all, less
        // than 40 from the target that he went the right way. The target need not be met exactly.
        // The other character may drift by less than 1.
        EXPECT_GT(walker.GetSceneNode()->_getDerivedPosition().distance(start), 50.0f)
            << walker.GetSceneNode()->_getDerivedPosition();
        EXPECT_LT(walker.GetSceneNode()->_getDerivedPosition().distance(target), 40.0f)
            << walker.GetSceneNode()->_getDerivedPosition();
        EXPECT_LT(other.GetSceneNode()->_getDerivedPosition().distance(stays), 1.0f)
            << other.GetSceneNode()->_getDerivedPosition();
    }
}

// The cases show how the points are chosen. For the exit "items_yard_arch" the hero walks to
// "sp_yard_arch_target" and comes in at "sp_yard_arch". Where the exit has no points, the scenes'
// names stand in: out to "sp_scenes_yard_target" after the scene he goes to, in at
// "sp_scenes_tower" after the one he comes from.
TEST_F(DemoSwitch, AnExitsLeaveWalksOutThroughItAndComesInAtItsOwnSpawnPoint)
{
    const char* const HALL = "scenes_tower";
    const char* const YARD = "scenes_yard";
    const struct
    {
        const char* name;
        bool armed;
        const char* location;
        // The hall's node the hero makes for; "" when he does not walk out.
        const char* walksTo;
        // The yard's spawn point the hero comes in at.
        const char* comesInAt;
    } cases[] = {
        {"the arch, a leave", true, "items_yard_arch", "sp_yard_arch_target", "sp_yard_arch"},
        {"a plain change", false, "undefined", "", "sp_scenes_tower"},
        {"a leave of an exit without spawn points", true, "items_nowhere", "sp_scenes_yard_target",
         "sp_scenes_tower"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(HALL);
        cl_Character& hero = *world.characters.GetCharacter("characters_hero");
        // Looks the node up by name at each call and keeps no pointer, because the lambda is used
        // on both sides of the scene change, where the nodes are different ones.
        const auto heroTo = [&](const char* node)
        {
            return hero.GetSceneNode()->_getDerivedPosition().distance(
                world.SceneManager().getSceneNode(node)->_getDerivedPosition());
        };
        // Entering the hall has written calls of its own; they must go, as the plain change below
        // compares the whole list.
        world.calls.clear();
        // The armed exit and the location are set before the change is asked for, which reads
        // them: armed decides whether the hero walks out, the location which points are used.
        world.scenes.SetExitArmed(c.armed);
        world.scenes.SetLocation(c.location);
        world.scenes.GoToScene(YARD);
        EXPECT_TRUE(world.scenes.IsChangePending());

        world.assets.Frames(20, 1.0f / 60.0f);
        if (*c.walksTo)
        {
            const float before = heroTo(c.walksTo);
            // The curtain and the effects wait for the walk. After the same 20 frames the plain
            // change has already let the effects fade.
            EXPECT_TRUE(world.calls.empty()) << "nothing fades while he walks";
            // Two seconds: the hall's back wall lies behind the hero as he starts, and his half turn
            // toward it takes 1.6.
            world.assets.Frames(120, 1.0f / 60.0f);
            EXPECT_LT(heroTo(c.walksTo), before - 20.0f) << "he walks out";
            EXPECT_EQ(world.scenes.GetCurrentSceneName(), HALL);
        }
        else
            EXPECT_EQ(world.calls, std::vector<std::string>{"effects leave 1"});

        // Steps frame by frame and stops at the switch, so that the hero is measured where he
        // comes in. The limit of 900 frames, 15 seconds, ends the loop when the change never
        // happens, and the check after it reports that.
        for (int frame = 0; frame < 900 && world.scenes.GetCurrentSceneName() != YARD; ++frame)
            world.assets.Frames(1, 1.0f / 60.0f);
        ASSERT_EQ(world.scenes.GetCurrentSceneName(), YARD);
        // The location is used up by the change. Left in place, it would choose the spawn point of
        // the next one as well.
        EXPECT_EQ(world.scenes.GetLocation(), "undefined");
        EXPECT_LT(heroTo(c.comesInAt), 5.0f) << hero.GetSceneNode()->_getDerivedPosition();
        world.assets.Frames(120, 1.0f / 60.0f);
        EXPECT_TRUE(world.scenes.IsIdle());
        // Counted over the whole change, so a fade started both at the end of the walk and at the
        // closing of the curtain would be found.
        EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "effects leave 1"), 1)
            << "the hall's effects fade once";
    }
}

// Goes out to the yard by a plain change and back through an armed exit. The exit used is
// "items_tower_door", yet the hero must come in at the hall's "sp_yard_arch", so the way in is not
// simply named after the exit.
TEST_F(DemoSwitch, TheYardsTowerDoorLeadsBackInAtTheHallsArch)
{
    Enter();
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    const auto heroTo = [&](const char* node)
    {
        return hero.GetSceneNode()->_getDerivedPosition().distance(
            world.SceneManager().getSceneNode(node)->_getDerivedPosition());
    };
    const auto arriveIn = [&](const char* scene)
    {
        for (int frame = 0; frame < 900 && world.scenes.GetCurrentSceneName() != scene; ++frame)
            world.assets.Frames(1, 1.0f / 60.0f);
        ASSERT_EQ(world.scenes.GetCurrentSceneName(), scene);
    };
    world.scenes.GoToScene("scenes_yard");
    arriveIn("scenes_yard");
    // Two seconds for the curtain to open, so that the leave below starts with a free player and a
    // picture to walk in.
    world.assets.Frames(120, 1.0f / 60.0f);

    world.scenes.SetExitArmed(true);
    world.scenes.SetLocation("items_tower_door");
    world.scenes.GoToScene("scenes_tower");
    arriveIn("scenes_tower");
    EXPECT_LT(heroTo("sp_yard_arch"), 5.0f)
        << "in where one comes in from the arch too: " << hero.GetSceneNode()->_getDerivedPosition();
}

TEST_F(DemoSwitch, AClickDuringTheWalkOutCutsItShortAndItsEndAsksForNothing)
{
    Enter();
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    world.scenes.SetExitArmed(true);
    world.scenes.SetLocation("items_yard_arch");
    world.scenes.GoToScene("scenes_yard");
    world.assets.Frames(20, 1.0f / 60.0f);
    // While he walks out the scene manager is his initiator, the one who is told when the walk is
    // done. This makes sure that the click below really falls into the walk.
    ASSERT_EQ(hero.GetInitiator(), &world.scenes) << "walking out";
    // Cleared before the click: the message looked for at the end is the one the manager writes
    // when a walk ends that it no longer waits for.
    world.assets.log.Clear();

    // What the game components do with a click while the change waits for the walk.
    world.scenes.RequestSceneChange(world.scenes.GetTargetScene());
    EXPECT_EQ(hero.GetInitiator(), nullptr) << "the walk is over";
    // 130 frames are allowed here, against the 900 for a whole walk out, because after the cut
    // only the curtain has to close.
    for (int frame = 0; frame < 130 && world.scenes.GetCurrentSceneName() != "scenes_yard"; ++frame)
        world.assets.Frames(1, 1.0f / 60.0f);
    ASSERT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
    // A request disarms the exit, but the location has to survive it; otherwise the click would
    // bring the hero in at the scene's general point.
    EXPECT_LT(hero.GetSceneNode()->_getDerivedPosition().distance(
                  world.SceneManager().getSceneNode("sp_yard_arch")->_getDerivedPosition()),
              5.0f)
        << "in at the arch's spawn point all the same";
    world.assets.Frames(130, 1.0f / 60.0f);
    // The further frames give a late end of the cut walk time to arrive. It must not reach the
    // manager, which has nothing left to do with it.
    EXPECT_FALSE(world.assets.log.Contains("OnDone received and don't know what to do!"));
}

TEST_F(DemoSwitch, AClickDuringTheWalkOutForNoSceneLeavesNothingPending)
{
    Enter();
    world.scenes.SetExitArmed(true);
    world.scenes.SetLocation("items_yard_arch");
    world.scenes.GoToScene("scenes_yard");
    world.assets.Frames(20, 1.0f / 60.0f);
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    ASSERT_EQ(hero.GetInitiator(), &world.scenes) << "walking out";

    // The cut walk was all that would have carried the change out.
    world.scenes.RequestSceneChange("scenes_nowhere");
    EXPECT_EQ(hero.GetInitiator(), nullptr);
    // Two seconds in which nothing may happen: no change to the yard from before the click, and no
    // curtain left closing.
    world.assets.Frames(120, 1.0f / 60.0f);
    ExpectThePlayerFreeIn("scenes_tower");
}

// Differs from the test before in that the unknown scene is asked for at the start. The target has
// to be checked before the hero is sent off, or he would walk out for a change that cannot be
// made.
TEST_F(DemoSwitch, ALeaveToNoSceneLeavesNothingPending)
{
    Enter();
    world.scenes.SetExitArmed(true);
    world.scenes.SetLocation("items_yard_arch");
    world.scenes.GoToScene("scenes_nowhere");
    EXPECT_EQ(world.characters.GetCharacter("characters_hero")->GetInitiator(), nullptr) << "no walk out";
    world.assets.Frames(120, 1.0f / 60.0f);
    ExpectThePlayerFreeIn("scenes_tower");
}

TEST_F(DemoSwitch, TheEffectsFadeOnlyWithTheCurtain)
{
    Enter();
    world.calls.clear();
    world.scenes.GetCurtain()->FadeToBlack(0.0f);
    // Carried out inside the call because the curtain is black. Calls were cleared after Enter, so
    // the count below covers just this change, and no frame runs before it.
    world.scenes.RequestSceneChange("scenes_yard");
    EXPECT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
    EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "effects leave 1"), 0)
        << "behind a black curtain nothing is left to fade";
}

TEST_F(DemoSwitch, AScriptOpeningTheCurtainWhileItClosesForAChangeOrASwitchDoesNotLeaveThePlayerStuck)
{
    // The curtain's closing was all that would have carried the change or the switch out.
    const std::function<void()> change = [&] { world.scenes.RequestSceneChange("scenes_yard"); };
    // Needs both calls: the first starts the hero's turn, the second moves the switch behind the
    // curtain, so that the closing curtain is what the switch waits for.
    const std::function<void()> clickedSwitch = [&]
    {
        world.scenes.SwitchToCharacter("characters_keeper");
        world.scenes.OnCharacterSwitchPending();
    };
    const struct
    {
        const char* name;
        // A reference to one of the functions above, which are declared before the table and
        // outlive it; two cases share each of them.
        const std::function<void()>& start;
        // Kept as text because it is put into the script as it stands: "1" gives
        // sendcmd("scenemanager", "FadeFromBlack", 1).
        const char* seconds;
        const char* scene;
        const char* character;
    } cases[] = {
        {"a timed fade in during a change", change, "1", "scenes_yard", "characters_hero"},
        {"a fade in at once during a change", change, "0", "scenes_yard", "characters_hero"},
        {"a timed fade in during a clicked switch", clickedSwitch, "1", "scenes_tower", "characters_keeper"},
        {"a fade in at once during a clicked switch", clickedSwitch, "0", "scenes_tower",
         "characters_keeper"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        c.start();
        // A third of a second, well short of the roughly one second the curtain needs, so the
        // script's fade meets it half closed.
        world.assets.Frames(20, 1.0f / 60.0f);
        world.assets.script.ExecuteString(std::string(R"(sendcmd("scenemanager", "FadeFromBlack", )") +
                                          c.seconds + ")");
        world.assets.Frames(250, 1.0f / 60.0f);

        // Expects the change or the switch to be made in spite of the turned curtain. An idle
        // manager alone would not do, as one that had dropped the change would be idle too.
        ExpectThePlayerFreeIn(c.scene);
        EXPECT_EQ(Current(), c.character);
    }
}

TEST_F(DemoSwitch, ACutsceneSkippedWhileItFadesAndSendsTheHeroOnDoesNotLeaveThePlayerStuck)
{
    // The click skips the line first: its end sends the hero to the yard while the fade runs, and the skip of
    // the fade then ends the curtain where the change had left it.
    for (const std::string fade : {"FadeToBlackAction", "FadeFromBlackAction"})
    {
        SCOPED_TRACE(fade);
        Enter();
        // Declared before the cutscene read from it, so that it is destroyed after it.
        cl_SequencePool pool;
        // The line starts the fade with its own start and the leave with its end. A skip therefore
        // ends the line first, which sends the hero on, and then finds the fade still running.
        const std::unique_ptr<cl_SequenceAsset> cutscene = ReadSequence(
            pool, "<asset id='cutscene'><action id='line' type='OnScreenTextAction' textref='texts_key'/>"
                  "<action id='fade' type='" +
                      fade +
                      "' duration='3'/><action id='leave' type='ScriptAction'>"
                      R"(sendcmd("scenemanager", "GoToScene", "scenes_yard"))"
                      "</action><tarqstructure start='line'>"
                      "<trigger type='OnStart'><input actionid='line'/><output listenerid='fade'/></trigger>"
                      "<trigger type='OnDone'><input actionid='line'/><output listenerid='leave'/></trigger>"
                      "</tarqstructure></asset>");
        cutscene->SetOwnerLogic(&world.assets.Logic("characters_hero"));
        world.hub.GetSequencePlayer().PlaySequence(cutscene.get(), cl_SequencePlayer::FOREGROUND, false);
        world.assets.Frames(20, 1.0f / 60.0f);
        // Shows that the cutscene is running in the foreground; without it the click below would
        // skip nothing.
        ASSERT_FALSE(world.hub.CanInteract()) << "the cutscene holds the player";

        world.hub.Interact();
        world.assets.Frames(250, 1.0f / 60.0f);

        ExpectThePlayerFreeIn("scenes_yard");
    }
}

TEST_F(DemoSwitch, ACutsceneFadeSkippedWhileTheHeroLeavesChangesTheSceneOnce)
{
    // A minigame's key skips the foreground sequence whatever the scene manager waits for.
    const struct
    {
        const char* name;
        bool armed;
        const char* fade;
    } cases[] = {
        {"a fade in in place of the closing", false, "FadeFromBlackAction"},
        {"a fade to black in place of the closing", false, "FadeToBlackAction"},
        {"a fade to black during the walk out", true, "FadeToBlackAction"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        cl_Character& hero = *world.characters.GetCharacter("characters_hero");
        world.scenes.SetExitArmed(c.armed);
        // Set in the cases without an armed exit too. There is no walk out then, but the hero
        // still has to come in at the arch, as the check for all cases below shows: the spawn
        // point hangs on the location and not on the armed exit.
        world.scenes.SetLocation("items_yard_arch");
        world.scenes.GoToScene("scenes_yard");
        world.assets.Frames(20, 1.0f / 60.0f);
        cl_SequencePool pool;
        const std::unique_ptr<cl_SequenceAsset> cutscene =
            ReadSequence(pool, std::string("<asset id='cutscene'><action id='fade' type='") + c.fade +
                                   "' duration='3'/></asset>");
        world.hub.GetSequencePlayer().PlaySequence(cutscene.get(), cl_SequencePlayer::FOREGROUND, false);
        // Ten frames into a fade of three seconds, with the manager's change already under way for
        // 20. Both now want the one curtain, and the skip ends the cutscene's claim early.
        world.assets.Frames(10, 1.0f / 60.0f);
        // Cleared right before the skip, so the count of builds and the log cover the skip and
        // what follows from it.
        world.calls.clear();
        world.assets.log.Clear();

        world.hub.GetSequencePlayer().SkipForeground();
        for (int frame = 0; frame < 300 && world.scenes.GetCurrentSceneName() != "scenes_yard"; ++frame)
            world.assets.Frames(1, 1.0f / 60.0f);
        ASSERT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
        EXPECT_LT(hero.GetSceneNode()->_getDerivedPosition().distance(
                      world.SceneManager().getSceneNode("sp_yard_arch")->_getDerivedPosition()),
                  5.0f)
            << "in at the arch";
        world.assets.Frames(300, 1.0f / 60.0f);
        // A scene without triggers of its own writes this call once as it is built, so the number
        // of these calls is the number of builds. The 300 frames before it leave time for a
        // second, wrong change to show.
        EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "triggers load none"), 1)
            << "the yard is built once";
        EXPECT_TRUE(world.scenes.IsIdle());
        EXPECT_FALSE(world.scenes.IsExitArmed());
        EXPECT_EQ(hero.GetInitiator(), nullptr) << "no walk out in the yard";
        EXPECT_FALSE(world.assets.log.Contains("OnDone received and don't know what to do!"));
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
}

TEST_F(DemoSwitch, ACutsceneStartedAgainByTheSceneItsSkipLeadsToRunsAnew)
{
    // The skip of the fade to black makes the change at once, the hero walking out; the yard, as it is built,
    // plays the same cutscene again in the background, and the rest of the skip must leave that new run
    // alone.
    Enter();
    world.scenes.SetExitArmed(true);
    world.scenes.SetLocation("items_yard_arch");
    world.scenes.GoToScene("scenes_yard");
    world.assets.Frames(20, 1.0f / 60.0f);
    cl_SequencePool pool;
    // The line starts with the start of the fade, so both run when the skip comes. The skip
    // reaches the fade first, and the change it causes starts the cutscene anew while the old
    // run's line is still to be dealt with.
    const std::unique_ptr<cl_SequenceAsset> cutscene = ReadSequence(
        pool, "<asset id='cutscene'><action id='fade' type='FadeToBlackAction' duration='3'/>"
              "<action id='line' type='OnScreenTextAction' textref='texts_key'/><tarqstructure start='fade'>"
              "<trigger type='OnStart'><input actionid='fade'/><output listenerid='line'/></trigger>"
              "</tarqstructure></asset>");
    cl_SequencePlayer& player = world.hub.GetSequencePlayer();
    player.PlaySequence(cutscene.get(), cl_SequencePlayer::FOREGROUND, false);
    world.assets.Frames(10, 1.0f / 60.0f);
    world.onCall = [&](const std::string& call)
    {
        // Layer 0 is a background layer here, unlike the foreground run being skipped, so the same
        // asset is started again from inside its own skip.
        if (call.rfind("triggers load", 0) == 0 && world.scenes.GetCurrentSceneName() == "scenes_yard")
            player.PlaySequence(cutscene.get(), 0, false);
    };

    player.SkipForeground();
    // The hook holds references to this test's local variables, while the world outlives them. It
    // is taken out before the first check that can end the test early.
    world.onCall = nullptr;

    // No frame has run since the skip, so the scene can only have changed inside it.
    ASSERT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard") << "the change ran in the skip";
    EXPECT_FALSE(cutscene->IsStopped()) << "the new run goes on";
    EXPECT_FALSE(cutscene->FindAction("line")->IsDone()) << "with its line";
    // The player was given bare pointers, and the cutscene and its pool are destroyed when this
    // test returns. The run that still goes on is therefore ended first.
    player.AbortAll();
}

TEST_F(DemoSwitch, ACutsceneThatSendsTheHeroOnBehindTheBlackCurtainGoesOnWhileTheNextSceneIsBuilt)
{
    // The end of a wait sends the hero on while the curtain is black: the yard is built at once, inside the
    // frame's sequence updates, and building it gives every frame listener a step of no time. Just before,
    // the cutscene has begun more actions, or started more background sequences, than the frame began with.
    const struct
    {
        const char* name;
        const char* alsoBegun;     // outputs of the wait's end besides the script
        const char* beforeLeaving; // Lua
    } cases[] = {
        {"more actions of the cutscene", "<output listenerid='listen'/><output listenerid='look'/>", ""},
        {"background sequences on more layers", "",
         R"(for layer = 7, 12 do sendcmd("game", "PlayBackgroundSequence", "scenes_tower", "ambience", layer) end)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        cl_SequencePool pool;
        // The curtain goes black at once, then "hold" waits 0.2 seconds, about 12 frames, with
        // "watch" started beside it. The end of "hold" starts the outputs of the case and after
        // them "leave". That order matters: the additions must have begun when the script builds
        // the next scene.
        const std::unique_ptr<cl_SequenceAsset> cutscene = ReadSequence(
            pool, std::string("<asset id='cutscene'><action id='dark' type='FadeToBlackAction' duration='0'/>"
                              "<action id='hold' type='WaitAction' duration='0.2'/>"
                              "<action id='watch' type='WaitAction' duration='5'/>"
                              "<action id='listen' type='WaitAction' duration='5'/>"
                              "<action id='look' type='WaitAction' duration='5'/>"
                              "<action id='leave' type='ScriptAction'>") +
                      c.beforeLeaving +
                      R"( sendcmd("scenemanager", "GoToScene", "scenes_yard"))"
                      "</action><tarqstructure start='dark'>"
                      "<trigger type='OnDone'><input actionid='dark'/><output listenerid='hold'/></trigger>"
                      "<trigger type='OnStart'><input actionid='hold'/><output listenerid='watch'/></trigger>"
                      "<trigger type='OnDone'><input actionid='hold'/>" +
                      c.alsoBegun + "<output listenerid='leave'/></trigger></tarqstructure></asset>");
        // Runs for a minute, far beyond the half second of the test, so if it is found stopped,
        // the scene change stopped it.
        const std::unique_ptr<cl_SequenceAsset> background =
            ReadSequence(pool, "<asset id='background'><action type='WaitAction' duration='60'/></asset>");
        cutscene->SetOwnerLogic(&world.assets.Logic("characters_hero"));
        cl_SequencePlayer& player = world.hub.GetSequencePlayer();
        player.PlaySequence(background.get(), 5, false);
        player.PlaySequence(cutscene.get(), cl_SequencePlayer::FOREGROUND, false);
        world.assets.Frames(30, 1.0f / 60.0f);

        EXPECT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
        EXPECT_FALSE(cutscene->IsStopped());
        // The waits last 5 seconds and only half a second has passed, so none may be done. In the
        // second case "listen" and "look" were not begun and must not count as done either.
        for (const char* waiting : {"watch", "listen", "look"})
            EXPECT_FALSE(cutscene->FindAction(waiting)->IsDone()) << waiting;
        EXPECT_FALSE(background->IsStopped());
        player.AbortAll();
    }
}

TEST_F(DemoSwitch, AChangeAskedForWhileASceneIsBuiltFollowsOnceItStands)
{
    // A script run while the study is built sends the hero on to the yard: a trigger loaded as triggered
    // (its activate script runs as the triggers load) or the study's init script (the last of the build).
    const char* const STUDY = "scenes_study";
    const char* const YARD = "scenes_yard";
    const struct
    {
        const char* name;
        bool initScript; // else from the trigger load
    } cases[] = {{"a trigger triggered at load", false}, {"the init script", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        // Called after Enter, as the hook must not act on the entering of the hall, and the scenes
        // read again here must not be the current one.
        AskWhileBuilt({{STUDY, YARD}}, c.initScript);
        world.scenes.RequestSceneChange(STUDY);
        // 2.5 seconds cover one closing and one opening of the curtain. The second change is made
        // behind the same black, so it adds no fades.
        world.assets.Frames(150, 1.0f / 60.0f);
        world.onCall = nullptr;

        EXPECT_EQ(world.scenes.GetCurrentSceneName(), YARD);
        EXPECT_EQ(world.assets.gameState.GetCurrentSceneId(), YARD) << "what a save keeps";
        // The study was built and left again within the change. A scene that lost its place as the
        // current one but kept its OGRE objects would be found here.
        EXPECT_EQ(world.scenes.FindScene(STUDY)->GetSceneManager(), nullptr) << "the study was left";
        EXPECT_TRUE(world.scenes.FindScene(STUDY)->GetBackdrops().empty()) << "and keeps nothing built";
        const cl_Scene& yard = *world.scenes.FindScene(YARD);
        EXPECT_NE(yard.GetSceneManager(), nullptr) << "the yard stands";
        ASSERT_NE(yard.GetActiveBackdrop(), nullptr);
        // The yard's own camera shows that the study's build, going on after the request, has not
        // put its backdrop in the place of the yard's.
        EXPECT_EQ(yard.GetActiveBackdrop()->GetCameraName(), "cam_yard") << "on its own backdrop";
        EXPECT_TRUE(world.scenes.IsIdle());
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
}

TEST_F(DemoSwitch, AChangeAskedForWhileTheSceneIsRebuiltBehindTheCurtainFollowsOnceItStands)
{
    // The curtain is black, so the change would be made at once, in the middle of the rebuild.
    const char* const HALL = "scenes_tower";
    const char* const YARD = "scenes_yard";
    const struct
    {
        const char* name;
        bool initScript; // else from the trigger load
    } cases[] = {{"a trigger triggered at load", false}, {"the init script", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(HALL);
        // The curtain is made black before the hall is read again, since with a clear curtain the
        // request would wait for a fade and miss the rebuild.
        world.scenes.GetCurtain()->FadeToBlack(0.0f);
        // Its data read again: the init script runs as the hall is rebuilt.
        AskWhileBuilt({{HALL, YARD}}, c.initScript);
        // In the trigger variant the hook is set after the scene has been read, so the rebuild by
        // reading did not meet it. Another quality level makes a second rebuild. The expression
        // always gives a different level: 0 becomes 2, and anything else becomes 0.
        if (!c.initScript)
            world.scenes.SetQualityLevel(world.scenes.GetQualityLevel() == 0 ? 2 : 0);
        world.onCall = nullptr;
        world.assets.Frames(150, 1.0f / 60.0f);

        EXPECT_EQ(world.scenes.GetCurrentSceneName(), YARD);
        EXPECT_EQ(world.scenes.FindScene(HALL)->GetSceneManager(), nullptr) << "the hall was left";
        EXPECT_TRUE(world.scenes.FindScene(HALL)->GetBackdrops().empty()) << "and keeps nothing built";
        const cl_Scene& yard = *world.scenes.FindScene(YARD);
        ASSERT_NE(yard.GetActiveBackdrop(), nullptr);
        EXPECT_EQ(yard.GetActiveBackdrop()->GetCameraName(), "cam_yard") << "on its own backdrop";
        EXPECT_TRUE(world.scenes.IsIdle());
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
}

TEST_F(DemoSwitch, AChangeAskedForAsTheSceneIsLeftFollowsOnceTheNextStands)
{
    // The hall's exit script sends the hero on to the yard while the curtain is black for the study.
    const char* const HALL = "scenes_tower";
    const char* const STUDY = "scenes_study";
    const char* const YARD = "scenes_yard";
    // Works on a copy with the old exit script replaced, so that the hall's leaving does one
    // thing: ask for the yard. It is read before the hall is entered, so that the hall runs with
    // the new script.
    TiXmlElement definition(world.scenes.FindScene(HALL)->GetDefinition());
    if (TiXmlElement* old = definition.FirstChildElement("exitscript"))
        definition.RemoveChild(old);
    TiXmlElement script("exitscript");
    script.InsertEndChild(TiXmlText(R"(sendcmd("scenemanager", "GoToScene", "scenes_yard"))"));
    definition.InsertEndChild(script);
    world.scenes.ParseElement(&definition, "CHAPTERDATA", false);
    Enter(HALL);
    world.assets.log.Clear();
    world.scenes.RequestSceneChange(STUDY);
    world.assets.Frames(150, 1.0f / 60.0f);

    EXPECT_EQ(world.scenes.GetCurrentSceneName(), YARD);
    // One request on the way is no circle. The hall's script asks once, while the study is the
    // target, and the manager must not take this for two scenes that send the hero back and forth.
    EXPECT_FALSE(world.assets.log.Contains("ask for each other", cl_Logger::LEVEL_ERROR));
    for (const char* left : {HALL, STUDY})
    {
        EXPECT_EQ(world.scenes.FindScene(left)->GetSceneManager(), nullptr) << left << " was left";
        EXPECT_TRUE(world.scenes.FindScene(left)->GetBackdrops().empty()) << left << " keeps nothing built";
    }
    const cl_Scene& yard = *world.scenes.FindScene(YARD);
    ASSERT_NE(yard.GetActiveBackdrop(), nullptr);
    EXPECT_EQ(yard.GetActiveBackdrop()->GetCameraName(), "cam_yard") << "on its own backdrop";
    EXPECT_TRUE(world.scenes.IsIdle());
    EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
}

TEST_F(DemoSwitch, TwoScenesThatAskForEachOtherAsTheyAreBuiltAreNamedAndOneOfThemStands)
{
    // A data mistake: the study's build sends the hero to the yard, the yard's back to the study.
    const char* const STUDY = "scenes_study";
    const char* const YARD = "scenes_yard";
    const struct
    {
        const char* name;
        bool initScript; // else from the trigger load
    } cases[] = {{"triggers triggered at load", false}, {"the init scripts", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter();
        // The two entries form a circle: the study leads to the yard and the yard to the study.
        // The change has to be broken off somewhere, or building would never end.
        AskWhileBuilt({{STUDY, YARD}, {YARD, STUDY}}, c.initScript);
        world.assets.log.Clear();
        world.scenes.RequestSceneChange(STUDY);
        world.assets.Frames(150, 1.0f / 60.0f);
        world.onCall = nullptr;

        const std::string current = world.scenes.GetCurrentSceneName();
        // Either scene will do; what counts is that the manager, the game state and the built
        // scene agree on the same one, which the checks below compare with this name.
        EXPECT_TRUE(current == STUDY || current == YARD) << current;
        EXPECT_TRUE(world.assets.log.Contains("ask for each other", cl_Logger::LEVEL_ERROR));
        EXPECT_EQ(world.assets.gameState.GetCurrentSceneId(), current) << "what a save keeps";
        ASSERT_NE(world.scenes.FindScene(current), nullptr);
        EXPECT_NE(world.scenes.FindScene(current)->GetActiveBackdrop(), nullptr) << "the scene stands";
        EXPECT_TRUE(world.scenes.IsIdle()) << "the player may go on";
        EXPECT_TRUE(world.scenes.GetCurtain()->IsClear());
    }
}

// No frame runs after the switch is asked for, so the look at the keeper has to be set by the call
// itself, at the start of the turn.
TEST_F(DemoSwitch, TheCharacterHandingOverLooksAtTheOneTakingIt)
{
    Enter();
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    world.scenes.SwitchToCharacter("characters_keeper");
    EXPECT_EQ(hero.GetFocusTarget(), world.characters.GetCharacter("characters_keeper"));
    ASSERT_NE(hero.GetFocusControl(), nullptr);
    EXPECT_EQ(hero.GetFocusControl()->GetGlanceAmplitude(), 40.0f);
}

TEST_F(DemoSwitch, AScriptsBlackCurtainDuringTheTurnFinishesTheSwitchBehindIt)
{
    Enter();
    const cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    world.scenes.SwitchToCharacter("characters_keeper");
    // Makes sure that the manager waits for the hero's turn when the script's curtain comes. The
    // switch must then be finished behind the black, with the turn cut short and its end not
    // reported to the manager.
    ASSERT_EQ(hero.GetInitiator(), &world.scenes) << "the hero turns";
    world.assets.log.Clear();

    world.assets.script.ExecuteString(R"(sendcmd("scenemanager", "FadeToBlack", 0))");
    // The script never opens the curtain again, so the open picture expected below must come from
    // the switch.
    world.assets.Frames(200, 1.0f / 60.0f);

    EXPECT_EQ(Current(), "characters_keeper");
    EXPECT_EQ(hero.GetInitiator(), nullptr);
    EXPECT_FALSE(world.assets.log.Contains("OnDone received and don't know what to do!"));
    ExpectThePlayerFreeIn("scenes_tower");
}

TEST_F(DemoSwitch, ACutsceneThatHandsOverInTheDarkLeavesThePictureOpen)
{
    // The hand-over ends the cutscene, and with it the fade in that was to follow.
    for (const char* seconds : {"0", "1"})
    {
        SCOPED_TRACE(seconds);
        Enter();
        cl_SequencePool pool;
        // The actions follow one another: dark, hand-over, a pause of half a second, light. The
        // fade in stands after the hand-over, so when that ends the cutscene it is never reached,
        // and opening the curtain is left to the switch.
        const std::unique_ptr<cl_SequenceAsset> cutscene = ReadSequence(
            pool,
            std::string("<asset id='cutscene'><action id='dark' type='FadeToBlackAction' duration='") +
                seconds +
                "'/><action id='handover' type='ScriptAction'>"
                R"(sendcmd("game", "SetCurrentCharacter", "characters_keeper"))"
                "</action><action id='pause' type='WaitAction' duration='0.5'/>"
                "<action id='light' type='FadeFromBlackAction' duration='1'/><tarqstructure start='dark'>"
                "<trigger type='OnDone'><input actionid='dark'/><output listenerid='handover'/></trigger>"
                "<trigger type='OnDone'><input actionid='handover'/><output listenerid='pause'/></trigger>"
                "<trigger type='OnDone'><input actionid='pause'/><output listenerid='light'/></trigger>"
                "</tarqstructure></asset>");
        cutscene->SetOwnerLogic(&world.assets.Logic("characters_hero"));
        world.hub.GetSequencePlayer().PlaySequence(cutscene.get(), cl_SequencePlayer::FOREGROUND, false);
        // The 400 frames, about 6.7 seconds, are more than the whole chain would take: at most 1 +
        // 0.5 + 1 seconds for the fades and the pause.
        world.assets.Frames(400, 1.0f / 60.0f);

        EXPECT_EQ(Current(), "characters_keeper");
        ExpectThePlayerFreeIn("scenes_tower");
    }
}

TEST_F(DemoSwitch, AScriptsPositionForACharacterOutlastsTheScenesInBetween)
{
    const char* const HALL = "scenes_tower";
    Enter(HALL);
    cl_Character& keeper = *world.characters.GetCharacter("characters_keeper");
    // Names another place of the hall for the keeper, who is not the current character. The name
    // has to stay with him while the yard is loaded and the hall with its nodes is gone.
    keeper.SetCustomObjectPosition("positions_start_target");
    world.scenes.RequestSceneChange("scenes_yard");
    world.assets.Frames(130, 1.0f / 60.0f);
    ASSERT_EQ(world.scenes.GetCurrentSceneName(), "scenes_yard");
    world.scenes.RequestSceneChange(HALL);
    world.assets.Frames(130, 1.0f / 60.0f);
    ASSERT_EQ(world.scenes.GetCurrentSceneName(), HALL);
    EXPECT_EQ(keeper.GetLocationName(), "positions_start_target");
    // Compares the nodes themselves: after the return the name must lead to the node of the newly
    // built hall.
    EXPECT_EQ(world.scenes.GetLoadedScene()->ResolvePosition("characters_keeper"),
              world.SceneManager().getSceneNode("positions_start_target"));
}

TEST_F(DemoSwitch, ASubtitleStandsAboveItsSpeakerWhereverHeHasWalked)
{
    Enter();
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(hero.GetScreenPosition(x, y));
    // 100 units to the right, as far as the camera shows his head going.
    const auto screen = [this](const Ogre::Vector3& point)
    {
        Ogre::Vector2 projected;
        world.scenes.GetLoadedScene()->WorldToScreen(point, true, projected);
        return projected;
    };
    // 20 above the focus point, where the subtitle hangs.
    const Ogre::Vector3 head = hero.GetFocusNode()->_getDerivedPosition() + Ogre::Vector3(0, 20, 0);
    // The expected shift is worked out from the scene's own projection and not written down as a
    // number, so the test holds for whatever camera the hall has.
    const float walked = screen(head + Ogre::Vector3(100, 0, 0)).x - screen(head).x;
    // Guards the comparison below. With a tolerance of 0.02, a shift close to zero would let a
    // subtitle pass that did not move at all.
    ASSERT_GT(walked, 0.1f);
    // Moves the node directly and runs no frame, so the subtitle's place must be worked out from
    // the present position when it is asked for.
    hero.GetSceneNode()->translate(100, 0, 0);
    float movedX = 0.0f;
    float movedY = 0.0f;
    ASSERT_TRUE(hero.GetScreenPosition(movedX, movedY));
    EXPECT_NEAR(movedX - x, walked, 0.02f);
    EXPECT_NEAR(movedY, y, 0.01f);
}

TEST_F(DemoSwitch, TheQualityLevelDecidesWhatTheYardShowsAlsoWhenItIsReadAgain)
{
    TiXmlDocument scenesFile;
    ASSERT_TRUE(LoadXmlFile(scenesFile, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/scenes.tdf"));
    const TiXmlElement* yard = scenesFile.RootElement()->FirstChildElement("scene");
    // Stops at the yard's element or at null after the last scene; the check below catches the
    // second. The element belongs to the document, which therefore stays alive for the whole test.
    while (yard && AttributeOrEmpty(*yard, "assetref") != "scenes_yard")
        yard = yard->NextSiblingElement("scene");
    ASSERT_TRUE(yard);
    // The yard's spot light shines from "mid" on.
    const struct
    {
        int level;
        bool spot;
        // Chosen from the other side of the light's limit, so the spot must turn to its opposite:
        // from 0 to 2 it appears, from 1 or 2 to 0 it goes.
        int otherLevel;
    } cases[] = {{0, false, 2}, {1, true, 0}, {2, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        world.scenes.SetQualityLevel(c.level);
        Enter("scenes_yard");
        EXPECT_EQ(world.SceneManager().hasLight("yard_spot"), c.spot) << "entered";
        // Reads the current scene again at the same level. The build that follows has to apply the
        // level once more and not simply show what the data hold.
        world.scenes.ParseElement(yard, "CHAPTERDATA", false);
        EXPECT_EQ(world.SceneManager().hasLight("yard_spot"), c.spot) << "read again";
        world.scenes.SetQualityLevel(c.otherLevel);
        EXPECT_EQ(world.SceneManager().hasLight("yard_spot"), !c.spot) << "another level";
    }
}

// Counts its looks at the loaded scene, and those that found it half built.
class LookingTrigger : public cl_Trigger
{
public:
    // Runs with the trigger updates, also those that fall into a build. A serial of 0 marks a
    // scene whose build is not finished, and a moment without manager or scene counts as a look
    // but not as half built.
    void Update(float) override
    {
        const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
        const cl_Scene* scene = scenes ? scenes->GetLoadedScene() : nullptr;
        ++looks;
        if (scene && scene->GetSerial() == 0)
            ++halfBuilt;
    }
    int looks = 0;
    int halfBuilt = 0;
};

TEST_F(DemoSwitch, NoTriggerLooksAtASceneWhileItIsBuiltOrRebuiltInPlace)
{
    // The build lets the game time run zero steps: a trigger's script would find the scene's nodes,
    // patches and effects missing.
    const struct
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"entered", [this] { Enter("scenes_yard"); }},
        {"another quality level",
         [this] { world.scenes.SetQualityLevel(world.scenes.GetQualityLevel() == 0 ? 2 : 0); }},
        {"its data read again",
         [this]
         {
             // A copy, since the scene that owns the definition is the one rebuilt from it.
             TiXmlElement definition(world.scenes.GetLoadedScene()->GetDefinition());
             world.scenes.ParseElement(&definition, "CHAPTERDATA", false);
         }},
    };
    Enter();
    auto owned = std::make_unique<LookingTrigger>();
    // Taken before the ownership moves to the trigger manager. The object itself stays where it
    // is, so the reference remains good for reading the counters.
    LookingTrigger& trigger = *owned;
    world.triggers.AddTrigger("looking", std::move(owned));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        trigger.looks = trigger.halfBuilt = 0;
        c.change();
        // At least one frame after the change, so that there is something to count. Without a
        // look, the zero in halfBuilt would prove nothing, which is why the looks are checked too.
        world.assets.Frames(1, 1.0f / 60.0f);
        EXPECT_GT(trigger.looks, 0) << "it looks once the scene stands";
        EXPECT_EQ(trigger.halfBuilt, 0);
    }
}

TEST_F(DemoSwitch, ALoadedGamesCharactersStandWhereItWasSavedAndANewGamesAtTheScenesPositions)
{
    const char* const HALL = "scenes_tower";
    Enter(HALL);
    cl_Character& hero = *world.characters.GetCharacter("characters_hero");
    cl_Character& keeper = *world.characters.GetCharacter("characters_keeper");
    const auto at = [this](const char* node)
    { return world.SceneManager().getSceneNode(node)->_getDerivedPosition(); };
    // Both have walked away from their places, and a script named another position for the hero.
    hero.GetSceneNode()->translate(150, 0, -70);
    keeper.GetSceneNode()->translate(-40, 0, 30);
    hero.SetCustomObjectPosition("positions_keeper_target");
    // Copies, as the nodes are moved again when the states are loaded.
    const Ogre::Vector3 heroSaved = hero.GetSceneNode()->_getDerivedPosition();
    const Ogre::Vector3 keeperSaved = keeper.GetSceneNode()->_getDerivedPosition();
    world.assets.gameState.NotifySaving();
    const std::string saved = world.assets.SaveGameState();

    // Each state put in place as a load or a new game does, then its scene entered without events.
    const struct
    {
        const char* name;
        std::string state;
        Ogre::Vector3 hero;
        Ogre::Vector3 keeper;
        // The position name is kept apart from the place: in the saved game the hero carries the
        // name of the script's position and yet stands at the saved spot.
        const char* heroPosition;
    } cases[] = {
        {"the saved game", saved, heroSaved, keeperSaved, "positions_keeper_target"},
        {"a new game after it", DemoNewGameState(), at("positions_start"), at("positions_keeper"),
         "positions_start"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.assets.LoadGameState(c.state));
        world.scenes.SwitchScene(HALL, "default", false, false);
        // Checked without a frame in between, so the characters have to stand right when the
        // switch returns.
        EXPECT_TRUE(hero.GetSceneNode()->_getDerivedPosition().positionEquals(c.hero, 0.01f))
            << hero.GetSceneNode()->_getDerivedPosition();
        EXPECT_TRUE(keeper.GetSceneNode()->_getDerivedPosition().positionEquals(c.keeper, 0.01f))
            << keeper.GetSceneNode()->_getDerivedPosition();
        EXPECT_EQ(hero.GetLocationName(), c.heroPosition);
    }

    // Only the scene a load enters: the keeper is back at his place when the hall is entered again.
    ASSERT_TRUE(world.assets.LoadGameState(saved));
    world.scenes.SwitchScene(HALL, "default", false, false);
    // Leaves the hall and comes back. The saved places hold for the first entry after a load, so
    // on the second one the keeper is put at the hall's position for him and not at the saved
    // spot.
    world.scenes.SwitchScene("scenes_yard", "default", true, true);
    world.scenes.SwitchScene(HALL, "default", true, true);
    EXPECT_TRUE(keeper.GetSceneNode()->_getDerivedPosition().positionEquals(at("positions_keeper"), 0.01f))
        << keeper.GetSceneNode()->_getDerivedPosition();
}

TEST(SceneManager, ASceneChangeIsPendingOnlyForAKnownScene)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    cl_SceneManager scenes(world.script);
    scenes.CreateCurtain(nullptr, nullptr);
    ParseScenes(scenes, {"scenes_tower"});
    const struct
    {
        const char* target;
        bool pending;
    } cases[] = {{"scenes_tower", true}, {"scenes_nowhere", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        // Undoes the round before: nothing pending, the curtain clear at once, and the exit armed
        // so that its disarming can be seen. Without this the second case would find the first
        // one's closing curtain.
        scenes.SetChangePending(false);
        scenes.GetCurtain()->FadeFromBlack(0.0f);
        scenes.SetExitArmed(true);

        scenes.RequestSceneChange(c.target);
        // The exit is disarmed and the target kept for the unknown scene as well. Only what would
        // make the player wait, the pending flag and the closing curtain, depends on the scene
        // being known.
        EXPECT_FALSE(scenes.IsExitArmed());
        EXPECT_EQ(scenes.GetTargetScene(), c.target);
        EXPECT_EQ(scenes.IsChangePending(), c.pending);
        EXPECT_EQ(scenes.GetCurtain()->IsFading(), c.pending) << "the curtain closes for the change";
        EXPECT_EQ(scenes.IsBusy(), c.pending);
    }
}

TEST(SceneManager, UnloadingDeletesTheLoadedScene)
{
    AssetWorld world;
    cl_SceneManager scenes(world.script);
    scenes.SetLoadedScene(MakeScene());
    ASSERT_NE(scenes.GetLoadedScene(), nullptr);
    EXPECT_FALSE(scenes.GetLoadedScene()->HasBackdrop()) << "no backdrop is active yet";
    scenes.UnloadScene();
    EXPECT_EQ(scenes.GetLoadedScene(), nullptr);
}
} // namespace

TEST(SceneManager, TheCameraShotOfASaveIsShownAtTheNextSceneStart)
{
    AssetWorld world;
    cl_SceneManager scenes(world.script);
    cl_Camera camera(world.script);
    const struct
    {
        const char* attribute;
        const char* shot;
    } cases[] = {{"shot", "door"}, {"ShotActivator", "hall_follow"}, {"ShotGenerator", "hall_follow"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // Emptied so that a shot found afterwards was set by this load; two cases expect the same
        // name, and the second could otherwise pass on the first one's value.
        camera.SetPendingShotName("");
        ASSERT_TRUE(world.LoadGameState(std::string("<gamestate><scenemanager><camera ") + c.attribute +
                                        "='" + c.shot + "'/></scenemanager></gamestate>"));
        EXPECT_EQ(camera.GetPendingShotName(), c.shot);
    }
    const std::string saved = world.SaveGameState();
    // Needed before the next check: if the element were absent, both searches there would give
    // npos and be equal.
    EXPECT_NE(saved.find("<scenemanager>"), std::string::npos) << saved;
    // The first and the last place found are the same only if the element occurs once. Three
    // states have been loaded by now, so an element added at each save or load would show here.
    EXPECT_EQ(saved.find("<scenemanager>"), saved.rfind("<scenemanager>")) << "one element, replaced";
}
