/*
 * Checks how a puppet's tree of weight nodes decides which clips play, how strongly and at what
 * time. A test describes its tree as XML, changes nodes through ResolveAnimPath and SetTarget, and
 * calls Update, which carries the new weights and clocks into the Ogre animation states. The
 * results are then read back from those states, from the nodes, or from the XML the puppet writes.
 * Changes to a node show in the clips only after the next Update, so the order of set, update and
 * check matters throughout.
 */
#include "graphics/puppets/cl_PuppetAnimWeight.h"

#include "graphics/puppets/cl_Puppet.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"
#include "support/PuppetXml.h"
#include "support/TestFigure.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
class WeightTree : public testing::Test
{
protected:
    // The members are built before this body runs, so the Ogre objects the figure needs are there.
    // The tests hold their puppets in local variables, which go before the fixture's scene manager
    // does.
    WeightTree() { MakeTestFigure(); }

    // A puppet on the figure's body whose "animations" hold the given weight elements.
    std::unique_ptr<cl_Puppet> Figure(const std::string& weights)
    {
        // Only the body mesh is loaded, so the clips named in the weights are looked up on the
        // main entity that Played and Clock read.
        auto puppet = std::make_unique<cl_Puppet>(m_ogre.SceneManager());
        ReadPuppetXml(*puppet, R"(<puppet><submeshes><submesh meshfile="figure_body.mesh" name="body"/>)"
                               R"(</submeshes><animations>)" +
                                   weights + "</animations></puppet>");
        return puppet;
    }
    // The weight the clip's state plays with; 0 while it is disabled.
    static float Played(const cl_Puppet& puppet, const char* clip)
    {
        // Reading Ogre's own state rather than the node's value shows what reaches the skeleton,
        // after parents and groups have been worked in.
        const Ogre::AnimationState* state = puppet.GetMainEntity()->getAnimationState(clip);
        return state->getEnabled() ? state->getWeight() : 0.0f;
    }
    static float Clock(const cl_Puppet& puppet, const char* clip)
    {
        return puppet.GetMainEntity()->getAnimationState(clip)->getTimePosition();
    }

    HeadlessOgre m_ogre;
    LogCapture m_log;
};

TEST_F(WeightTree, AnimationsGetTheirNodesWeightsSharedOutInTheirGroups)
{
    // Members of a group under one root are divided by their sum: 0.2 and 0.6 add up to 0.8, which
    // gives 0.25 and 0.75. Without a group the value is multiplied by the parent's, so 0.5 under
    // 0.5 plays at 0.25. The group name is compared with its case, so "g" and "G" do not share.
    struct Case
    {
        const char* name;
        const char* weights;
        std::vector<std::pair<const char*, float>> played;
    } cases[] = {
        {"two members share out their weights",
         R"(<weight name="a" value="1"><weight name="w" value="0.2" normalization="g"><animation name="walk"/>
            </weight><weight name="r" value="0.6" normalization="g"><animation name="run"/></weight></weight>)",
         {{"walk", 0.25f}, {"run", 0.75f}}},
        {"a single member plays at full weight, a member at 0 is disabled",
         R"(<weight name="a" value="1"><weight name="w" value="0.3" normalization="g"><animation name="walk"/>
            </weight><weight name="r" value="0" normalization="g"><animation name="run"/></weight></weight>)",
         {{"walk", 1.0f}, {"run", 0.0f}}},
        {"a child's weight follows its parent's in the same frame",
         R"(<weight name="a" value="0.5"><weight name="w" value="0.5"><animation name="walk"/></weight></weight>)",
         {{"walk", 0.25f}}},
        {"each root sums its own members",
         R"(<weight name="a" value="1"><weight name="w" value="0.2" normalization="g"><animation name="walk"/>
            </weight></weight><weight name="b" value="1"><weight name="r" value="0.6" normalization="g">
            <animation name="run"/></weight></weight>)",
         {{"walk", 1.0f}, {"run", 1.0f}}},
        {"groups are told apart by name",
         R"(<weight name="a" value="1"><weight name="w" value="0.2" normalization="g"><animation name="walk"/>
            </weight><weight name="r" value="0.6" normalization="G"><animation name="run"/></weight></weight>)",
         {{"walk", 1.0f}, {"run", 1.0f}}},
    };
    for (const Case& c : cases)
    {
        // A new puppet for each case keeps weights and clocks of the previous tree out of the
        // result.
        const std::unique_ptr<cl_Puppet> puppet = Figure(c.weights);
        puppet->Update(0.1f);
        for (const auto& clip : c.played)
            EXPECT_FLOAT_EQ(Played(*puppet, clip.first), clip.second) << c.name << ": " << clip.first;
    }
}

