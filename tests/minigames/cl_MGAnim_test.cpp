/*
 * Checks a minigame that plays a list of animations once and reports "done" when none is left to
 * play, or "cancel" on Escape. AnimOverStates replaces the lookup of animations with an OGRE state
 * set, so the tests need no scene and can read or replace the states directly. MakeAnim builds the
 * minigame from XML, MinigameEvents or a RestartingChart runs it and hears its events, and Update
 * moves it on by a fixed frame. The state set is shared by reference and must outlive the
 * minigame.
 */
#include "minigames/cl_MGAnim.h"

#include "assets/cl_AssetLogic.h"
#include "common/cl_Logger.h"
#include "support/AssetWorld.h"
#include "support/MinigameEvents.h"
#include "support/RestartingChart.h"

#include <OgreAnimationState.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::string>;
// A sixteenth of a second is exact in binary, so sums of frames are exact too and the tests can
// compare time positions with ==: four frames are exactly 0.25.
constexpr float ANIM_FRAME = 0.0625f;

// The scene's entities stand in as one animation-state set: "item/anim" names a state.
class AnimOverStates : public cl_MGAnim
{
public:
    explicit AnimOverStates(Ogre::AnimationStateSet& states) : m_states(states) {}

protected:
    // Null tells the minigame that the item or its animation does not exist, which it has to log
    // and pass over.
    Ogre::AnimationState* FindAnimation(const std::string& item, const std::string& anim) const override
    {
        const std::string name = item + "/" + anim;
        // OGRE throws for an unknown state name, hence the question first.
        return m_states.hasAnimationState(name) ? m_states.getAnimationState(name) : nullptr;
    }

private:
    Ogre::AnimationStateSet& m_states;
};

std::unique_ptr<AnimOverStates> MakeAnim(Ogre::AnimationStateSet& states, const std::string& items)
{
    auto anim = std::make_unique<AnimOverStates>(states);
    // Gone when this function returns, so the minigame has to copy the names it reads.
    TiXmlDocument document;
    document.Parse(("<minigame name='mg' type='anim'>" + items + "</minigame>").c_str());
    anim->LoadFromXml(document.RootElement());
    return anim;
}

TEST(MGAnim, ReadsItemsWithAnAnimationOnlyAndReplacesThemOnReload)
{
    Ogre::AnimationStateSet states;
    // The second item names no animation and is dropped, so the third becomes entry 1.
    auto anim = MakeAnim(states, "<item anim='open'>ao_door</item><item>ao_lever</item>"
                                 "<item anim='pull'>ao_lever</item>");
    ASSERT_EQ(anim->GetEntries().size(), 2u);
    EXPECT_EQ(anim->GetEntries()[1].item, "ao_lever");
    EXPECT_EQ(anim->GetEntries()[1].anim, "pull");

    TiXmlDocument document;
    document.Parse("<minigame><item anim='shut'>ao_door</item></minigame>");
    anim->LoadFromXml(document.RootElement());
    // One entry and not three: reading again clears the old list first.
    ASSERT_EQ(anim->GetEntries().size(), 1u);
    EXPECT_EQ(anim->GetEntries()[0].anim, "shut");
}

TEST(MGAnim, NothingToPlayReportsDoneAtTheFirstUpdate)
{
    const struct
    {
        const char* what;
        const char* items;
        const char* logged; // a warning naming it: the author's item or animation the scene lacks
    } cases[] = {
        {"an empty list", "", nullptr},
        {"no such entity", "<item anim='open'>ao_nowhere</item>", "ao_nowhere"},
        {"no such animation", "<item anim='shut'>ao_door</item>", "shut"},
        {"an animation at its end", "<item anim='open'>ao_door</item>", nullptr},
    };
    for (const auto& c : cases)
    {
        Ogre::AnimationStateSet states;
        // Position and length are both 1, so this animation is at its end before the minigame
        // starts.
        states.createAnimationState("ao_door/open", 1.0f, 1.0f);
        MinigameEvents events({"done", "cancel"});
        // Emptied before the run, so that the checks below see only warnings the minigame itself
        // causes.
        events.world.log.Clear();
        events.Run(MakeAnim(states, c.items));
        events.minigames.Update(ANIM_FRAME);
        EXPECT_FALSE(events.minigames.IsMinigameActive()) << c.what;
        EXPECT_EQ(events.Heard(), Words{"done"}) << c.what;
        if (c.logged)
            EXPECT_TRUE(events.world.log.Contains(c.logged, cl_Logger::LEVEL_WARNING)) << c.what;
        else
            EXPECT_FALSE(events.world.log.Contains("anim", cl_Logger::LEVEL_WARNING)) << c.what;
    }
}

