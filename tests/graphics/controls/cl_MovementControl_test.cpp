/*
 * Walks a puppet along paths on flat ground and checks when it runs, how it steers, when it counts
 * as arrived and what the control tells its listener. The walk and run cycles carry the walker, so
 * time has to pass before he moves, and a frame of 0 s lets the control decide without moving him.
 * A walk ends by arrival, by Stop() or by a reset, while a stronger control only interrupts it. In
 * the recorded events 3 and 0 mark the start, 1 the arrival, 4 a walk broken off and 5 the end.
 */
#include "graphics/controls/cl_MovementControl.h"

#include "common/XmlParse.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/LogCapture.h"
#include "support/PuppetXml.h"
#include "support/StandInControls.h"
#include "support/TestWalker.h"
#include "support/WalkWorld.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;
using Ogre::Vector3;

const float MOVEMENT_FRAME = 1.0f / 30.0f;

// A path through the points on flat ground.
cl_MovementControl::Path Line(const std::vector<Vector3>& points)
{
    // No points give an empty path, which one test below uses for a control with no walk under
    // way.
    cl_MovementControl::Path path;
    for (const Vector3& point : points)
        path.push_back({point, Vector3::UNIT_Y});
    return path;
}

// The walker with a movement control "move" that a recording listener hears.
class Walking : public testing::Test
{
protected:
    Walking() { Build(); }
    // A new walker in place of the old, at the origin facing +z.
    void Build()
    {
        // The puppet owns the control, so the pointer is cleared before the old puppet goes.
        m_move = nullptr;
        m_puppet = m_world.MakePuppet();
        auto move = std::make_unique<cl_MovementControl>();
        m_move = move.get();
        m_puppet->AddControl("move", std::move(move));
        m_move->SetListener(&m_listener);
    }
    // The walker anew with another weight tree.
    void Build(const std::string& tree)
    {
        // The full build comes first to get a fresh puppet. Its tree is then replaced and a new
        // control added, so m_move and the listener have to be set again.
        Build();
        m_puppet->Unload();
        ReadPuppetXml(*m_puppet, tree);
        auto move = std::make_unique<cl_MovementControl>();
        m_move = move.get();
        m_puppet->AddControl("move", std::move(move));
        m_move->SetListener(&m_listener);
    }
    // Hands the control a walk whose end the listener waits for.
    void Walk(const std::vector<Vector3>& points)
    {
        // Set before the path is handed over, so that the start, code 3, already finds the
        // listener waiting.
        m_move->SetCallbackPending(true);
        m_move->SetPath(Line(points));
    }
    Ogre::SceneNode& Node() const { return *m_puppet->GetSceneNode(); }
    // Gives the value the weight is heading for, so a change shows in the same frame and not only
    // when its fade is over.
    float Weight(const char* path) const { return m_puppet->ResolveAnimPath(path)->GetFadeTarget(); }

    LogCapture m_log;
    WalkWorld m_world;
    // Declared after m_world, so it is destroyed before the world that made it.
    std::unique_ptr<cl_ControlledPuppet> m_puppet;
    cl_MovementControl* m_move = nullptr;
    RecordingControlListener m_listener;
};

TEST_F(Walking, TheWalkCyclesCarryTheWalkerToTheEndWhichIsReportedOnce)
{
    // 200 ahead counts 400, too little for a run.
    Walk({Vector3::ZERO, Vector3(0, 0, 200)});
    const int frames = m_world.Frames(200, MOVEMENT_FRAME, [this] { return m_move->GetPath().empty(); });
    const Vector3 position = Node()._getDerivedPosition();
    EXPECT_NEAR(position.x, 0.0f, 0.01f);
    EXPECT_GT(position.z, 200.0f - 37.5f) << "within the largest arrival radius";
    EXPECT_LT(position.z, 200.0f);
    EXPECT_NEAR(frames * MOVEMENT_FRAME, position.z / 100.0f, 0.1f) << "at the walk cycle's 100 per second";
    EXPECT_FALSE(m_move->IsRunning());
    m_world.Frames(30, MOVEMENT_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"move 3", "move 0", "move 1", "move 5"}));
    // A weight falling evenly from 1 to 0 over 0.5 s carries him at half of 100 units a second on
    // average, which makes 25 units. The 30 frames above last 1 s, long enough for the whole fade.
    EXPECT_LT(Node()._getDerivedPosition().z, position.z + 25.0f) << "the walk fades out over half a second";
}

