/*
 * Checks what a single clip does while its puppet is updated: which events it fires, when it
 * counts as finished, and how the motion of its root bone moves the puppet's scene node. A test
 * builds a puppet from XML, takes the clip's object from its weight node, and steps time with
 * Update. Events arrive at an EventLog during that call, while movement is read from the scene
 * node afterwards. The steps are chosen so that a clip stops short of its end, reaches it or
 * wraps, which is where these rules differ.
 */
#include "graphics/puppets/cl_PuppetMainAnimation.h"

#include "graphics/puppets/IPuppetAnimationEventListener.h"
#include "graphics/puppets/cl_Puppet.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PuppetXml.h"
#include "support/TestFigure.h"

#include <OgreAnimationState.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Ogre::Quaternion;
using Ogre::Vector3;

// Notes every event it hears.
class EventLog final : public IPuppetAnimationEventListener
{
public:
    void OnAnimationEvent(const std::string& event) override { heard.push_back(event); }
    // The puppet also reports its own end to its listeners; these tests have no use for that, but
    // the interface asks for the method.
    void OnPuppetDestroyed(cl_Puppet*) override {}
    std::vector<std::string> heard;
};

class MainAnimation : public testing::Test
{
protected:
    MainAnimation() { MakeTestFigure(); }

    // A puppet on the mesh whose "animations" hold the given weights, its node in the scene.
    std::unique_ptr<cl_Puppet> Puppet(const std::string& weights, const char* mesh = "figure_body.mesh")
    {
        auto puppet = std::make_unique<cl_Puppet>(m_ogre.SceneManager());
        ReadPuppetXml(*puppet, std::string(R"(<puppet><submeshes><submesh meshfile=")") + mesh +
                                   R"("/></submeshes><animations>)" + weights + "</animations></puppet>");
        // A new puppet's node has no parent. Hanging it under the root gives it a place in the
        // scene, so the derived position read by the motion test is a world position.
        m_ogre.SceneManager().getRootSceneNode()->addChild(puppet->GetSceneNode());
        return puppet;
    }
    // Registers log for every event the figure's clips fire in these tests.
    static void Listen(cl_Puppet& puppet, EventLog& log)
    {
        // The names are registered without a path, so an event is heard from whichever clip fires
        // it.
        for (const char* event : {"activated", "deactivated", "start", "mid", "late", "end"})
            puppet.AddAnimationEventListener(event, &log);
    }

    HeadlessOgre m_ogre;
    LogCapture m_log;
};

// The events are deliberately not listed in order of time. The clip lasts one second, which puts
// "end" exactly at its length, and "%s" stands for the node's weight.
const char* const TIMED_WALK = R"(<weight name="a" value="%s"><animation name="walk" loop="true">
    <event time="0">start</event><event time="0.9">late</event><event time="1">end</event>
    <event time="0.5">mid</event></animation></weight>)";

std::string TimedWalk(const char* value)
{
    std::string text = TIMED_WALK;
    // Swaps the two characters of the placeholder for the value; the text has to contain it, since
    // the position found is used unchecked.
    return text.replace(text.find("%s"), 2, value);
}