TEST_F(WeightTree, WeightsFadeTowardTheirTargets)
{
    const std::string tree =
        R"(<weight name="a" value="0.2" in="0.5" out="0.25"><animation name="walk"/></weight>
           <weight name="b" value="0"><animation name="run"/></weight>)";
    struct Case
    {
        // Node "a" starts at 0.2 and has its own fade times, 0.5 up and 0.25 down; "b" starts at 0
        // and has none. That lets one tree serve the whole table.
        const char* name;
        const char* node;
        float target;
        // The fade time given to SetTarget: 0 jumps, a positive number is the length in seconds,
        // and a negative one takes the node's own time for the direction of the fade.
        float time;
        float dt;
        // The value expected after one update of dt. From 0.2 towards 1 in one second, half a
        // second covers half of 0.8 and gives 0.6. Downwards, 0.125 of the node's 0.25 seconds
        // covers half of 0.2 and leaves 0.1.
        float value;
        bool fading;
    } cases[] = {
        {"no time jumps", "a", 1.0f, 0.0f, 0.1f, 1.0f, false},
        {"a positive time fades linearly", "a", 1.0f, 1.0f, 0.5f, 0.6f, true},
        {"a negative time fades up over the node's fade-in time", "a", 1.0f, -1.0f, 0.25f, 0.6f, true},
        {"a negative time fades down over the node's fade-out time", "a", 0.0f, -1.0f, 0.125f, 0.1f, true},
        {"the fade ends at its target", "a", 1.0f, 1.0f, 1.0f, 1.0f, false},
        {"a target equal to the weight does not fade", "a", 0.2f, -1.0f, 0.1f, 0.2f, false},
        {"without a fade-in time the next update reaches the target", "b", 1.0f, -1.0f, 0.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<cl_Puppet> puppet = Figure(tree);
        cl_PuppetAnimWeight* node = puppet->ResolveAnimPath(c.node);
        node->SetTarget(c.target, c.time);
        // The change is expected to be pending before the update in every case, even where the
        // target equals the weight the node already has; the update then clears it.
        EXPECT_TRUE(node->GetMainAnimation()->HasWeightChanged()) << c.name;
        puppet->Update(c.dt);
        EXPECT_FLOAT_EQ(node->GetValue(), c.value) << c.name;
        EXPECT_EQ(node->IsFading(), c.fading) << c.name;
        EXPECT_FALSE(node->GetMainAnimation()->HasWeightChanged()) << c.name << ": applied";
    }
}

TEST_F(WeightTree, TheFadeOutTimeIsTheLongestFadeToZeroLeft)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Figure(R"(<weight name="a" value="1"><weight name="w" value="1"/><weight name="r" value="1"/></weight>
                  <weight name="b" value="0"/>)");
    EXPECT_EQ(puppet->GetFadeOutTime(), 0.0f);
    puppet->ResolveAnimPath("a/w")->SetTarget(0.0f, 1.0f);
    puppet->ResolveAnimPath("a/r")->SetTarget(0.0f, 0.5f);
    puppet->ResolveAnimPath("b")->SetTarget(1.0f, 4.0f);
    // After a quarter second "a/w" has 0.75 left and "a/r" 0.25. "b" has 3.75 left but is rising,
    // so the answer is 0.75.
    puppet->Update(0.25f);
    EXPECT_FLOAT_EQ(puppet->GetFadeOutTime(), 0.75f) << "fades up do not count";
}

TEST_F(WeightTree, AClipEnabledUnderASyncNodeStartsInStepWithItsSiblings)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure(
        R"(<weight name="a" value="1"><weight name="loop" value="1" sync="true">
             <weight name="s" value="1"><animation name="walk" loop="true"/></weight>
             <weight name="f" value="0" sync="false"><weight name="deep" value="1">
               <animation name="run" loop="true"/></weight></weight>
           </weight></weight>)");
    // "f" asks for sync="false" and "deep" says nothing, yet both lie below the sync node "loop",
    // whose setting wins.
    EXPECT_TRUE(puppet->ResolveAnimPath("a/loop/f/deep")->IsSync()) << "a sync node's subtree is sync";
    puppet->Update(0.3f);
    EXPECT_FLOAT_EQ(Clock(*puppet, "walk"), 0.3f);
    EXPECT_EQ(Played(*puppet, "run"), 0.0f);

    // Raising "f" is enough to start "run", because "deep" below it already stands at 1 and was
    // silenced only by its parent.
    puppet->ResolveAnimPath("a/loop/f")->SetTarget(1.0f, 0.0f);
    puppet->Update(0.1f);
    // The clip takes over the walk's 0.3 and then moves on with it by 0.1. Had it started from its
    // own clock it would stand at 0.1.
    EXPECT_FLOAT_EQ(Clock(*puppet, "run"), 0.4f) << "started where the walk was";
    EXPECT_FLOAT_EQ(Clock(*puppet, "walk"), 0.4f);

    // Outside a sync subtree a clip starts where its clock stands.
    const std::unique_ptr<cl_Puppet> free = Figure(
        R"(<weight name="a" value="1"><weight name="s" value="1"><animation name="walk" loop="true"/></weight>
           <weight name="f" value="0"><animation name="run" loop="true"/></weight></weight>)");
    // The clip "run" is disabled during this update, so its clock stays at 0 and the next step
    // brings it to 0.1 only, while the walk runs ahead.
    free->Update(0.3f);
    free->ResolveAnimPath("a/f")->SetTarget(1.0f, 0.0f);
    free->Update(0.1f);
    EXPECT_FLOAT_EQ(Clock(*free, "run"), 0.1f);
}