TEST_F(Walking, SlowFramesStillEndTheWalkAtItsEnd)
{
    // A slow frame's stride is longer than the narrowest arrival radius (12): it can carry the walker past
    // the end at a phase whose radius he misses, and he would turn back and wander about it for ever. The
    // ways are too short for a run.
    const struct
    {
        float frame;
        float end;
    } cases[] = {{0.45f, 205.0f}, {0.45f, 212.0f}, {0.6f, 205.0f}, {0.8f, 205.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frame << " s a frame, to " << c.end);
        Build();
        m_listener.m_events.clear();
        Walk({Vector3::ZERO, Vector3(0, 0, c.end)});
        m_world.Frames(static_cast<int>(10.0f / c.frame), c.frame,
                       [this] { return m_move->GetPath().empty(); });
        EXPECT_TRUE(m_move->GetPath().empty());
        const Vector3 position = Node()._getDerivedPosition();
        EXPECT_NEAR(position.x, 0.0f, 0.01f) << "straight on";
        EXPECT_GT(position.z, c.end - 37.5f) << "within the largest arrival radius";
        // A frame of 0.45 s carries him 45 units, so with the end at 205 he may stand as far as
        // 250.
        EXPECT_LT(position.z, c.end + c.frame * 100.0f) << "at most one frame's stride past the end";
        EXPECT_EQ(std::count(m_listener.m_events.begin(), m_listener.m_events.end(), "move 1"), 1);
    }
}

// The radius swings between about 1.5 and 0.5 times the default stop distance of 25: 37.5 at
// phases 0, 0.5 and 1, and 12.5 at a quarter. The cases put the walker just inside or just
// outside, 37 or 38 and 12 or 13 from the end.
TEST_F(Walking, TheArrivalRadiusFollowsTheStride)
{
    struct Case
    {
        float phase;
        float distance;
        bool arrives;
    } cases[] = {
        {0.0f, 37.0f, true}, {0.0f, 38.0f, false},  {0.25f, 12.0f, true}, {0.25f, 13.0f, false},
        {0.5f, 37.0f, true}, {0.75f, 13.0f, false}, {1.0f, 37.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << ", " << c.distance << " from the end");
        Build();
        Node().setPosition(0, 0, 300 - c.distance);
        m_move->SetWalkStartTime(c.phase);
        m_listener.m_events.clear();
        Walk({Vector3::ZERO, Vector3(0, 0, 300)});
        // Without time passing, position and phase stay where the test put them, so the radius is
        // checked for exactly this phase.
        m_world.Frames(1, 0.0f);
        EXPECT_EQ(m_move->GetPath().empty(), c.arrives);
        EXPECT_EQ(std::count(m_listener.m_events.begin(), m_listener.m_events.end(), "move 1"),
                  c.arrives ? 1 : 0);
    }
}

TEST_F(Walking, AWalkerBesideThePathArrivesOnlyOnceHeIsNearItsEnd)
{
    // Beside the end, 40 from it: the path's point nearest to him is the end itself.
    Node().setPosition(40, 0, 300);
    // No way is left along the path, so only his own distance to the end can tell that he has not
    // arrived.
    Walk({Vector3(0, 0, 200), Vector3(0, 0, 300)});
    m_world.Frames(1, 0.0f);
    EXPECT_FALSE(m_move->GetPath().empty()) << "40 lies beyond the largest arrival radius";
    m_world.Frames(100, MOVEMENT_FRAME, [this] { return m_move->GetPath().empty(); });
    EXPECT_LT(Node()._getDerivedPosition().distance(Vector3(0, 0, 300)), 37.5f);
}

