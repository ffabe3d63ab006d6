/*
 * Runs cl_Character through walks, turns, animations, glances, focus, placement and saving in
 * headless OGRE worlds, and checks what an action's initiator is told, where the body ends up and
 * what is logged. A typical test gives an order with a RecordingInitiator, steps the world by
 * fixed frames until two calls have been noted, then compares calls, activity and position. The
 * fixtures share that pattern and differ in the body: a plain walker with a few controls built
 * from XML text, or the demo's hero from his data. An initiator has to outlive its action, because
 * the character calls it from later frames, from the next order, on leaving the scene and on being
 * deleted. Many table tests therefore finish or abort a case's action inside the loop body and
 * build a new character for the next case.
 */
#include "graphics/characters/cl_Character.h"

#include "assets/ISyncedActionInitiator.h"
#include "common/StringHelpers.h"
#include "common/XmlHelpers.h"
#include "common/XmlParse.h"
#include "common/cl_LuaScriptSystem.h"
#include "graphics/characters/cl_CharacterLoader.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FaceControl.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_MovementControl.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "graphics/controls/cl_TurnControl.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/puppets/PuppetPose.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "platform/GameRand.h"
#include "support/Calls.h"
#include "support/HeadlessOgre.h"
#include "support/HeadlessTextures.h"
#include "support/LogCapture.h"
#include "support/SceneDefinition.h"
#include "support/SceneWorld.h"
#include "support/WalkWorld.h"

#include <OgreCamera.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Ogre::Vector3;

// One step of simulated time, so frame counts below read as seconds: 30 frames are 1 s, 600 frames
// 20 s. No wall clock is involved, so a test's timing does not depend on the machine.
const float FRAME = 1.0f / 30.0f;

// The walker's controls as a character file gives them: a walk turn of no clip straight ahead (a morph),
// and one of a clip to the right.
const char* const CONTROLS = R"(<controls><movectrl name="move"/><turnctrl name="turn">
    <turn type="walk" angle="0" finalFeetPos="0.5"/>
    <turn type="walk" angle="90" anim="skeletal/turn/walk/90"/>
    <turn type="walk" angle="360" finalFeetPos="0.5"/></turnctrl></controls>)";

// Notes what it is told, in order: "started", "done <result>".
class RecordingInitiator final : public ISyncedActionInitiator
{
public:
    // The name is what the character's log lines quote, so tests with two orders give them
    // different names. expectsReplacement changes how an abort by the next order is logged, as
    // information instead of a warning; the result told stays the same.
    explicit RecordingInitiator(const std::string& name = "walk", bool expectsReplacement = false)
        : m_name(name), m_expectsReplacement(expectsReplacement)
    {
    }

    // The results seen in these tests: 0 for an action that ended well, 1 for one cut off by a new
    // action, by leaving the scene or by deletion, 2 for one that failed, and 3 for a body action
    // ended by AbortAll or StopAnimation.
    void OnDone(int result) override { calls.push_back("done " + std::to_string(result)); }
    void OnStarted() override { calls.push_back("started"); }
    void TimeOut(float) override {}
    std::string GetName() const override { return m_name; }
    bool ExpectsReplacement() const override { return m_expectsReplacement; }

    // An action that has run its course leaves exactly two entries, the start and the result. The
    // UntilDone helpers wait for that size, and a third entry would show that an initiator was
    // told twice.
    Calls calls;

private:
    std::string m_name;
    bool m_expectsReplacement;
};

// The walker as the character "hero" with its controls, on the test ground, which is narrow as a room.
class Walk : public testing::Test
{
protected:
    // The first walker is built here, so a test without a table can use m_hero at once. Tests with
    // a table call Build again for each case, to start from an unmoved character with no action.
    Walk() { Build(); }
    void Build()
    {
        // The new character is made before the assignment deletes the old one. Deleting a
        // character that still has an action calls that action's initiator, so a loop must not
        // leave one running whose initiator has already gone out of scope.
        m_hero = m_world.MakeCharacter(CONTROLS);
        m_hero->ApplySceneMovementSettings(ENVIRONMENT_NARROW, 1.0f);
    }
    // Frames until the initiator is told its result (at most 20 s); the number run.
    int UntilDone(const RecordingInitiator& initiator)
    {
        // Running out of frames is no failure by itself: the helper just returns. The caller has
        // to compare the calls afterwards, or a walk that never ends would go unnoticed.
        return m_world.Frames(600, FRAME, [&initiator] { return initiator.calls.size() == 2; });
    }
    // The derived position is the one in the world, with the parents' transforms applied, so it
    // can be compared with targets and navigation mesh points directly.
    Vector3 Position() const { return m_hero->GetSceneNode()->_getDerivedPosition(); }

    // Members are destroyed in reverse order: the character goes first, while the world and its
    // scene manager still exist, and the log capture goes last, after everything that may still
    // write to it.
    LogCapture m_log;
    WalkWorld m_world;
    std::unique_ptr<cl_Character> m_hero;
};

// The walker starts at the origin facing +z, so (0, 0, 200) needs the turn without a clip and
// (-200, 0, 0), on his right, the 90 degree clip. Both cases must pass through the same states and
// tell the initiator the same two things.
TEST_F(Walk, TheCharacterTurnsWalksAndArrivesOnce)
{
    struct Case
    {
        const char* name;
        Vector3 target;
    } cases[] = {{"straight ahead", Vector3(0, 0, 200)}, {"to the right", Vector3(-200, 0, 0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        RecordingInitiator initiator;
        m_hero->MoveAlongPath(c.target, &initiator);
        // Checked before a frame has run: the order itself has to set the activity, so that code
        // asking right after the call already sees a busy character.
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_TURNING_BEFORE_WALK);
        m_world.Frames(1, FRAME);
        EXPECT_EQ(initiator.calls, Calls{"started"}) << "the turn has begun";
        UntilDone(initiator);
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"}));
        // Within the arrival radius of the path's end, the walker as far beside the path as its steering let
        // it.
        EXPECT_LT(Position().distance(c.target), 60.0f) << Position();
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        // A further second in the idle state, long enough for a leftover end of the turn or walk
        // to report a second result.
        m_world.Frames(30, FRAME);
        EXPECT_EQ(initiator.calls.size(), 2u) << "told once";
        EXPECT_TRUE(m_log.Contains("'hero' finished action 'walk'!",
                                   cl_Logger::TOPIC_CHARACTER | cl_Logger::LEVEL_INFO));
    }
}

// Each of these orders has to be settled inside the call, because a script waiting for the result
// may get no later signal. A target that is too near counts as reached and gives 0; a missing
// navigation mesh or an unusable control gives 2.
TEST_F(Walk, WhatTheWalkCannotDoEndsItAtOnce)
{
    struct Case
    {
        const char* name;
        Vector3 target;
        // Runs after Build and before the order, and takes away what the case is about from a
        // walker that is otherwise able to walk.
        std::function<void(cl_Character&)> arrange;
        const char* result;
    } cases[] = {
        {"closer than the minimum walk distance", Vector3(0, 0, 49), [](cl_Character&) {}, "done 0"},
        {"no navigation mesh", Vector3(0, 0, 200), [](cl_Character& hero) { hero.SetNavmesh(nullptr); },
         "done 2"},
        {"the movement control disabled", Vector3(0, 0, 200),
         [](cl_Character& hero) { hero.GetPuppet()->GetControl("move")->SetEnabled(false); }, "done 2"},
        {"no turn control", Vector3(0, 0, 200), [](cl_Character& hero) { hero.SetTurnControl(nullptr); },
         "done 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        c.arrange(*m_hero);
        RecordingInitiator initiator;
        m_hero->MoveAlongPath(c.target, &initiator);
        // No frame has run yet, so both calls must have come from within MoveAlongPath. The
        // initiator hears "started" even when the action fails, which keeps the two calls paired.
        EXPECT_EQ(initiator.calls, (Calls{"started", c.result}));
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        // Ten frames more show that a refused order leaves no turn or movement behind that would
        // carry him off later.
        m_world.Frames(10, FRAME);
        EXPECT_LT(Position().length(), 0.01f) << "no step taken";
    }
}

TEST_F(Walk, APointBesideTheGroundIsWalkedToWhereTheGroundEnds)
{
    const Vector3 beside(800, 0, 0);
    // The expected end is asked of the navigation mesh itself: a ray straight down from a point
    // outside the ground gives the point where the ground ends. The test then holds without
    // writing down the exact border.
    const Vector3 end = m_world.Ground().RayHitTriangle(beside, Vector3::NEGATIVE_UNIT_Y).point;
    // Guards the premise. If the point at x 800 lay on the ground, the hit would be there too and
    // the test would only show an ordinary walk.
    ASSERT_LT(end.x, 500.0f);
    RecordingInitiator initiator;
    m_hero->MoveAlongPath(beside, &initiator);
    UntilDone(initiator);
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"}));
    EXPECT_LT(Position().distance(end), 37.5f) << Position() << " short of " << end;
}

// Ordering a second walk in the middle of the first checks the handover: the first initiator gets
// its result within the second call, and the second walk then runs to its own end undisturbed.
TEST_F(Walk, ANewWalkEndsTheOldOne)
{
    RecordingInitiator first("first");
    RecordingInitiator second("second");
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &first);
    m_world.Frames(30, FRAME);
    m_log.Clear();
    m_hero->MoveAlongPath(Vector3(300, 0, 300), &second);
    EXPECT_EQ(first.calls, (Calls{"started", "done 1"}));
    // The two index accesses that follow would read past the end of the list if the order logged
    // less, so this has to stop the test and not merely note a failure.
    ASSERT_GE(m_log.Lines().size(), 2u);
    EXPECT_NE(m_log.Lines()[0].text.find("'hero' received new action 'second'!"), std::string::npos);
    EXPECT_NE(m_log.Lines()[1].text.find("'hero' aborted processing of action 'first'!"), std::string::npos);
    UntilDone(second);
    EXPECT_EQ(second.calls, (Calls{"started", "done 0"}));
    EXPECT_LT(Position().distance(Vector3(300, 0, 300)), 60.0f) << Position();
    // Asked again after the second walk is over: its end must not be reported to the initiator it
    // replaced.
    EXPECT_EQ(first.calls.size(), 2u);
}

// Both cases cut off the same walk in the same way and differ in ExpectsReplacement alone. The
// result told must be 1 in both; the wording and the level of the log line follow the initiator's
// answer.
TEST_F(Walk, AnAbortItsInitiatorExpectsIsInformationAnyOtherAWarning)
{
    struct Case
    {
        const char* name;
        bool expected;
        const char* line;
        int level;
    } cases[] = {
        {"the player's walk given up for his next click", true,
         "'hero' gave up action 'first' for the next one.",
         cl_Logger::TOPIC_CHARACTER | cl_Logger::LEVEL_INFO},
        {"a sequence's walk cut off", false, "'hero' aborted processing of action 'first'!",
         cl_Logger::TOPIC_CHARACTER | cl_Logger::LEVEL_WARNING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        RecordingInitiator first("first", c.expected);
        RecordingInitiator second("second");
        m_hero->MoveAlongPath(Vector3(0, 0, 400), &first);
        m_world.Frames(10, FRAME);
        // Dropping earlier lines lets the warning count below stand for the replacement alone.
        m_log.Clear();
        m_hero->MoveAlongPath(Vector3(300, 0, 300), &second);
        EXPECT_EQ(first.calls, (Calls{"started", "done 1"})) << "told the same either way";
        EXPECT_TRUE(m_log.Contains(c.line, c.level));
        // Counting catches what searching for the line would miss: an expected replacement must
        // log no warning at all, and an unexpected one exactly one.
        EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), c.expected ? 0u : 1u);
        // Ended while its initiator lives.
        m_hero->AbortAll();
    }
}