TEST_F(WeightTree, ATimeScaleOfZeroFreezesTheClocksButKeepsTheWeights)
{
    const std::unique_ptr<cl_Puppet> puppet =
        Figure(R"(<weight name="a" value="1"><weight name="w" value="0.5"><animation name="walk" loop="true"/>
                  </weight></weight>)");
    puppet->Update(0.25f);
    // The scale is set on the root but the clip hangs on the child, so this also shows that a
    // scale reaches down the tree. Without it the clock would stand at 0.5 after the second
    // update.
    puppet->ResolveAnimPath("a")->SetTimeScale(0.0f);
    puppet->Update(0.25f);
    EXPECT_FLOAT_EQ(Clock(*puppet, "walk"), 0.25f);
    EXPECT_FLOAT_EQ(Played(*puppet, "walk"), 0.5f);
    EXPECT_FALSE(puppet->ResolveAnimPath("a/w")->GetMainAnimation()->IsFinished()) << "frozen, not over";
}

TEST_F(WeightTree, TheWrittenStateLeavesOutWhatPlaysAtZero)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure(
        R"(<weight name="a" value="1">
             <weight name="w" value="1" normalization="g"><animation name="walk" loop="true"/></weight>
             <weight name="r" value="1" normalization="g"><animation name="run"/></weight>
             <weight name="off" value="0"><weight name="deep" value="1"><animation name="idle"/></weight></weight>
           </weight>)");
    // Both group members have the value 1 and share to 0.5 each, and the written state holds these
    // shared weights. "deep" has the value 1 itself but plays at 0 under "off", so the whole
    // branch is missing from the output. Siblings come out by name, "r" before "w".
    puppet->Update(0.5f);
    TiXmlElement state("state");
    puppet->SaveState(state);
    EXPECT_EQ(
        PrintedXml(&state),
        R"(<state><animtree><weight name="a">)"
        R"(<weight name="r" value="0.500000"><mainanim name="run" duration="1.000000" time="0.500000" />)"
        R"(</weight><weight name="w" value="0.500000"><mainanim name="walk" duration="1.000000" )"
        R"(looping="true" time="0.500000" /></weight></weight></animtree></state>)");
}

TEST_F(WeightTree, BrokenAnimationsAreLoggedAndTheRestIsRead)
{
    const std::unique_ptr<cl_Puppet> puppet = Figure(
        R"(<weight name="a" value="1">
             <animation loop="true"/>
             <animation name="walk"/>
             <animation name="run"/>
             <animation name="dance"/>
             <weight value="1"><animation name="idle"/></weight>
             <weight name="w" value="1"><animation name="wave"/></weight>
           </weight>)");
    // The animation object exists even though its clip was not found, so code that uses a main
    // animation has to expect a null state.
    cl_PuppetMainAnimation* main = puppet->ResolveAnimPath("a")->GetMainAnimation();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetState(), nullptr) << "the last one read names a clip the model lacks";
    // The faulty elements before this node did not stop the reading of the rest of the tree.
    EXPECT_NE(puppet->ResolveAnimPath("a/w")->GetMainAnimation()->GetState(), nullptr);
    // The lines are compared as text together with their level, so a change to the wording of a
    // message has to be made here as well.
    for (const char* line :
         {"Skipped Animation because it's definition lacks required attribute 'name'!",
          "An MainAnimation allready exists in the weight-node ''!", "Adding MainAnimation 'run' failed!",
          "Could not retrieve main animation 'dance'!",
          "Skipped a weight node below '' because it lacks the attribute 'name'!"})
        EXPECT_TRUE(m_log.Contains(line, cl_Logger::LEVEL_WARNING)) << line;

    TiXmlElement list("list");
    // "a" is listed although its clip is missing, since having a main animation is what counts.
    // The nameless node was skipped and leaves no entry.
    puppet->WriteAnimationList(list);
    EXPECT_EQ(PrintedXml(&list), R"(<list><anim name="a" /><anim name="a/w" /></list>)");
}
} // namespace