// A path without a segment has no direction to walk in and ends where the walker stands, even with
// its point 137 away, as in the second case. In the third he is 37 from the end, inside the radius
// of 37.5 that phase 0 gives.
TEST_F(Walking, AWalkWithoutASegmentOrClockStillEnds)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> path;
        const char* tree; // empty: the walker's own
    } cases[] = {
        {"one point", {Vector3(0, 0, 300)}, ""},
        {"points on the same spot leave one after the drop", {Vector3(0, 0, 400), Vector3(0, 0, 400)}, ""},
        {"a straight cycle without clip counts as phase 0",
         {Vector3(0, 0, 263), Vector3(0, 0, 300)},
         R"(<puppet><animations><weight name="skeletal" value="1"><weight name="walk" value="1">
            <weight name="loop"><weight name="straight_fast"><animation name="missing" loop="true"/>
            </weight></weight></weight></weight></animations></puppet>)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (*c.tree)
            Build(c.tree);
        else
            Build();
        Node().setPosition(0, 0, 263);
        m_listener.m_events.clear();
        Walk(c.path);
        m_world.Frames(2, MOVEMENT_FRAME);
        EXPECT_EQ(m_listener.m_events, (Events{"move 3", "move 0", "move 1", "move 5"}));
    }
}

TEST_F(Walking, AStraightCycleOfNoLengthIsLoggedAndCountsAsPhase0)
{
    // Its clock over its length is no number: the walk would never arrive, and a run taking up its phase
    // would start at no time at all.
    std::string tree = WalkerPuppetXml();
    const std::string straight = R"(<animation name="walk_straight")";
    // find() has to succeed: replacing at npos would throw std::out_of_range, so a clip renamed in
    // the walker's XML shows up here.
    tree.replace(tree.find(straight), straight.size(), R"(<animation name="walk_still")");
    const struct
    {
        const char* name;
        float from;
        float to;
        bool runs;
    } cases[] = {{"walking within the arrival radius of phase 0", 263.0f, 300.0f, false},
                 {"running the long way", 0.0f, 600.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(tree);
        // Cleared after the build, so the warning has to come from this walk.
        m_log.Clear();
        Node().setPosition(0, 0, c.from);
        Walk({Vector3(0, 0, c.from), Vector3(0, 0, c.to)});
        m_world.Frames(1, MOVEMENT_FRAME);
        EXPECT_EQ(m_move->IsRunning(), c.runs);
        m_world.Frames(300, MOVEMENT_FRAME, [this] { return m_move->GetPath().empty(); });
        EXPECT_TRUE(m_move->GetPath().empty());
        const Vector3 position = Node()._getDerivedPosition();
        EXPECT_FALSE(position.isNaN());
        EXPECT_GT(position.z, c.to - 37.5f) << "within the arrival radius of phase 0";
        EXPECT_LE(position.z, c.to);
        EXPECT_TRUE(m_log.Contains("'skeletal/walk/loop/straight_fast' of 'walker' has no length",
                                   cl_Logger::LEVEL_WARNING));
    }
}

// Going on needs a cosine above 0.8 between the old way and the new. (3, 0, 4) is 5 long and gives
// 4 / 5 = 0.8, just not enough. Where the new path begins does not matter, but it needs a segment
// to have a direction.
TEST_F(Walking, AWalkGoesOnOnlyInNearlyTheSameDirection)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> current;
        std::vector<Vector3> next;
        bool goesOn;
    } cases[] = {
        {"cosine 0.8 exactly", {Vector3::ZERO, Vector3(0, 0, 100)}, {Vector3::ZERO, Vector3(3, 0, 4)}, false},
        {"cosine 0.81", {Vector3::ZERO, Vector3(0, 0, 100)}, {Vector3::ZERO, Vector3(58.64f, 0, 81)}, true},
        {"the same direction from elsewhere",
         {Vector3::ZERO, Vector3(0, 0, 100)},
         {Vector3(50, 0, 50), Vector3(50, 0, 400)},
         true},
        {"a new path of one point", {Vector3::ZERO, Vector3(0, 0, 100)}, {Vector3(0, 0, 50)}, false},
        {"no walk under way", {}, {Vector3::ZERO, Vector3(0, 0, 100)}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_move->SetPath(Line(c.current));
        // Asks for a stop first, so that the last check can show that a walk going on takes the
        // request back and a refused one leaves it standing.
        m_move->Stop();
        EXPECT_EQ(m_move->TryContinuePath(Line(c.next)), c.goesOn);
        EXPECT_EQ(m_move->GetPath().size(), c.goesOn ? c.next.size() : c.current.size());
        EXPECT_EQ(m_move->IsStopRequested(), !c.goesOn) << "a walk that goes on is not stopped";
    }
}