TEST(MGAnim, DoneComesOnceTheFrameAfterTheLastAnimationReachedItsEnd)
{
    Ogre::AnimationStateSet states;
    // Starts with half the weight, so the 1.0 checked below must have been set by the minigame. It
    // lasts twice as long as the lever's animation and decides when all are over.
    Ogre::AnimationState* door = states.createAnimationState("ao_door/open", 0.0f, 4 * ANIM_FRAME, 0.5f);
    Ogre::AnimationState* lever = states.createAnimationState("ao_lever/pull", 0.0f, 2 * ANIM_FRAME);
    // OGRE's states loop unless told: the minigame plays them once.
    ASSERT_TRUE(door->getLoop());
    MinigameEvents events({"done", "cancel"});
    events.Run(MakeAnim(states, "<item anim='open'>ao_door</item><item anim='pull'>ao_lever</item>"));
    EXPECT_TRUE(door->getEnabled());
    EXPECT_FALSE(door->getLoop());
    EXPECT_EQ(door->getWeight(), 1.0f);

    // The door reaches its end in the fourth frame, yet the minigame is still active then: the end
    // is noticed at the next update.
    for (int frame = 1; frame <= 4; ++frame)
    {
        events.minigames.Update(ANIM_FRAME);
        EXPECT_TRUE(events.minigames.IsMinigameActive()) << "frame " << frame;
    }
    EXPECT_EQ(door->getTimePosition(), 4 * ANIM_FRAME);
    // Over since the second frame. Had it looped, the four frames would have brought it round to
    // 0.
    EXPECT_EQ(lever->getTimePosition(), 2 * ANIM_FRAME);
    EXPECT_TRUE(events.Heard().empty());
    events.minigames.Update(ANIM_FRAME);
    EXPECT_FALSE(events.minigames.IsMinigameActive());
    EXPECT_EQ(events.Heard(), Words{"done"});
}

TEST(MGAnim, AnAnimationThatWentWithItsSceneCountsAsPlayed)
{
    const struct
    {
        const char* what;
        bool rebuilt;   // the scene loaded again in place: the entity's animation is a new one
        bool samePlace; // made where the old one lay, as the program's allocator often places it
    } cases[] = {
        {"another scene", false, false},
        {"the scene rebuilt", true, false},
        {"the scene rebuilt, its new animation where the old one lay", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ogre::AnimationStateSet states;
        states.createAnimationState("ao_door/open", 0.0f, 1.0f);
        MinigameEvents events({"done", "cancel"});
        events.Run(MakeAnim(states, "<item anim='open'>ao_door</item>"));
        // Plays one frame first, so the minigame already holds the old animation when that one
        // goes.
        events.minigames.Update(ANIM_FRAME);
        if (c.samePlace)
        {
            // Destroys the state and builds a new one in the same memory. The set still finds it
            // under its name and the address is unchanged, so comparing pointers cannot tell the
            // minigame that its animation was replaced.
            Ogre::AnimationState* place = states.getAnimationState("ao_door/open");
            place->~AnimationState();
            new (place) Ogre::AnimationState("ao_door/open", &states, 0.0f, 1.0f);
        }
        else
        {
            // The old state has to go first, since the set does not take a second one of the same
            // name.
            states.removeAnimationState("ao_door/open");
            if (c.rebuilt)
                states.createAnimationState("ao_door/open", 0.0f, 1.0f);
        }
        events.minigames.Update(ANIM_FRAME);
        EXPECT_FALSE(events.minigames.IsMinigameActive());
        EXPECT_EQ(events.Heard(), Words{"done"});
        EXPECT_TRUE(events.world.log.Contains("ao_door", cl_Logger::LEVEL_WARNING));
        if (c.rebuilt)
        {
            // The new animation was not started by this run, so it must not be moved on.
            EXPECT_EQ(states.getAnimationState("ao_door/open")->getTimePosition(), 0.0f) << "left alone";
        }
    }
}

TEST(MGAnim, ARunTheChartStartsOnDoneGoesOnToItsOwnDone)
{
    AssetWorld world;
    Ogre::AnimationStateSet states;
    states.createAnimationState("ao_door/open", 0.0f, 2 * ANIM_FRAME);
    cl_MinigameManager minigames;
    RestartingChart chart{world, minigames, "mg"};
    cl_AssetLogic& logic = chart.Logic();
    minigames.ReplaceMinigame("mg", MakeAnim(states, "<item anim='open'>ao_door</item>"));
    minigames.StartMinigame("mg", &logic);

    // Two frames play the animation, and the third reports "done", on which the chart starts the
    // minigame again from within that report.
    for (int frame = 1; frame <= 3; ++frame)
        minigames.Update(ANIM_FRAME);
    ASSERT_TRUE(logic.IsInState("again"));
    // The end of the first run must not stop the second one, which began during it.
    EXPECT_TRUE(minigames.IsMinigameActive()) << "the run started on done";
    // The animation still stands at its end, so the second run has nothing to play and is done at
    // its first update.
    minigames.Update(ANIM_FRAME);
    EXPECT_TRUE(logic.IsInState("over"));
    EXPECT_FALSE(minigames.IsMinigameActive());
}

TEST(MGAnim, EscapeCancelsWhileTheAnimationsGoOn)
{
    Ogre::AnimationStateSet states;
    Ogre::AnimationState* door = states.createAnimationState("ao_door/open", 0.0f, 1.0f);
    door->setLoop(false);
    MinigameEvents events({"done", "cancel"});
    cl_MGAnim& anim = events.Run(MakeAnim(states, "<item anim='open'>ao_door</item>"));
    anim.KeyPressed(cl_Minigame::KEY_ESCAPE);
    events.minigames.Update(ANIM_FRAME);
    EXPECT_EQ(events.Heard(), Words{"cancel"});
    // Escape only reports "cancel". This chart does not react by stopping the minigame, so it
    // stays active and the door moves on by its frame.
    EXPECT_TRUE(events.minigames.IsMinigameActive());
    EXPECT_EQ(door->getTimePosition(), ANIM_FRAME);
}
} // namespace