// A new target nearly straight ahead must not stop a walker to turn him. Seen from the origin,
// (20, 0, 450) lies about 2.5 degrees off the +z line he walks on, since 20 / 450 is about 0.044.
TEST_F(Walk, AWalkTheSameWayGoesOnWithoutATurn)
{
    RecordingInitiator first("first");
    RecordingInitiator second("second");
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &first);
    // The number of frames the first turn takes is not fixed here, so the loop waits for the
    // walking state; five more frames then have him well under way when the second order comes.
    m_world.Frames(30, FRAME,
                   [this] { return m_hero->GetActivity() == cl_Character::ACTIVITY_WALKING_PATH; });
    m_world.Frames(5, FRAME);
    m_hero->MoveAlongPath(Vector3(20, 0, 450), &second);
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_WALKING_PATH);
    // Without a pending turn the second order has gone straight into the walking state. The
    // activity alone would not show a turn that had been queued beside it.
    EXPECT_FALSE(m_hero->GetTurnControl()->IsTurnPending());
    m_world.Frames(1, FRAME);
    EXPECT_TRUE(m_hero->GetMovementControl()->IsActive()) << "it never stopped";
    UntilDone(second);
    EXPECT_EQ(second.calls, (Calls{"started", "done 0"}));
}

// Taking the character out of the scene has to end his action at once, because he is not updated
// there and no later frame could do it. The movement control must stop too, or it would still be
// active when he returns.
TEST_F(Walk, LeavingTheSceneEndsTheWalk)
{
    RecordingInitiator initiator;
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &initiator);
    m_world.Frames(30, FRAME);
    m_hero->SetActive(false);
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 1"}));
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE);
    EXPECT_FALSE(m_hero->GetMovementControl()->IsActive());

    // An inactive character's action is logged, ends, and leaves it inactive.
    RecordingInitiator late;
    m_log.Clear();
    m_hero->MoveAlongPath(Vector3(0, 0, 200), &late);
    EXPECT_TRUE(m_log.Contains("Inactive character 'hero' can't perform actions!",
                               cl_Logger::TOPIC_CHARACTER | cl_Logger::LEVEL_ERROR));
    // Without a mesh the order has a second reason to fail. This path must also leave the activity
    // at inactive and not set it to idle as a failed order does for a character in the scene.
    m_hero->SetNavmesh(nullptr);
    m_hero->MoveAlongPath(Vector3(0, 0, 200), &late);
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE);
    // Coming back leads to idle, not to the walk he was on when he left: the ended action is not
    // resumed.
    m_hero->SetActive(true);
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
}

// After a walk the character has a last known place on the ground. A placement must override it,
// both directly and after leaving and re-entering the scene, or the next walk would begin from a
// stale or corrected point.
TEST_F(Walk, APlacementBesideTheGroundAfterAWalkStartsTheNextWalkThere)
{
    struct Case
    {
        const char* name;
        bool leaves; // the scene between the walk and the placement
    } cases[] = {{"placed and sent at once", false}, {"placed as he comes back into the scene", true}};
    // The ground ends below x 500 on this side, as the test of a walk to a point beside the ground
    // asserts, so x 600 is clearly off it.
    const Vector3 beside(600, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        RecordingInitiator first("first");
        m_hero->MoveAlongPath(Vector3(0, 0, 300), &first);
        UntilDone(first);
        ASSERT_EQ(first.calls, (Calls{"started", "done 0"}));
        if (c.leaves)
        {
            m_hero->SetActive(false);
            m_hero->SetActive(true);
        }
        m_hero->SetLocation(st_ObjectPlacement{m_world.GameRoot(), beside});
        RecordingInitiator second("second");
        m_hero->MoveAlongPath(Vector3(0, 0, 0), &second);
        // One frame is enough to tell the two starts apart: from his placement he is still near x
        // 600, while a start on the ground's border would already have him below 500.
        m_world.Frames(1, FRAME);
        // He walks onto the ground from where he was put, not from its border.
        EXPECT_GT(Position().x, 580.0f) << Position();
        UntilDone(second);
        EXPECT_EQ(second.calls, (Calls{"started", "done 0"}));
    }
}

// The scene gives its environment as a plain number: 0, 1 and 2 become tight, narrow and open, and
// 7 falls back to open. For running, 0 forbids it while 0.5, 1 and -1 allow it.
TEST_F(Walk, TheScenesEnvironmentReachesTheControls)
{
    struct Case
    {
        int type;
        float running;
        EnvironmentType environment;
        bool runAllowed;
    } cases[] = {{0, 1.0f, ENVIRONMENT_TIGHT, true},
                 {1, 0.0f, ENVIRONMENT_NARROW, false},
                 {2, 0.5f, ENVIRONMENT_OPEN, true},
                 {7, -1.0f, ENVIRONMENT_OPEN, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The same walker takes all cases in turn. Each call replaces the earlier settings in both
        // controls, so no case depends on the one before.
        m_hero->ApplySceneMovementSettings(c.type, c.running);
        EXPECT_EQ(m_hero->GetTurnControl()->GetEnvironmentType(), c.environment);
        EXPECT_EQ(m_hero->GetMovementControl()->GetEnvironmentType(), c.environment);
        EXPECT_EQ(m_hero->GetMovementControl()->IsRunAllowed(), c.runAllowed);
    }
}

// The initiator is still alive when the character is deleted and must be told that the walk is
// over; otherwise whatever waits for it would wait for a character that no longer exists.
TEST_F(Walk, ADeletedCharacterEndsItsWalk)
{
    RecordingInitiator initiator;
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &initiator);
    m_hero.reset();
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 1"}));
}