// The way ahead counts double when the walker faces along it, and 500 are needed to start running.
// The way to (400, 0, 0) lies at a right angle to his +z, so it is not enough at first, long as it
// is.
TEST_F(Walking, RunningNeedsALongStraightWayAndPermission)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> path;
        bool runAllowed;
        bool runs;
    } cases[] = {
        {"260 ahead counts 520: runs at once and to the end",
         {Vector3::ZERO, Vector3(0, 0, 260)},
         true,
         true},
        {"240 ahead counts 480: never", {Vector3::ZERO, Vector3(0, 0, 240)}, true, false},
        {"not allowed", {Vector3::ZERO, Vector3(0, 0, 600)}, false, false},
        {"a sharp turn first", {Vector3::ZERO, Vector3(400, 0, 0)}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        m_move->SetRunAllowed(c.runAllowed);
        Walk(c.path);
        m_world.Frames(1, MOVEMENT_FRAME);
        EXPECT_EQ(m_move->IsRunning(), c.runs);
        // Only the sharp turn has an x here. Once he has turned, the way lies ahead of him and he
        // may run, so his gait is not followed further.
        if (c.path.back().x != 0.0f)
            continue;
        // On a straight way what counts as left never falls below 220, nor rises above 500 where it began
        // below: the gait of the start holds to the end.
        bool changed = false;
        m_world.Frames(300, MOVEMENT_FRAME,
                       [&]
                       {
                           changed = changed || m_move->IsRunning() != c.runs;
                           return m_move->GetPath().empty();
                       });
        EXPECT_TRUE(m_move->GetPath().empty()) << "arrived";
        EXPECT_FALSE(changed);
    }
}

TEST_F(Walking, ARunTakesUpTheWalksPhaseAndEndsBeforeTheLastShortStretch)
{
    m_move->SetWalkStartTime(0.4f);
    // The points lie in line, but the last stretch is only 100 long and counts 200, under the 220
    // at which a run ends.
    Walk({Vector3::ZERO, Vector3(0, 0, 600), Vector3(0, 0, 700)});
    m_world.Frames(1, 0.0f);
    ASSERT_TRUE(m_move->IsRunning());
    const cl_PuppetMainAnimation* run =
        m_puppet->ResolveAnimPath("skeletal/walk/run/run")->GetMainAnimation();
    EXPECT_FLOAT_EQ(run->GetTimePosition(), 0.2f) << "0.4 of the walk cycle is 0.4 of the run's 0.5 s";
    EXPECT_EQ(Weight("skeletal/walk/run"), 1.0f);
    EXPECT_EQ(Weight("skeletal/walk/loop"), 0.0f);

    // Stops at either event, and the check below tells a return to walking from an arrival.
    m_world.Frames(300, MOVEMENT_FRAME, [this] { return !m_move->IsRunning() || m_move->GetPath().empty(); });
    EXPECT_FALSE(m_move->GetPath().empty()) << "walks again before the end";
    EXPECT_GT(Node()._getDerivedPosition().z, 600.0f - 1.0f)
        << "once the short last stretch is all that is left";
    EXPECT_EQ(Weight("skeletal/walk/loop"), 1.0f);
    EXPECT_EQ(Weight("skeletal/walk/run"), 0.0f);
}