TEST_F(MainAnimation, ALoopFiresItsEventsUpToTheEndAndFromTheStartInOneStep)
{
    // Declared before the puppet so that it is destroyed after it: a puppet that goes still calls
    // its registered listeners.
    EventLog log;
    const std::unique_ptr<cl_Puppet> puppet = Puppet(TimedWalk("1"));
    Listen(*puppet, log);
    cl_PuppetMainAnimation& walk = *puppet->ResolveAnimPath("a")->GetMainAnimation();

    // From 0 to 0.8 the clock passes "start" at 0 and "mid" at 0.5, but not yet "late" at 0.9.
    puppet->Update(0.8f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"activated", "mid", "start"})) << "in event-name order";
    EXPECT_FALSE(walk.HasWrapped());
    log.heard.clear();
    // 0.8 + 0.4 = 1.2 wraps to 0.2. The step covers the stretch from 0.8 to the end, with "late",
    // and from the start to 0.2, with "start"; "mid" at 0.5 is not reached again.
    puppet->Update(0.4f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"late", "start"})) << "an event at the length never fires";
    EXPECT_TRUE(walk.HasWrapped());
    EXPECT_FLOAT_EQ(walk.GetTimePosition(), 0.2f);
    EXPECT_FALSE(walk.IsFinished());

    log.heard.clear();
    // The jump to 0 takes effect in the next update, which fires "deactivated". A looping clip has
    // no end of its own, so losing its weight is what finishes it.
    puppet->ResolveAnimPath("a")->SetTarget(0.0f, 0.0f);
    puppet->Update(0.1f);
    EXPECT_EQ(log.heard, std::vector<std::string>{"deactivated"});
    EXPECT_TRUE(walk.IsFinished()) << "at weight 0 and not fading up";
}

TEST_F(MainAnimation, ALightAnimationFiresOnlyItsActivation)
{
    EventLog log;
    const std::unique_ptr<cl_Puppet> puppet = Puppet(TimedWalk("0.5"));
    Listen(*puppet, log);
    // The same step at full weight also fires "start" and "mid"; at half weight these timed events
    // stay silent.
    puppet->Update(0.8f);
    EXPECT_EQ(log.heard, std::vector<std::string>{"activated"});
}

TEST_F(MainAnimation, AClipHeldAtItsEndOrNotLoopingStopsThereAndIsFinished)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Puppet(R"(<weight name="a" value="1"><animation name="walk" loop="true"/></weight>
                  <weight name="b" value="1"><animation name="run"/></weight>)");
    cl_PuppetMainAnimation& walk = *puppet->ResolveAnimPath("a")->GetMainAnimation();
    cl_PuppetMainAnimation& run = *puppet->ResolveAnimPath("b")->GetMainAnimation();
    puppet->Update(0.5f);
    // Holding is switched on in mid-loop, at 0.5, and applies from the next step on. It does not
    // finish the clip by itself.
    walk.SetHoldAtEnd(true);
    EXPECT_FALSE(walk.IsFinished());
    // 0.5 + 0.75 = 1.25 lies past the one-second length. Both clocks stop at 1.0, where a wrapping
    // loop would have come round to 0.25.
    puppet->Update(0.75f);
    EXPECT_FLOAT_EQ(walk.GetTimePosition(), 1.0f);
    EXPECT_FALSE(walk.HasWrapped());
    EXPECT_FLOAT_EQ(run.GetTimePosition(), 1.0f);
    EXPECT_TRUE(run.IsFinished());
    EXPECT_FLOAT_EQ(run.GetRelativeTime(), 1.0f);
}