// The demo's hero as the chapter's characters.tdf describes him (model, controls, walking distances), laid
// out by the build, on the test ground in a narrow place like the tower hall.
class DemoHero : public testing::Test
{
protected:
    // The ASSERT macros return from the function they stand in, which a constructor does not
    // permit, so loading is done here. A failed load then ends the test before its body uses a
    // half-built hero.
    void SetUp() override
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // The location has to be registered before the group is initialised, because initialising
        // is when OGRE parses the material scripts it finds there. The in-memory textures exist by
        // then, as members are constructed before SetUp runs.
        groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/chapter1", "FileSystem", "CHAPTERDATA");
        groups.initialiseResourceGroup("CHAPTERDATA");
        ASSERT_TRUE(LoadXmlFile(m_characters, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/characters.tdf"));
        const TiXmlElement* element = m_characters.RootElement()->FirstChildElement("character");
        // The first character element is taken without a search; this makes sure it is the hero,
        // so a reordered data file stops the test here instead of testing somebody else.
        ASSERT_STREQ(element->Attribute("assetref"), "characters_hero");
        m_hero = std::make_unique<cl_Character>(m_world.SceneManager(), "characters_hero");
        ASSERT_TRUE(m_hero->GetPuppet()->FromXml(element->FirstChildElement("puppet")));
        ASSERT_TRUE(cl_CharacterLoader::Load(element, m_hero.get()));
        m_hero->SetLocation(st_ObjectPlacement{m_world.GameRoot()});
        m_hero->SetNavmesh(&m_world.Ground());
        m_hero->ApplySceneMovementSettings(ENVIRONMENT_NARROW, 1.0f);
        // Activated last, once body, controls, placement, mesh and environment are in place, so he
        // never has an active frame without them.
        m_hero->SetActive(true);
    }
    // Deletes the hero before the fixture's members go, while the world, the textures and the
    // characters document are still there.
    void TearDown() override { m_hero.reset(); }
    Vector3 Position() const { return m_hero->GetSceneNode()->_getDerivedPosition(); }

    LogCapture m_log;
    WalkWorld m_world;
    // The chapter's materials name textures, which headless OGRE makes in memory.
    HeadlessTextures m_textures;
    TiXmlDocument m_characters;
    std::unique_ptr<cl_Character> m_hero;
};

// One hero takes all four orders, so the final log counts cover every case. A case passes when he
// arrives and, where a clip is named, that clip was seen to carry weight at some time on the way.
TEST_F(DemoHero, WalksWhereHeIsSentAndTurnsToWalkThere)
{
    struct Case
    {
        const char* name;
        Vector3 target;
        const char* walkTurn; // the clip that turns him first; empty: a correction only
    } cases[] = {
        {"ahead", Vector3(10, 0, 200), ""},
        {"behind him", Vector3(0, 0, -300), "skeletal/turn/walk/180"},
        {"to his right", Vector3(-350, 0, 0), "skeletal/turn/walk/90"},
        {"to his left and back", Vector3(300, 0, -100), "skeletal/turn/walk/270"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Position and orientation are written to the node directly: he has to face +z at the
        // origin again, or "to his right" and "behind him" would mean other directions after the
        // first case.
        m_hero->GetSceneNode()->setPosition(Vector3::ZERO);
        m_hero->GetSceneNode()->setOrientation(Ogre::Quaternion::IDENTITY);
        RecordingInitiator initiator;
        m_hero->MoveAlongPath(c.target, &initiator);
        // True from the start when no clip is expected. The || below then never resolves the empty
        // path, whose result would be dereferenced.
        bool turned = !*c.walkTurn;
        m_world.Frames(600, FRAME,
                       [&]
                       {
                           // Latched frame by frame because the clip has weight only while he
                           // turns; once he has arrived there is nothing left of it to see.
                           turned =
                               turned || m_hero->GetPuppet()->ResolveAnimPath(c.walkTurn)->GetValue() > 0.0f;
                           return initiator.calls.size() == 2;
                       });
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"}));
        EXPECT_TRUE(turned);
        EXPECT_LT(Position().distance(c.target), 60.0f) << Position();
    }
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
}

TEST_F(DemoHero, QuickOrdersKeepHimOnTheGroundAndHeEndsWhereTheLastOneSentHim)
{
    // He stands near the ground's edge (z 500) facing it. His walk turns are wide arcs that start forward:
    // each order, a few frames after the one before, sends him another way and starts such a turn again.
    m_hero->GetSceneNode()->setPosition(Vector3(0, 0, 440));
    // The farthest he was seen past the square of 500 to each side. At x 503 the difference is 3;
    // inside the square it is negative and the maximum keeps the old value, so 0 means he never
    // left.
    float beyond = 0.0f;
    const auto watch = [&]
    {
        // Looked at between frames: his own frame brings back what the last one's clips carried too far.
        beyond = std::max({beyond, std::abs(Position().x) - 500.0f, std::abs(Position().z) - 500.0f});
        // False lets the frames run on: the watcher measures and never ends the loop by itself.
        return false;
    };
    // One initiator serves all the orders. It expects to be replaced, as a player's click does, so
    // the aborted orders are logged as information and the warning count at the end can be held to
    // 0.
    RecordingInitiator clicks("walk to the clicked point", true);
    for (const Vector3& target : {Vector3(-300, 0, 440), Vector3(300, 0, 420), Vector3(-200, 0, 470),
                                  Vector3(250, 0, 300), Vector3(-300, 0, 480), Vector3(100, 0, 460)})
    {
        m_hero->MoveAlongPath(target, &clicks);
        // Six frames are 0.2 s, long enough for a wide turn to begin and too short for it to
        // finish before the next order starts another.
        m_world.Frames(6, FRAME, watch);
    }
    const Vector3 last(-150, 0, 450);
    m_hero->MoveAlongPath(last, &clicks);
    // The watcher stands on the left of the || so that it is evaluated in each frame. With the
    // activity asked first, the frame that ends the loop would not be measured.
    m_world.Frames(600, FRAME,
                   [&] { return watch() || m_hero->GetActivity() == cl_Character::ACTIVITY_IDLE; });
    // The steps fade out.
    m_world.Frames(30, FRAME, watch);
    // A small overshoot is allowed because he is measured after the clips have moved him and
    // before his next frame corrects it.
    EXPECT_LT(beyond, 6.0f) << "he left the ground";
    // Within the stop distance of the last point.
    EXPECT_LT(Position().distance(last), 25.0f) << Position();
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 0u);
}

TEST_F(DemoHero, HisScratchWaitsUntilHisWalkIsOver)
{
    // Left alone he scratches his head every 6 s. Sent off just before the next one is due, he turns, walks
    // and arrives without scratching on the way: a scratch due during his turn does not take his body
    // before the walk can.
    m_world.Frames(static_cast<int>(5.5f / FRAME), FRAME);
    RecordingInitiator initiator;
    m_hero->MoveAlongPath(Vector3(0, 0, -300), &initiator);
    // The scratch clip's own weight is watched, which shows the clip taking effect on the body
    // whatever control has started it.
    const cl_PuppetAnimWeight* scratch = m_hero->GetPuppet()->ResolveAnimPath("skeletal/auto/scratch");
    ASSERT_NE(scratch, nullptr);
    float scratched = 0.0f;
    const int frames = m_world.Frames(600, FRAME,
                                      [&]
                                      {
                                          // The peak is kept, so a scratch that faded in and out
                                          // again during the walk still shows. Comparing it with
                                          // exactly 0 later allows no trace of the clip.
                                          scratched = std::max(scratched, scratch->GetValue());
                                          return initiator.calls.size() == 2;
                                      });
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"}));
    EXPECT_EQ(scratched, 0.0f);
    // The half turn and a walk of about 300 at 120 a second.
    EXPECT_LT(frames * FRAME, 5.0f);
}

// A visual state reaches the face through the face control. With that control gone the state can
// still be set, and the emotion it asks for is reported as an error in the log.
TEST_F(DemoHero, HisGladStateSmilesAndAFacelessCharacterLogsTheEmotionItCannotShow)
{
    m_hero->SetVisualState("glad");
    EXPECT_EQ(m_hero->GetFaceControl()->GetEmotion(), "glad");
    m_hero->SetFaceControl(nullptr);
    // Goes to another state in between, so that "glad" is a real change again when it is set
    // without a face control.
    m_hero->SetVisualState("default");
    m_hero->SetVisualState("glad");
    EXPECT_TRUE(m_log.Contains("The Emotion 'glad' could not be set because no FaceCtrl was found!",
                               cl_Logger::LEVEL_ERROR));
}

// Numbers from data files may parse to NaN or infinity. A NaN weight would spread through the
// blending of poses and an infinite fade would never finish, so both count as zero: no smile for
// the strength, the full smile at once for the fade.
TEST_F(DemoHero, AnEmotionsStrengthOrFadeThatIsNoFiniteNumberCountsAsZero)
{
    const struct
    {
        const char* strength;
        const char* fade;
        float smile; // the pose's weight a few frames on
    } cases[] = {
        {"nan", "0", 0.0f},
        {"1e39", "0", 0.0f}, // past a float's range
        {"1", "inf", 1.0f},  // no endless fade-in
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.strength) + " " + c.fade);
        TiXmlDocument document;
        // The case's texts are put into the XML as they are, so the conversion from text to number
        // is part of what is tested.
        ParseXml(document,
                 std::string(R"(<visualstates><visualstate name="beaming"><emo name="glad" strength=")") +
                     c.strength + "\" fade=\"" + c.fade + "\"/></visualstate></visualstates>",
                 "emotion");
        // Every case defines a state of the same name. Clearing first leaves "beaming" with this
        // case's values and no earlier definition beside them.
        m_hero->ClearVisualStates();
        cl_VisualStateHolder::LoadVisualStatesFromXml(document.RootElement(), *m_hero);
        m_hero->SetVisualState("beaming");
        m_world.Frames(5, FRAME);
        EXPECT_EQ(m_hero->GetFaceControl()->GetEmotion(), "glad");
        // The emotion is set in all three cases; what differs is the weight of its pose. With the
        // endless fade read as zero, five frames are enough to find the smile at its full 1.
        EXPECT_FLOAT_EQ(m_hero->GetPuppet()->GetPose("smile")->GetWeight(), c.smile);
    }
}