TEST_F(Walking, TheWalkCyclesBlendByHowSharplyTheWayTurns)
{
    struct Case
    {
        const char* name;
        EnvironmentType environment;
        float side; // of the way ahead: the cosine with the walker's +x (its left)
        float straight;
        float left;
        float right;
    } cases[] = {
        {"open, a little left", ENVIRONMENT_OPEN, 0.2f, 0.6f, 0.4f, 0.0f},
        {"open, a little right", ENVIRONMENT_OPEN, -0.2f, 0.6f, 0.0f, 0.4f},
        {"open, sharply left", ENVIRONMENT_OPEN, 0.6f, 0.0f, 1.0f, 0.0f},
        {"narrow steers harder", ENVIRONMENT_NARROW, 0.1f, 0.6f, 0.4f, 0.0f},
        {"tight steers hardest", ENVIRONMENT_TIGHT, -0.05f, 0.7f, 0.0f, 0.3f},
        {"straight ahead", ENVIRONMENT_TIGHT, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        // A way of 1000 would start a run, and these weights belong to walking.
        m_move->SetRunAllowed(false);
        m_move->SetEnvironmentType(c.environment);
        // The direction has length 1, so its x is the cosine itself: 0.6 goes with 0.8 along z.
        Walk({Vector3::ZERO, Vector3(c.side, 0, std::sqrt(1.0f - c.side * c.side)) * 1000.0f});
        m_world.Frames(1, 0.0f);
        EXPECT_NEAR(Weight("skeletal/walk/loop/straight_fast"), c.straight, 1e-4f);
        EXPECT_NEAR(Weight("skeletal/walk/loop/left"), c.left, 1e-4f);
        EXPECT_NEAR(Weight("skeletal/walk/loop/right"), c.right, 1e-4f);
    }
}

// The limit holds for the frame as a whole: 90 x 0.1 = 9 degrees, however many passes are made
// within it. Were it granted to each pass anew, two passes would allow 18.
TEST_F(Walking, ARunningWalkerTurnsNinetyDegreesPerSecondOverAllPassesOfAFrame)
{
    // Straight ahead at first, so that the run starts; then the way bends to the left.
    Walk({Vector3::ZERO, Vector3(0, 0, 60), Vector3(600, 0, 60)});
    m_world.Frames(1, 0.1f);
    ASSERT_TRUE(m_move->IsRunning());
    float largest = 0.0f;
    for (int frame = 0; frame < 5; ++frame)
    {
        const float before = Node()._getDerivedOrientation().getYaw().valueDegrees();
        m_world.Frames(1, 0.1f);
        ASSERT_TRUE(m_move->IsRunning());
        const float turned = std::abs(Node()._getDerivedOrientation().getYaw().valueDegrees() - before);
        EXPECT_LE(turned, 9.0f + 1e-3f) << "90 degrees per second of 100 ms frames";
        largest = std::max(largest, turned);
    }
    // A walker who does not turn would meet the upper limit as well, so a lower one is needed too.
    EXPECT_GT(largest, 8.9f) << "the limit is what holds the turn back";
}

// Of two stops only the first is told. The path is gone after the next frame, and the end, 5,
// follows without the 1 of an arrival.
TEST_F(Walking, AStopDropsTheWalkAndTellsAWaitingListener)
{
    Walk({Vector3::ZERO, Vector3(0, 0, 300)});
    m_world.Frames(3, MOVEMENT_FRAME);
    m_listener.m_events.clear();
    m_move->Stop();
    m_move->Stop();
    EXPECT_EQ(m_listener.m_events, Events{"move 4"});
    m_world.Frames(1, MOVEMENT_FRAME);
    EXPECT_TRUE(m_move->GetPath().empty());
    EXPECT_EQ(m_listener.m_events, (Events{"move 4", "move 5"})) << "the end is not reported as arrival";
    EXPECT_EQ(Weight("skeletal/walk/loop"), 0.0f);
    EXPECT_TRUE(m_puppet->ResolveAnimPath("skeletal/walk/loop")->IsFading()) << "over the control's 0.5 s";
}

TEST_F(Walking, AStrongerControlInterruptsTheWalkWhichGoesOnAfterwards)
{
    auto stranger = std::make_unique<StandInControl>(900, 1);
    StandInControl& wave = *stranger;
    m_puppet->AddControl("wave", std::move(stranger));
    wave.SetListener(&m_listener);
    Walk({Vector3::ZERO, Vector3(0, 0, 300)});
    m_world.Frames(3, MOVEMENT_FRAME);
    m_listener.m_events.clear();

    wave.Want();
    m_world.Frames(1, MOVEMENT_FRAME);
    EXPECT_EQ(m_listener.m_events, (Events{"move 4", "move 5", "wave 0"}));
    // Unlike after a stop, the path is kept, and with it the control has a reason to ask again
    // once the other is done.
    EXPECT_FALSE(m_move->GetPath().empty()) << "the path stays";
    wave.Finish();
    m_world.Frames(1, MOVEMENT_FRAME);
    EXPECT_TRUE(m_move->IsActive()) << "it asks again";
}

TEST_F(Walking, AResetEndsTheWalkAtOnceWithoutComplaint)
{
    Walk({Vector3::ZERO, Vector3(0, 0, 300)});
    m_world.Frames(3, MOVEMENT_FRAME);
    m_listener.m_events.clear();
    m_log.Clear();
    // No frame runs after this, so path, event and weights must be settled within the call. The
    // checks read values instead of fade targets, as nothing may be left to fade out, and no 5
    // follows the 4.
    m_puppet->SetActive(false);
    EXPECT_EQ(m_listener.m_events, Events{"move 4"});
    EXPECT_TRUE(m_move->GetPath().empty());
    EXPECT_EQ(m_puppet->ResolveAnimPath("skeletal/walk/loop")->GetValue(), 0.0f);
    EXPECT_EQ(m_puppet->ResolveAnimPath("skeletal/walk/loop/straight_fast")->GetValue(), 0.0f);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u) << "giving its own weights back is no stray edit";
    EXPECT_EQ(m_move->GetFadeTime(), 0.5f);
}