TEST_F(MainAnimation, RootMotionMovesThePuppetsNodeInItsOwnSpace)
{
    // A quarter turn about y takes the z axis to the x axis, so a walk along the node's z must
    // appear as movement along the world's x.
    const Quaternion quarter(Ogre::Degree(90), Vector3::UNIT_Y);
    struct Case
    {
        const char* name;
        const char* mesh;
        const char* weights;
        Quaternion facing;
        // The updates to make, one after another. The walk covers 100 units a second, so 0.75 and
        // 0.5 seconds give 125 although the clip wraps between them.
        std::vector<float> steps;
        Vector3 moved;
        float turned; // degrees about +y
    } cases[] = {
        {"a walk moves along the node's own z",
         "figure_body.mesh",
         R"(<weight name="a" value="1"><animation name="walk" loop="true"/></weight>)",
         quarter,
         {0.5f},
         Vector3(50, 0, 0),
         0.0f},
        {"half the weight moves half as far",
         "figure_body.mesh",
         R"(<weight name="a" value="0.5"><animation name="walk" loop="true"/></weight>)",
         Quaternion::IDENTITY,
         {0.5f},
         Vector3(0, 0, 25),
         0.0f},
        {"across the wrap the motion goes on",
         "figure_body.mesh",
         R"(<weight name="a" value="1"><animation name="walk" loop="true"/></weight>)",
         Quaternion::IDENTITY,
         {0.75f, 0.5f},
         Vector3(0, 0, 125),
         0.0f},
        {"a turn turns the node",
         "figure_body.mesh",
         R"(<weight name="a" value="1"><animation name="turn"/></weight>)",
         Quaternion::IDENTITY,
         {0.5f},
         Vector3::ZERO,
         45.0f},
        {"a clip without a track for the motion bone moves nothing",
         "figure_body.mesh",
         R"(<weight name="a" value="1"><animation name="idle"/></weight>)",
         Quaternion::IDENTITY,
         {0.5f},
         Vector3::ZERO,
         0.0f},
        {"a clip that starts away from the origin moves by its own motion only",
         "figure_body.mesh",
         R"(<weight name="a" value="1"><animation name="enter"/></weight>)",
         Quaternion::IDENTITY,
         {0.5f},
         Vector3(0, 0, -25),
         90.0f},
        {"a rig with one root moves nothing",
         "single.mesh",
         R"(<weight name="a" value="1"><animation name="walk"/></weight>)",
         Quaternion::IDENTITY,
         {0.5f},
         Vector3::ZERO,
         0.0f},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<cl_Puppet> puppet = Puppet(c.weights, c.mesh);
        Ogre::SceneNode& node = *puppet->GetSceneNode();
        // The facing has to be set before the updates, since the motion of a step is applied in
        // the direction the node faces at that time.
        node.setOrientation(c.facing);
        for (const float step : c.steps)
            puppet->Update(step);
        EXPECT_TRUE(node._getDerivedPosition().positionEquals(c.moved, 1e-3f))
            << c.name << ": " << node._getDerivedPosition();
        // Multiplying by the inverse of the starting facing leaves only the turn that the clip
        // added, so one expected angle serves whatever way the node faced.
        EXPECT_TRUE((c.facing.Inverse() * node.getOrientation())
                        .equals(Quaternion(Ogre::Degree(c.turned), Vector3::UNIT_Y), Ogre::Degree(0.1f)))
            << c.name << ": " << node.getOrientation();
    }
}

TEST_F(MainAnimation, AJumpOfTheClockMovesNothing)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Puppet(R"(<weight name="a" value="1"><animation name="walk" loop="true"/></weight>)");
    puppet->Update(0.25f);
    // The clock moves from 0.25 to 0.75 without playing what lies between. The node gets 25 from
    // the first update and 10 from the last, 35 in all; counting the jump would add another 50.
    puppet->ResolveAnimPath("a")->SetAnimationTimes(0.75f);
    puppet->Update(0.1f);
    EXPECT_TRUE(puppet->GetSceneNode()->getPosition().positionEquals(Vector3(0, 0, 35), 1e-3f))
        << puppet->GetSceneNode()->getPosition();
}

TEST_F(MainAnimation, RootMotionCanBeLeftOutPartByPart)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Puppet(R"(<weight name="a" value="1"><animation name="walk" loop="true"/></weight>
                  <weight name="b" value="1"><animation name="turn"/></weight>)");
    // The first flag leaves out the walk's change of position. The setting belongs to this one
    // clip, so the turn on "b" still reaches the node.
    puppet->ResolveAnimPath("a")->GetMainAnimation()->SetApplyRootMotion(false, true, true);
    puppet->Update(0.5f);
    EXPECT_EQ(puppet->GetSceneNode()->getPosition(), Vector3::ZERO);
    EXPECT_NE(puppet->GetSceneNode()->getOrientation(), Quaternion::IDENTITY);
}
} // namespace