// The walker with a focus control, on the test ground. Its only head would be a root bone, which the
// control does without: its focus is never reached.
class Act : public testing::Test
{
public:
    Act() { Build(); }
    void Build()
    {
        // Inserts the focus control by replacing the closing tag, 11 characters long, with the
        // control followed by the same tag. The index found in one temporary copy fits the other,
        // as both hold the same text.
        m_hero = m_world.MakeCharacter(std::string(CONTROLS).replace(
            std::string(CONTROLS).find("</controls>"), 11,
            R"(<focusctrl name="focus"><headbone boneref="body"/></focusctrl></controls>)"));
        m_hero->ApplySceneMovementSettings(ENVIRONMENT_NARROW, 1.0f);
    }
    int UntilDone(const RecordingInitiator& initiator, int frames = 600)
    {
        return m_world.Frames(frames, FRAME, [&initiator] { return initiator.calls.size() == 2; });
    }
    Vector3 Position() const { return m_hero->GetSceneNode()->_getDerivedPosition(); }
    // A node of the game root at position facing direction.
    Ogre::SceneNode* Node(const std::string& name, const Vector3& position,
                          const Vector3& facing = Vector3::UNIT_Z)
    {
        // OGRE refuses a second node of the same name in a scene manager, so a name can be used
        // again only after its node has been destroyed.
        Ogre::SceneNode* node = m_world.GameRoot()->createChildSceneNode(name, position);
        // The last argument names +z as the side that is pointed along the direction. OGRE's
        // default is -z, which would leave a character placed on the node looking the wrong way.
        node->setDirection(facing, Ogre::Node::TS_PARENT, Vector3::UNIT_Z);
        return node;
    }
    LogCapture m_log;
    WalkWorld m_world;
    std::unique_ptr<cl_Character> m_hero;
};

// One table for the kinds of body action: each order sets its first activity at once, reports one
// result and leaves him idle. Failing orders show idle right after the call, because they are over
// before it returns.
TEST_F(Act, EachActionEndsOnceWithItsResult)
{
    struct Case
    {
        const char* name;
        // The fixture is passed in, so the lambdas need no capture and reach the character that
        // Build has made just before the start.
        std::function<void(Act&, RecordingInitiator&)> start;
        cl_Character::Activity first; // right after the call
        Calls calls;                  // in the end
        // The sign picks the comparison: 299 means at least 299 away, -20 at most 20 away. The
        // examine walk to z 400 with a reach of 100 stops 0.8 * 100 = 80 short, at about 320, and
        // so passes its 300.
        float moved;                  // at least this far from the origin; negative: at most -moved
    } cases[] = {
        {"an examine walk to a node within reach only turns",
         [](Act& t, RecordingInitiator& i)
         { t.m_hero->MoveTo(t.Node("n", Vector3(-100, 0, 0)), "", 200, &i); },
         cl_Character::ACTIVITY_TURNING_TO_POINT,
         {"started", "done 0"},
         -1.0f},
        {"an examine walk turns, walks and stops early at 0.8 of its reach",
         [](Act& t, RecordingInitiator& i)
         { t.m_hero->MoveTo(t.Node("n", Vector3(0, 0, 400)), "", 100, &i); },
         cl_Character::ACTIVITY_TURNING_BEFORE_OBJECT_WALK,
         {"started", "done 0"},
         300.0f},
        {"an examine walk to no node fails",
         [](Act& t, RecordingInitiator& i) { t.m_hero->MoveTo(nullptr, "", 100, &i); },
         cl_Character::ACTIVITY_IDLE,
         {"started", "done 2"},
         -1.0f},
        {"a walk onto a node takes its facing",
         [](Act& t, RecordingInitiator& i)
         { t.m_hero->TurnTo(t.Node("n", Vector3(0, 0, 300), Vector3::UNIT_X), 0.0f, 0.0f, &i); },
         cl_Character::ACTIVITY_TURNING_BEFORE_WALK,
         {"started", "done 0"},
         299.0f},
        {"a walk onto no node fails",
         [](Act& t, RecordingInitiator& i) { t.m_hero->TurnTo(nullptr, 0.0f, 0.0f, &i); },
         cl_Character::ACTIVITY_IDLE,
         {"started", "done 2"},
         -1.0f},
        {"a turn on the spot",
         [](Act& t, RecordingInitiator& i) { t.m_hero->TurnToDirection(Vector3(0, 0, -300), 5.0f, &i); },
         cl_Character::ACTIVITY_TURNING,
         {"started", "done 0"},
         -20.0f},
        {"a turn without turn control fails",
         [](Act& t, RecordingInitiator& i)
         {
             // Taken from this case's character alone; the next case builds another one with its
             // turn control in place.
             t.m_hero->SetTurnControl(nullptr);
             t.m_hero->TurnToDirection(Vector3(0, 0, -300), 5.0f, &i);
         },
         cl_Character::ACTIVITY_IDLE,
         {"started", "done 2"},
         -1.0f},
        {"an animation at an unknown position fails",
         [](Act& t, RecordingInitiator& i) {
             t.m_hero->PlayAnimation("skeletal/walk", "nowhere", Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                                     &i);
         },
         cl_Character::ACTIVITY_IDLE,
         {"started", "done 2"},
         -1.0f},
        {"a walk to the scene's location without spawn point fails",
         [](Act& t, RecordingInitiator& i) { t.m_hero->WalkToLocation("scenes_garden", "", &i); },
         cl_Character::ACTIVITY_IDLE,
         {"started", "done 2"},
         -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        // Some cases create a node "n" and others do not, so it is looked for before it is
        // destroyed. Left in place, it would keep the next case from creating its own.
        if (m_world.SceneManager().hasSceneNode("n"))
            m_world.SceneManager().destroySceneNode("n");
        RecordingInitiator initiator;
        c.start(*this, initiator);
        EXPECT_EQ(m_hero->GetActivity(), c.first);
        UntilDone(initiator);
        EXPECT_EQ(initiator.calls, c.calls);
        m_world.Frames(10, FRAME);
        EXPECT_EQ(initiator.calls, c.calls) << "told once";
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        const float moved = Position().length();
        if (c.moved >= 0.0f)
            EXPECT_GE(moved, c.moved) << Position();
        else
            EXPECT_LE(moved, -c.moved) << Position();
    }
    // The log is not cleared between cases, so the warning from the case with the unknown position
    // can still be found after the loop.
    EXPECT_TRUE(m_log.Contains("PlayAnimation couldn't find the position 'nowhere' to play animation "
                               "'skeletal/walk' at!",
                               cl_Logger::LEVEL_WARNING));
}

// Tells the two ways of walking to a node apart: MoveTo stops as soon as the node is near enough
// to examine, while TurnTo goes on to the node and takes over its position and facing.
TEST_F(Act, TheExamineWalkStopsWithinReachAndAWalkOntoANodeEndsOnIt)
{
    RecordingInitiator examine;
    m_hero->MoveTo(Node("n", Vector3(0, 0, 400)), "", 100, &examine);
    UntilDone(examine);
    // The stop is expected about 80 from the node. The upper bound of 100 is the reach itself; the
    // lower bound of 60 rules out a walk that ran on towards the node.
    const float distance = Position().distance(Vector3(0, 0, 400));
    EXPECT_LE(distance, 100.0f) << Position();
    EXPECT_GE(distance, 60.0f) << "stopped at 0.8 of the reach, not at the node: " << Position();

    RecordingInitiator onto;
    Ogre::SceneNode* mark = Node("mark", Vector3(-200, 0, 0), Vector3::UNIT_X);
    m_hero->TurnTo(mark, 0.0f, 0.0f, &onto);
    UntilDone(onto);
    EXPECT_EQ(onto.calls, (Calls{"started", "done 0"}));
    EXPECT_LT(Position().distance(Vector3(-200, 0, 0)), 0.01f) << "set exactly onto it: " << Position();
    // Turning the local +z axis by the node's orientation gives the direction he faces. A dot
    // product above 0.99 with the wanted unit vector means he is at most about 8 degrees off.
    const Vector3 facing = m_hero->GetSceneNode()->_getDerivedOrientation() * Vector3::UNIT_Z;
    EXPECT_GT(facing.dotProduct(Vector3::UNIT_X), 0.99f) << facing;
}

// StopAnimation is limited to animation actions, while AbortAll ends whatever the body is doing.
// An action given up this way ends with 3, which lets its initiator tell it from one replaced by a
// new order, which ends with 1.
TEST_F(Act, AbortAndStopEndTheActionsTheyShould)
{
    RecordingInitiator walk("walk");
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &walk);
    m_world.Frames(20, FRAME);
    m_hero->StopAnimation();
    EXPECT_EQ(walk.calls, Calls{"started"}) << "a walk is no animation";
    m_hero->AbortAll();
    EXPECT_EQ(walk.calls, (Calls{"started", "done 3"}));
    EXPECT_TRUE(
        m_log.Contains("'hero' aborted action 'walk'!", cl_Logger::TOPIC_CHARACTER | cl_Logger::LEVEL_INFO));
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);

    // An inactive character stays inactive through an abort (a loaded save aborts every character).
    m_hero->SetActive(false);
    // There is no action to end here; what matters is that the reset to idle, which an abort does
    // for a character in the scene, is left out for one outside it.
    m_hero->AbortAll();
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE);
}