// The defaults are the numbers the walks above rely on: 500 to start a run, 220 to end one and 25
// as the middle of the arrival radius. A missing, empty or unreadable attribute leaves its own
// default and does not affect the others.
TEST_F(Walking, TheElementSetsTheDistances)
{
    struct Case
    {
        const char* name;
        const char* element;
        float minRun;
        float maxStopRun;
        float stop;
    } cases[] = {
        {"all three", R"(<movectrl minstartrun="600" maxstoprun="100.5" stopwalk="10"/>)", 600.0f, 100.5f,
         10.0f},
        {"none keeps the defaults", R"(<movectrl/>)", 500.0f, 220.0f, 25.0f},
        {"no number keeps the default", R"(<movectrl minstartrun="far" stopwalk=""/>)", 500.0f, 220.0f,
         25.0f},
        {"another element reads nothing", R"(<turnctrl minstartrun="1" stopwalk="1"/>)", 500.0f, 220.0f,
         25.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        ParseXml(document, c.element, "a movement control");
        cl_MovementControl move;
        // Reading returns true even for a foreign element, so the result does not tell whether
        // anything was read.
        EXPECT_TRUE(move.FromXml(document.RootElement()));
        EXPECT_EQ(move.GetMinRunDistance(), c.minRun);
        EXPECT_EQ(move.GetMaxStopRunDistance(), c.maxStopRun);
        EXPECT_EQ(move.GetStopDistance(), c.stop);
    }
    cl_MovementControl move;
    EXPECT_TRUE(move.FromXml(nullptr));
}
} // namespace