// The second order fails at once, which puts all three log lines into one call. Their order is
// fixed: the new action is announced, then the old one is aborted, then the new one fails.
TEST_F(Act, ANewActionIsLoggedBeforeTheOldOneEnds)
{
    RecordingInitiator first("first");
    RecordingInitiator second("second");
    m_hero->MoveAlongPath(Vector3(0, 0, 400), &first);
    m_log.Clear();
    m_hero->WalkToLocation("scenes_garden", "", &second);
    ASSERT_GE(m_log.Lines().size(), 3u);
    EXPECT_NE(m_log.Lines()[0].text.find("'hero' received new action 'second'!"), std::string::npos);
    EXPECT_NE(m_log.Lines()[1].text.find("'hero' aborted processing of action 'first'!"), std::string::npos);
    EXPECT_NE(m_log.Lines()[2].text.find("'hero' failed to perform action 'second'!"), std::string::npos);
    // No frame ran between the two orders, yet the first initiator has its "started" before the
    // "done 1": an action cut off this early still reports its beginning.
    EXPECT_EQ(first.calls, (Calls{"started", "done 1"}));
    EXPECT_EQ(second.calls, (Calls{"started", "done 2"}));
}

// A focus is an action of its own beside the body's. As this walker's focus is never reached, its
// initiator can hear only of a replacement, an abort or the time limit.
TEST_F(Act, AnExplicitFocusEndsReplacedStoppedOrTimedOut)
{
    RecordingInitiator replaced("replaced");
    RecordingInitiator unreachable("unreachable");
    m_hero->FocusOnPoint(Vector3(0, 100, -300), false, 40.0f, 0.0f, &replaced);
    EXPECT_EQ(replaced.calls, Calls{"started"});
    // The same point again is still a new focus: the earlier initiator is told 1 within the call,
    // even though the target has not changed.
    m_hero->FocusOnPoint(Vector3(0, 100, -300), false, 40.0f, 0.0f, &unreachable);
    EXPECT_EQ(replaced.calls, (Calls{"started", "done 1"}));
    EXPECT_TRUE(m_hero->IsFocusing());
    // 58 frames are about 1.93 s and the 5 that follow make 2.1 s, so the two checks lie on either
    // side of the 2 s limit with a few frames to spare.
    m_world.Frames(58, FRAME);
    EXPECT_EQ(unreachable.calls, Calls{"started"}) << "still waiting before 2 s";
    EXPECT_FALSE(m_log.Contains("Focus failed!"));
    m_world.Frames(5, FRAME);
    EXPECT_EQ(unreachable.calls, (Calls{"started", "done 2"}));
    EXPECT_TRUE(m_log.Contains("Focus failed!", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_hero->IsFocusing()) << "the focus holds on after its initiator gave up";

    RecordingInitiator aborted("aborted");
    m_hero->FocusOnPoint(Vector3(0, 100, 300), false, 40.0f, 0.0f, &aborted);
    // AbortAll tells a focus initiator 1, unlike the 3 a walk gets from it, and it also drops the
    // focus itself, which the time limit leaves in place.
    m_hero->AbortAll();
    EXPECT_EQ(aborted.calls, (Calls{"started", "done 1"}));
    EXPECT_FALSE(m_hero->IsFocusing());

    RecordingInitiator none("none");
    // Focusing on nothing is how a focus is taken away. It succeeds at once, so a script that
    // waits for it goes on without a frame in between.
    m_hero->Focus(nullptr, false, 40.0f, 0.0f, &none);
    EXPECT_EQ(none.calls, (Calls{"started", "done 0"}));
    EXPECT_FALSE(m_hero->IsFocusing());
    EXPECT_FALSE(m_hero->GetFocusControl()->HasTarget());
}

TEST_F(Act, TheDescriptionTellsWhatTheCharacterDoesForWhomAndWhereItLooks)
{
    // Both initiators are declared outside the loop because the table's lambdas hold references to
    // them and start their actions with them later.
    RecordingInitiator walk("walk");
    RecordingInitiator look("look");
    const struct
    {
        const char* name;
        std::function<void(Act&)> arrange;
        const char* cat;
        const char* caller; // empty: no "caller" child
        const char* target; // empty: no "focus" child
    } cases[] = {
        {"idle", [](Act&) {}, "idle", "", ""},
        {"walking", [&walk](Act& t) { t.m_hero->MoveAlongPath(Vector3(0, 0, 400), &walk); }, "performing",
         "walk", ""},
        {"looking at a point",
         [&look](Act& t) { t.m_hero->FocusOnPoint(Vector3(0, 100, 300), false, 40, 0, &look); }, "idle",
         "look", "0 100 300"},
        {"inactive", [](Act& t) { t.m_hero->SetActive(false); }, "inactive", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        c.arrange(*this);
        TiXmlElement description("hero");
        m_hero->DescribeState(description);
        EXPECT_STREQ(description.FirstChildElement("state")->Attribute("cat"), c.cat);
        const TiXmlElement* caller = description.FirstChildElement("caller");
        // The missing element and the empty string stand for the same thing, so the rows without a
        // caller also check that no name is written for an idle or inactive character.
        EXPECT_EQ(caller ? AttributeOrEmpty(*caller, "name") : "", c.caller);
        if (caller)
        {
            EXPECT_STREQ(caller->Attribute("type"), "unknown");
        }
        // After the body's own "focus" (its focus bone).
        const TiXmlElement* focus = description.LastChild("focus")->ToElement();
        // Without a target of his own, the last "focus" child is the body's, which has no "target"
        // attribute and so reads as empty. That child is there in every case, so the search for it
        // finds something to look at.
        EXPECT_EQ(AttributeOrEmpty(*focus, "target"), c.target);
        if (*c.target)
        {
            EXPECT_STREQ(focus->Attribute("locked"), "true");
        }
        // The fixture's character lives longer than the two local initiators, so the last case
        // must not leave an action holding one of them.
        m_hero->AbortAll();
    }
}

// Two ways of changing the body from outside: placing it, by name or directly, also during an
// action, and fading its scale over time. A name that cannot be resolved changes nothing and is
// logged.
TEST_F(Act, PlacementByNameAndScaleFades)
{
    EXPECT_FALSE(m_hero->SetLocationByName("positions_inactive_pc_hero")) << "no scene is loaded";
    EXPECT_TRUE(
        m_log.Contains("Location 'positions_inactive_pc_hero' could not be resolved! Nothing changed!",
                       cl_Logger::LEVEL_WARNING));
    Node("positions_door", Vector3(100, 0, 0));
    EXPECT_TRUE(m_hero->SetLocationByName("positions_door"));
    EXPECT_EQ(m_hero->GetLocationName(), "positions_door");
    EXPECT_LT(Position().distance(Vector3(100, 0, 0)), 0.01f);

    RecordingInitiator walk;
    m_hero->MoveAlongPath(Vector3(100, 0, 400), &walk);
    // The warning from the unknown location is dropped here, so the count taken after the second
    // placement concerns the placements alone.
    m_log.Clear();
    m_hero->SetLocation(st_ObjectPlacement{m_world.GameRoot()});
    EXPECT_TRUE(
        m_log.Contains("External call to SetLocation while processing an action!", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(
        m_log.Contains("character '" + m_hero->GetName() + "' is placed while it carries out 'walk'"));
    // Being placed does not end the walk: the initiator is still the current one and will get its
    // result later.
    EXPECT_EQ(m_hero->GetInitiator(), &walk) << "the action goes on";
    // A script placing him every frame: the line is not repeated for the same action, but for the next.
    m_hero->SetLocation(st_ObjectPlacement{m_world.GameRoot()});
    // Two placements during one walk, one warning: a placement repeated in every frame cannot
    // flood the log.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 1u);
    RecordingInitiator stroll("stroll");
    // The new order replaces the first walk and logs a warning for that as well, so the text is
    // searched for below instead of counting again.
    m_hero->MoveAlongPath(Vector3(100, 0, 400), &stroll);
    m_hero->SetLocation(st_ObjectPlacement{m_world.GameRoot()});
    EXPECT_TRUE(m_log.Contains("carries out 'stroll'", cl_Logger::LEVEL_WARNING));
    // Ends the stroll while its initiator is alive and leaves the character without an action
    // before the scale is tested.
    m_hero->AbortAll();

    // From 2 to 3 in 1 s, 15 frames are half the way and give 2.5; 45 frames are past the end,
    // where the scale has to stay at 3. A duration of 0 reaches its target without passing through
    // values between.
    struct Case
    {
        float target;
        float duration;
        int frames;
        float scale;
    } cases[] = {{2.0f, 0.0f, 1, 2.0f}, {3.0f, 1.0f, 15, 2.5f}, {3.0f, 1.0f, 45, 3.0f}};
    m_hero->SetScale(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.duration);
        // Sets the start of the fade: 1 for the case going to 2, and 2 for those going to 3,
        // whatever the case before has left.
        m_hero->SetScale(c.target == 2.0f ? 1.0f : 2.0f);
        m_hero->StartScaleFade(c.target, c.duration);
        m_world.Frames(c.frames, 1.0f / 30.0f);
        // One frame of the 1 s fade changes the scale by about 0.033, so the tolerance of 0.05
        // allows for being one frame early or late but not two.
        EXPECT_NEAR(m_hero->GetSceneNode()->getScale().x, c.scale, 0.05f);
    }
    EXPECT_FALSE(m_hero->IsScaleFading());
}

// Saves a character whose state differs from a new one's in many ways, loads it into a new one and
// compares. What is compared must not be a default, or losing it in the save would not show.
TEST_F(Act, WhatTheCharacterSavesComesBack)
{
    RecordingInitiator walk;
    m_hero->MoveAlongPath(Vector3(0, 0, 300), &walk);
    UntilDone(walk);
    const Vector3 walked = Position();
    // Makes sure he has really walked before saving; a position at the origin would come back
    // equal even if nothing had been saved.
    ASSERT_GT(walked.length(), 200.0f);
    m_hero->SetScale(1.5f);
    m_hero->SetCustomObjectPosition("positions_door");
    m_hero->SetFocus("body", "");
    m_hero->GetPuppet()->GetControl("move")->SetEnabled(false);
    TiXmlElement state("hero");
    m_hero->SaveState(&state);
    // Saving again into the same element must overwrite. A second "controls" child would leave two
    // sets of states for loading to choose between.
    m_hero->SaveState(&state);
    int controlsChildren = 0;
    for (const TiXmlElement* child = state.FirstChildElement("controls"); child;
         child = child->NextSiblingElement("controls"))
        ++controlsChildren;
    EXPECT_EQ(controlsChildren, 1) << "a second save reuses its children";
    EXPECT_STREQ(state.Attribute("exDist"), "280.000000") << "the default made explicit";
    // Adds a control this character does not have, as a save may hold when the data has changed.
    // Loading is expected to log it and still restore the others.
    AppendChild(*state.FirstChildElement("controls"), "gone");

    // A new character at the origin, so that values found after loading can have come only from
    // the saved element.
    Build();
    ASSERT_LT(Position().length(), 0.01f);
    m_hero->LoadState(&state);
    // The position is looked for in the stored transform, next to the stored parent's name, and
    // not on the scene node.
    EXPECT_TRUE(m_hero->GetStoredPosition().positionEquals(walked, 0.01f)) << m_hero->GetStoredPosition();
    EXPECT_EQ(m_hero->GetStoredParentName(), "_game");
    EXPECT_FLOAT_EQ(m_hero->GetSceneNode()->getScale().x, 1.5f);
    EXPECT_EQ(m_hero->GetLocationName(), "positions_door");
    EXPECT_EQ(m_hero->GetExamineDistance(), 280.0f);
    EXPECT_EQ(m_hero->GetFocusBone(), "body") << "an empty slave is a focus on the body itself";
    // Both controls are checked: the disabled one comes back disabled, and the other is not
    // switched off along with it.
    EXPECT_FALSE(m_hero->GetPuppet()->GetControl("move")->IsEnabled());
    EXPECT_TRUE(m_hero->GetPuppet()->GetControl("turn")->IsEnabled());
    EXPECT_TRUE(m_log.Contains("Control 'gone' not found in.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
}

// A fade that outlived the loading would go on writing its own scale in each frame. Here it would
// end at 4, over the saved 1.5 or over the 2 that he keeps when the save holds no scale.
TEST_F(Act, AGameLoadedDuringAScaleFadeKeepsTheLoadedScale)
{
    struct Case
    {
        const char* name;
        const char* savedScale;
        float scale;
    } cases[] = {{"saved scale", "1.5", 1.5f}, {"no saved scale", nullptr, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_hero->SetScale(2.0f);
        TiXmlElement state("hero");
        m_hero->SaveState(&state);
        // The attribute is removed in both cases and written again only where the case has one, so
        // the second case stands for a save without any scale.
        state.RemoveAttribute("scale");
        if (c.savedScale)
            state.SetAttribute("scale", c.savedScale);
        m_hero->StartScaleFade(4.0f, 1.0f);
        m_hero->LoadState(&state);
        // 45 frames are 1.5 s, half a second more than the fade would have needed, so its effect
        // would be complete if it were still running.
        m_world.Frames(45, 1.0f / 30.0f);
        EXPECT_FALSE(m_hero->IsScaleFading());
        EXPECT_FLOAT_EQ(m_hero->GetSceneNode()->getScale().x, c.scale);
    }
}

// The walker with a special animation control, in a loaded scene with the stage "positions_stage" at x 200.
// Its stand clip "skeletal/turn/stand/0" steps in place for 1 s.
// OGRE normalises a node's orientation: a saved one of no length would become NaNs that hide the character.
TEST_F(Act, ASavedRotationThatIsNoOrientationLeavesHimUnturned)
{
    // Two ways of being no rotation: one of length zero, which has no direction to normalise to,
    // and one with a component that is not a number.
    for (const char* rotation : {"0 0 0 0", "nan 1 0 0"})
    {
        SCOPED_TRACE(rotation);
        TiXmlElement state("hero");
        m_hero->SaveState(&state);
        // Replaces the valid rotation that was just saved, so everything else in the element is
        // what a real save holds.
        state.SetAttribute("rotation", rotation);
        m_log.Clear();
        m_hero->LoadState(&state);
        EXPECT_EQ(m_hero->GetStoredOrientation(), Ogre::Quaternion::IDENTITY);
        EXPECT_TRUE(
            m_log.Contains(Format("The saved rotation '%s' of the character '%s' is no orientation and "
                                  "is ignored.",
                                  rotation, m_hero->GetName().c_str()),
                           cl_Logger::LEVEL_WARNING));
    }
}

// Animations played at a named place need a loaded scene and a node of that name, so this fixture
// sets up both. Its character has the special animation control, which plays the clips of
// animation actions.
class Animate : public testing::Test
{
public:
    Animate()
    {
        std::unique_ptr<cl_Scene> scene = MakeScene("scenes_stage");
        // The scene gets its scene manager before it is handed over, as the move on the next line
        // leaves this pointer empty. The stage is a child of the game root, so its position in
        // there is the one PlayAnimation starts from.
        scene->SetSceneManager(&m_world.SceneManager());
        m_scenes.SetLoadedScene(std::move(scene));
        m_world.GameRoot()->createChildSceneNode("positions_stage", Vector3(200, 0, 0));
        Build();
    }
    void Build()
    {
        m_hero = m_world.MakeCharacter(std::string(CONTROLS).replace(
            std::string(CONTROLS).find("</controls>"), 11, R"(<specialctrl name="special"/></controls>)"));
    }
    int UntilDone(const RecordingInitiator& initiator)
    {
        return m_world.Frames(300, FRAME, [&initiator] { return initiator.calls.size() == 2; });
    }
    Vector3 Position() const { return m_hero->GetSceneNode()->_getDerivedPosition(); }

    LogCapture m_log;
    WalkWorld m_world;
    // Constructed from the world's script system and therefore declared after the world; the
    // character comes last and is deleted before both.
    cl_SceneManager m_scenes{m_world.Scripts()};
    std::unique_ptr<cl_Character> m_hero;
};

// Whatever ends the animation, be it the clip's end, a stop or a new order, he has to be back at
// the place he was taken from. The table also checks that he did stand on the stage where he
// should, so that being back means something.
TEST_F(Animate, AnAnimationActionEndsOnceWithItsResultWhereTheCharacterStoodBefore)
{
    const char* const STEP = "skeletal/turn/stand/0";
    // The stage node at x 200 with the play offset (0, 0, 50) added; the node is not turned, so
    // the two simply add up.
    const Vector3 stage(200, 0, 50);
    struct Case
    {
        const char* name;
        std::function<void(Animate&, RecordingInitiator&)> start;
        // Left empty in cases that run undisturbed; an empty std::function tests as false, and the
        // step is skipped.
        std::function<void(Animate&)> meanwhile; // after the first frames
        Calls calls;
        bool onStage; // stood at the stage while it played
    } cases[] = {
        {"played where he stands",
         [&](Animate& t, RecordingInitiator& i) { t.m_hero->StartAnimation(STEP, &i); },
         {},
         {"started", "done 0"},
         false},
        {"played on the stage",
         [&](Animate& t, RecordingInitiator& i) {
             t.m_hero->PlayAnimation(STEP, "positions_stage", Vector3(0, 0, 50), Ogre::Quaternion::IDENTITY,
                                     &i);
         },
         {},
         {"started", "done 0"},
         true},
        {"at an unknown play position",
         [&](Animate& t, RecordingInitiator& i)
         { t.m_hero->PlayAnimation(STEP, "nowhere", Vector3::ZERO, Ogre::Quaternion::IDENTITY, &i); },
         {},
         {"started", "done 2"},
         false},
        {"a path without clip",
         [](Animate& t, RecordingInitiator& i) { t.m_hero->StartAnimation("skeletal/none", &i); },
         {},
         {"started", "done 2"},
         false},
        {"without special animation control",
         [&](Animate& t, RecordingInitiator& i)
         {
             t.m_hero->SetSpecialControl(nullptr);
             t.m_hero->StartAnimation(STEP, &i);
         },
         {},
         {"started", "done 2"},
         false},
        {"stopped on the stage",
         [&](Animate& t, RecordingInitiator& i) {
             t.m_hero->PlayAnimation(STEP, "positions_stage", Vector3(0, 0, 50), Ogre::Quaternion::IDENTITY,
                                     &i);
         },
         [](Animate& t) { t.m_hero->StopAnimation(); },
         {"started", "done 3"},
         true},
        {"replaced by a turn",
         [&](Animate& t, RecordingInitiator& i) { t.m_hero->StartAnimation(STEP, &i); },
         [](Animate& t) { t.m_hero->TurnToDirection(Vector3(0, 0, 300), 40.0f, nullptr); },
         {"started", "done 1"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        RecordingInitiator initiator;
        c.start(*this, initiator);
        bool onStage = false;
        // The lambda notes whether he was ever at the stage and then yields false through the
        // comma, so that all three frames run. They are 0.1 s of a clip lasting 1 s, which is
        // therefore still playing when a case interferes.
        m_world.Frames(3, FRAME,
                       [&] { return (onStage = onStage || Position().distance(stage) < 0.01f), false; });
        if (c.meanwhile)
        {
            EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_ANIMATION);
            c.meanwhile(*this);
        }
        UntilDone(initiator);
        EXPECT_EQ(initiator.calls, c.calls);
        EXPECT_EQ(onStage, c.onStage);
        m_world.Frames(10, FRAME);
        EXPECT_EQ(initiator.calls, c.calls) << "told once";
        // Holds for all rows: he is put back after playing on the stage, and in the failing cases
        // he was never moved.
        EXPECT_LT(Position().length(), 0.01f) << "back where he stood: " << Position();
        // One case has taken the control away; that counts as having no current animation and
        // avoids a call through a null pointer.
        EXPECT_EQ(m_hero->GetSpecialControl() ? m_hero->GetSpecialControl()->GetCurrentAnimation() : nullptr,
                  nullptr);
    }
    EXPECT_TRUE(m_log.Contains("PlayAnimation couldn't find the position 'nowhere' to play animation "
                               "'skeletal/turn/stand/0' at!",
                               cl_Logger::LEVEL_WARNING));
}

// A character out of the scene is not updated: a walk or an animation given to him there would never end
// and hold whatever waits for it.
TEST_F(Animate, AnActionGivenOutOfTheSceneFailsAtOnce)
{
    const struct
    {
        const char* name;
        std::function<void(Animate&, RecordingInitiator&)> start;
    } cases[] = {
        {"a walk",
         [](Animate& t, RecordingInitiator& i) { t.m_hero->MoveAlongPath(Vector3(0, 0, 400), &i); }},
        {"an examine walk", [](Animate& t, RecordingInitiator& i)
         { t.m_hero->MoveTo(t.m_world.SceneManager().getSceneNode("positions_stage"), "", 50, &i); }},
        {"a walk onto a node", [](Animate& t, RecordingInitiator& i)
         { t.m_hero->TurnTo(t.m_world.SceneManager().getSceneNode("positions_stage"), 0.0f, 0.0f, &i); }},
        {"a turn",
         [](Animate& t, RecordingInitiator& i) { t.m_hero->TurnToDirection(Vector3(0, 0, -300), 5.0f, &i); }},
        {"an animation at a position",
         [](Animate& t, RecordingInitiator& i)
         {
             t.m_hero->PlayAnimation("skeletal/turn/stand/0", "positions_stage", Vector3::ZERO,
                                     Ogre::Quaternion::IDENTITY, &i);
         }},
        {"an animation where he stands",
         [](Animate& t, RecordingInitiator& i) { t.m_hero->StartAnimation("skeletal/turn/stand/0", &i); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        // Leaves the scene before the order is given, so the order itself has to notice that he is
        // out and settle the action.
        m_hero->SetActive(false);
        RecordingInitiator initiator;
        c.start(*this, initiator);
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 2"}));
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_INACTIVE);
        m_hero->SetActive(true);
        // Two seconds back in the scene, longer than the stand clip lasts: an action that had only
        // been put off would begin now and change the calls or the activity.
        m_world.Frames(60, FRAME);
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 2"})) << "told once";
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
    }
}

// Normally the end of a stage animation puts him back where he stood before. A placement made in
// the meantime has to replace that remembered place, or the animation's end would undo it.
TEST_F(Animate, APlacementDuringAnAnimationIsWhereTheCharacterStays)
{
    const char* const STEP = "skeletal/turn/stand/0";
    const Vector3 stage(200, 0, 50);
    const Vector3 elsewhere(-100, 0, 0);
    // Created once before the loop, as all cases use it and its name can exist only once.
    m_world.GameRoot()->createChildSceneNode("positions_elsewhere", elsewhere);
    const struct
    {
        const char* name;
        std::function<void(cl_Character&)> place;
        // Frames before the placement: 0 before the clip has started and set him on the stage.
        int after;
    } cases[] = {
        {"at a node before the clip starts",
         [&](cl_Character& hero)
         { hero.SetLocation(m_world.SceneManager().getSceneNode("positions_elsewhere")); },
         0},
        {"at a node on the stage",
         [&](cl_Character& hero)
         { hero.SetLocation(m_world.SceneManager().getSceneNode("positions_elsewhere")); },
         3},
        {"at a placement on the stage",
         [&](cl_Character& hero) {
             hero.SetLocation(st_ObjectPlacement{m_world.GameRoot(), elsewhere});
         },
         3},
        {"at a named location on the stage",
         [](cl_Character& hero) { hero.SetLocation("positions_elsewhere"); }, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        RecordingInitiator initiator;
        m_hero->PlayAnimation(STEP, "positions_stage", Vector3(0, 0, 50), Ogre::Quaternion::IDENTITY,
                              &initiator);
        m_world.Frames(c.after, FRAME);
        // Checks the premise of each case: without a frame he is not yet on the stage, after three
        // he is. Otherwise the first case and the others would test the same moment.
        ASSERT_EQ(Position().distance(stage) < 0.01f, c.after > 0);
        c.place(*m_hero);
        UntilDone(initiator);
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"}));
        EXPECT_LT(Position().distance(elsewhere), 0.01f) << Position();
    }
}

// Two characters can share one body and its controls. The end of a walk has to reach the one that
// ordered it, so the report must follow the latest order and not the body's owner.
TEST_F(Walk, ACharacterOnABorrowedBodyHearsTheEndOfItsWalk)
{
    // The twin gets the puppet as a pointer from the hero, who stays its owner. As a local he is
    // gone at the end of the test, before the fixture deletes the hero and the body with him.
    cl_Character twin(m_world.SceneManager(), m_hero->GetPuppet(), "twin");
    // The controls are lent as well. The twin gets the same objects, so an order by either
    // character drives the same movement and turn.
    twin.SetMovementControl(m_hero->GetMovementControl());
    twin.SetTurnControl(m_hero->GetTurnControl());
    twin.SetNavmesh(m_hero->GetNavmesh());
    twin.ApplySceneMovementSettings(ENVIRONMENT_NARROW, 1.0f);
    RecordingInitiator walk;
    twin.MoveAlongPath(Vector3(0, 0, 200), &walk);
    UntilDone(walk);
    EXPECT_EQ(walk.calls, (Calls{"started", "done 0"}));
    EXPECT_EQ(twin.GetActivity(), cl_Character::ACTIVITY_IDLE);

    RecordingInitiator own;
    // Back to the origin, so the lender has a real distance to walk after the twin's 200 and does
    // not end at once for being too near.
    m_hero->MoveAlongPath(Vector3(0, 0, 0), &own);
    UntilDone(own);
    EXPECT_EQ(own.calls, (Calls{"started", "done 0"})) << "the lender takes his body back with his next walk";
}

TEST_F(Animate, StopAnimationLeavesOtherActionsAlone)
{
    RecordingInitiator turn;
    m_hero->TurnToDirection(Vector3(0, 0, -300), 5.0f, &turn);
    m_hero->StopAnimation();
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_TURNING);
    EXPECT_EQ(m_hero->GetInitiator(), &turn);
    // The turn has only begun, and its initiator is a local that goes before the fixture's
    // character does.
    m_hero->AbortAll();
}

// The kinds act as weights that are added up from the front, and the first record whose sum is at
// least the draw is taken. For 0, 3, 1 the sums are 0, 3, 4: a draw of 1 or 3 takes record 1, and
// 4 takes record 2. No record at all gives -1.
TEST(Character, AGlanceTakesTheFirstRecordWhoseRunningSumOfKindsReachesTheDraw)
{
    auto records = [](std::initializer_list<int> kinds)
    {
        ObjectLocations list;
        for (int kind : kinds)
            list.push_back(ObjectLocation{nullptr, nullptr, "", kind});
        return list;
    };
    const struct
    {
        ObjectLocations records;
        int x;
        int picked;
    } cases[] = {
        {records({0, 3, 1}), 0, 0}, // weight 0 and still taken: 0 reaches 0
        {records({0, 3, 1}), 1, 1}, {records({0, 3, 1}), 3, 1}, {records({0, 3, 1}), 4, 2},
        {records({2, 2}), 2, 0},    {records({2, 2}), 3, 1},    {records({}), 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(cl_Character::PickGlanceRecord(c.records, c.x), c.picked);
    }
}

// The demo's hero as the current character in the tower hall, where his glances find the keeper and the
// items to look at and the camera of the shot "default".
class HeroInTheHall : public testing::Test
{
protected:
    HeroInTheHall()
    {
        // The scene comes first, then its camera shot, then the current character; the hero is
        // looked up once all are set. He belongs to the character manager, so the fixture holds
        // only a plain pointer to him.
        m_world.scenes.SwitchScene("scenes_tower", "default", false, false);
        m_world.camera.ActivateShot("default");
        m_world.hub.SetCurrentCharacter("characters_hero");
        m_hero = m_world.characters.GetCharacter("characters_hero");
    }
    // The tests here choose their own seeds. A fixed one is set at the end, so that later tests in
    // the same run do not depend on the last seed chosen.
    ~HeroInTheHall() override { platform::GameSrand(1); }

    // What his focus control looks at: "nothing", "the held point", "the camera" or "a thing of the hall".
    std::string Look(const Vector3& held) const
    {
        // Positions are compared exactly, which works because a held point or the camera's
        // position is expected to come back unchanged. Whatever matches neither is taken for a
        // thing of the hall.
        const cl_FocusTargetControl& focus = *m_hero->GetFocusControl();
        if (!focus.HasTarget())
            return "nothing";
        if (focus.GetTargetPosition() == held)
            return "the held point";
        if (focus.GetTargetPosition() == m_world.ogreCamera->getDerivedPosition())
            return "the camera";
        return "a thing of the hall";
    }

    SceneWorld m_world{SceneWorld::DEMO_CHAPTER};
    cl_Character* m_hero = nullptr;
};

// A seed after which GameRand draws a number of that remainder by 3 first: the glance's choice.
unsigned int SeedChoosing(int choice)
{
    // Tries seeds from 0 upwards and looks at the first number after each. The choice has to be 0,
    // 1 or 2; a larger remainder by 3 never comes up and the search would not end. Looking has
    // used up that number, so the caller must seed again.
    unsigned int seed = 0;
    for (;; ++seed)
    {
        platform::GameSrand(seed);
        if (platform::GameRand() % 3 == choice)
            return seed;
    }
}

// For each of the three draws the test compares a free hero with one holding an explicit focus.
// The held point must stay the target, and the glance must not turn his body either.
TEST_F(HeroInTheHall, AGlanceNeverTakesAHeldFocus)
{
    ASSERT_NE(m_hero, nullptr);
    ASSERT_NE(m_hero->GetFocusControl(), nullptr);
    const Vector3 held(60, 150, -120);
    const struct
    {
        const char* name;
        int choice; // the glance's draw
        bool held;
        const char* look;
        bool turns; // his body turns in the next frame
    } cases[] = {
        {"a glance at a thing", 0, false, "a thing of the hall", true},
        {"a glance at the camera", 1, false, "the camera", true},
        {"no glance", 2, false, "nothing", false},
        {"held against a glance at a thing", 0, true, "the held point", false},
        {"held against a glance at the camera", 1, true, "the held point", false},
        {"held without a glance", 2, true, "the held point", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Also drops the focus left by the case before, so that the cases without a held focus
        // really start with none.
        m_hero->AbortAll();
        if (c.held)
            m_hero->FocusOnPoint(held, false, 0.0f, 0.0f, nullptr);
        // Sets the time alone directly, past the 6 s at which a glance is due, instead of running
        // that many frames, in which he could glance or draw random numbers by himself.
        m_hero->SetIdleTime(7.0f);
        // Seeds again right before the glance, so that the glance gets the very number the search
        // has found.
        platform::GameSrand(SeedChoosing(c.choice));
        m_hero->UpdateGlances();
        m_hero->Update(FRAME);
        EXPECT_EQ(Look(held), c.look);
        // IsFocusing speaks of an explicit focus alone: a glance gives the focus control a target
        // but does not count as one.
        EXPECT_EQ(m_hero->IsFocusing(), c.held);
        EXPECT_EQ(m_hero->GetTurnControl()->IsTurnPending(), c.turns);
        EXPECT_LT(m_hero->GetIdleTime(), 0.1f) << "the idle time starts anew either way";
    }
}

// The time alone is measured against an interval that changes after each look round: it starts at
// 6 s and then becomes the auto action's 9 s. Being busy holds the time at 0, so the interval
// cannot run out.
TEST_F(Act, AnIdleCharacterLeftAloneTriggersItsAutoActionWhenTheGlanceIntervalRunsOut)
{
    m_hero = m_world.MakeCharacter(std::string(CONTROLS).replace(
        std::string(CONTROLS).find("</controls>"), 11,
        R"(<autoactionctrl name="autoaction" triggertime="9" auto="false"/></controls>)"));
    RecordingInitiator done;
    m_hero->StartAnimation("x", &done); // an action that ends at once makes him idle
    ASSERT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
    // 180 frames bring the time alone to about 6 s without passing it; the three frames further
    // down carry it over the limit and start it anew.
    m_world.Frames(6 * 30, FRAME);
    EXPECT_GT(m_hero->GetIdleTime(), 5.9f);
    EXPECT_EQ(m_hero->GetGlanceInterval(), 6.0f);
    m_world.Frames(3, FRAME);
    EXPECT_LT(m_hero->GetIdleTime(), 0.1f) << "looked round";
    EXPECT_EQ(m_hero->GetGlanceInterval(), 9.0f) << "no current character: the auto action's time";

    m_hero->SetBusyCount(1);
    // 10 s, longer than the 9 s interval. Besides, the time is expected to be exactly 0 and not
    // merely low, so it was not counting at all.
    m_world.Frames(10 * 30, FRAME);
    EXPECT_EQ(m_hero->GetIdleTime(), 0.0f) << "a busy character is never alone";
}

// A new character is in a state of its own, which activating does not change. Only after having
// been inactive does activating make him idle.
TEST(Character, ActivityFollowsActivation)
{
    HeadlessOgre ogre;
    cl_Character hero(ogre.SceneManager(), "characters_hero");
    EXPECT_EQ(hero.GetActivity(), cl_Character::ACTIVITY_NEVER_ACTIVE);
    hero.SetActive(true);
    EXPECT_EQ(hero.GetActivity(), cl_Character::ACTIVITY_NEVER_ACTIVE) << "not idle before a first action";
    hero.SetActive(false);
    EXPECT_EQ(hero.GetActivity(), cl_Character::ACTIVITY_INACTIVE);
    hero.SetActive(true);
    EXPECT_EQ(hero.GetActivity(), cl_Character::ACTIVITY_IDLE);

    // Built with no puppet. Orders and storing the transform have to cope with the missing body:
    // the walk fails with its usual two calls and nothing is stored.
    cl_Character ghost(ogre.SceneManager(), nullptr, "characters_ghost");
    RecordingInitiator initiator;
    ghost.MoveAlongPath(Vector3::ZERO, &initiator);
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 2"})) << "a character without body cannot walk";
    ghost.StoreTransform();
    EXPECT_FALSE(ghost.HasStoredTransform());
}

// A change of the busy count resets the time alone, since he was busy at that moment. Setting the
// value it already has must leave the time as it is, or repeated calls would keep him from ever
// being alone.
TEST(Character, AChangedBusyCountMeansTheCharacterWasJustBusy)
{
    HeadlessOgre ogre;
    cl_Character hero(ogre.SceneManager(), "characters_hero");
    hero.SetIdleTime(3.0f);
    hero.SetBusyCount(0);
    EXPECT_EQ(hero.GetIdleTime(), 3.0f) << "the same count is no change";
    hero.SetBusyCount(1);
    EXPECT_EQ(hero.GetIdleTime(), 0.0f);
}

// The manager takes over the characters it is given and returns the one registered under the id.
// For a duplicate that is the earlier one, so pointers handed out before stay right.
TEST(CharacterManager, KeepsTheFirstCharacterOfAnIdUntilTheCharactersAreUnloaded)
{
    HeadlessOgre ogre;
    LogCapture log;
    cl_LuaScriptSystem script;
    cl_CharacterManager characters(script);
    cl_Character* first =
        characters.AddCharacter(std::make_unique<cl_Character>(ogre.SceneManager(), "characters_hero"));
    // The second character is passed in by unique_ptr and not registered; the caller keeps no
    // pointer to it and must use the returned one.
    EXPECT_EQ(characters.AddCharacter(std::make_unique<cl_Character>(ogre.SceneManager(), "characters_hero")),
              first);
    EXPECT_TRUE(log.Contains("The character 'characters_hero' exists already."));
    EXPECT_EQ(characters.GetCharacter("characters_hero"), first);
    EXPECT_EQ(characters.GetCharacter("characters_keeper"), nullptr);

    // The manager owned the character, so the pointer taken above must not be used from here on;
    // the check goes by id alone.
    characters.UnloadCharacters();
    EXPECT_EQ(characters.GetCharacter("characters_hero"), nullptr);
}
} // namespace
