/*
 * Checks how patch items are read from XML and how they play animations on the patches of a scene.
 * An animation takes its frames and timing from its patch, reports its start and end to a waiting
 * party, and sends timed events to listeners registered under "animation#event". Play moves only
 * when the game time, which steps the item, and the patch are both advanced, and the fixture does
 * this in that order. An item also tells its listeners when it is destroyed, so the tests remove
 * them or drop the item before the recorders go out of scope.
 */
#include "graphics/characters/cl_PatchItem.h"

#include "common/XmlParse.h"
#include "graphics/backdrop/IPatchAnimationEventListener.h"
#include "graphics/backdrop/cl_AnimatedPatch.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/characters/cl_PatchItemLoader.h"
#include "graphics/scene/cl_Scene.h"
#include "support/BackdropWorld.h"
#include "support/Calls.h"
#include "support/RecordingInitiator.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Notes each event it hears and may act on it.
class PatchEventRecorder final : public IPatchAnimationEventListener
{
public:
    void OnAnimationEvent(const std::string& event) override
    {
        // Noted before the callback, which may stop or restart the item that is sending the event.
        events.push_back(event);
        if (onEvent)
            onEvent();
    }
    // Keeps only the address, to be compared later; the item is going away and must not be used
    // through it.
    void OnPatchItemDestroyed(cl_PatchItem* item) override { gone.push_back(item); }

    std::vector<std::string> events;
    std::vector<const cl_PatchItem*> gone;
    std::function<void()> onEvent;
};

// The loaded scene has the animated patch "fire" (10 s through 20 frames, so 0.5 s a frame, hidden) and
// the plain patch "glow"; patch items are read from text.
class PatchItems : public testing::Test
{
protected:
    PatchItems()
    {
        m_fire.SetDuration(10.0f);
        m_fire.SetFrameLayout(20, 5);
        m_fire.Hide();
        // The scene gets the addresses of patches the fixture owns, under the names that the XML
        // refers to.
        m_world.scene->AddPatch("fire", &m_fire);
        m_world.scene->AddPatch("glow", &m_glow);
    }
    // The patch item of a `patchitem` element holding the animations' text.
    cl_PatchItem& Read(const std::string& animations)
    {
        TiXmlDocument document;
        ParseXml(document,
                 "<patchitem assetref=\"items_fire\"><animations>" + animations + "</animations></patchitem>",
                 "patch item test");
        // The new item is made before the old one is destroyed, and references to the old one end
        // here.
        m_item = cl_PatchItemLoader::Load(&m_world.ogre.SceneManager(), document.RootElement(), "items_fire");
        EXPECT_NE(m_item, nullptr);
        return *m_item;
    }
    // count frames of dt: the game time (a played item steps), then the patch plays.
    void Frames(int count, float dt)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            m_world.gameTime.Update(dt);
            m_fire.Update(dt);
        }
    }

    // The order of the members matters: the backdrop comes from the world and the patches need the
    // backdrop. The item is declared last and so destroyed first, while the patches it plays on
    // still exist.
    BackdropWorld m_world;
    cl_Backdrop& m_backdrop = m_world.AddBackdrop("default");
    cl_AnimatedPatch m_fire{m_backdrop, 32.0f, 32.0f};
    cl_Patch m_glow{m_backdrop, 64.0f, 64.0f};
    std::unique_ptr<cl_PatchItem> m_item;
};

// The patch shows a frame for 0.5 s, and the expected values follow from that. A plain patch and a
// name the scene does not have both leave the same defaults: frames 0 to 1, no duration and normal
// speed.
TEST_F(PatchItems, AnAnimationTakesItsFramesDurationAndSpeedFromThePatch)
{
    const struct
    {
        const char* attributes;
        // A range that runs backwards adds nothing: "1-3,7,5-4" gives 1, 2, 3 and 7, and these
        // four frames last 2 s.
        std::vector<int> sequence;
        // "max" stands for the last frame, 19 of 20. With no end given the animation then has one
        // frame and lasts 0.5 s.
        int start;
        int end;
        // Both ends count, so 4 to 13 is ten frames, or 5 s. A duration in the XML replaces this,
        // except 0, which counts as none given.
        float duration;
        // The patch's own time for the frames divided by the wanted duration: 5 s played in 2.5 s
        // gives 2. It is negative when the end lies before the start.
        float speed;
    } cases[] = {
        {R"(framesequence="1-3,7,5-4")", {1, 2, 3, 7}, 1, 7, 2.0f, 1.0f},
        {R"(start="max")", {}, 19, 19, 0.5f, 1.0f},
        {R"(start="4" end="13")", {}, 4, 13, 5.0f, 1.0f},
        {R"(start="4" end="13" duration="2.5")", {}, 4, 13, 2.5f, 2.0f},
        {R"(start="13" end="4")", {}, 13, 4, 5.0f, -1.0f},
        {R"(start="4" end="13" duration="0")", {}, 4, 13, 5.0f, 1.0f},
        {R"(start="4" patch="glow")", {}, 0, 1, 0.0f, 1.0f},
        {R"(start="4" patch="smoke")", {}, 0, 1, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // A case that names no patch of its own gets "fire".
        const std::string text = std::string(c.attributes).find("patch=") == std::string::npos
                                     ? std::string(c.attributes) + R"( patch="fire")"
                                     : std::string(c.attributes);
        // Refers into the item just read, so it holds only until the next call of Read.
        const st_PatchAnimationProperties& animation =
            Read("<animation name=\"burn\" " + text + "/>").GetAnimations().at("burn");
        EXPECT_EQ(animation.frameSequence, c.sequence);
        EXPECT_EQ(animation.hasSequence, !c.sequence.empty());
        EXPECT_EQ(animation.startFrame, c.start);
        EXPECT_EQ(animation.endFrame, c.end);
        EXPECT_FLOAT_EQ(animation.duration, c.duration);
        EXPECT_FLOAT_EQ(animation.speed, c.speed);
    }
}

TEST_F(PatchItems, TheReaderWarnsOfLoopsAndTriggersAndRefusesOtherElements)
{
    // Only "burn" is kept: the second animation has no name and the third no patch. Of its events
    // only the first remains, since the empty one ends the reading before "c" is reached.
    Read(R"(<animation name="burn" patch="fire" mode="loop"><event time="1">a</event><event time="2"/>
        <event time="3">c</event></animation><animation patch="fire"/><animation name="smoke"/>)");
    EXPECT_TRUE(m_world.log.Contains("Looped Animations aren't supported anymore! Use VisualStates...",
                                     cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(m_item->GetAnimations().size(), 1u);
    EXPECT_EQ(m_item->GetAnimations().at("burn").events.size(), 1u) << "an event without text ends them";

    TiXmlDocument document;
    ParseXml(document, "<patchitem><trigger><script event=\"a\">x = 1</script></trigger></patchitem>",
             "trigger");
    // An ignored trigger is no reason to refuse the item, so an item still comes back.
    EXPECT_NE(cl_PatchItemLoader::Load(&m_world.ogre.SceneManager(), document.RootElement(), "items_fire"),
              nullptr);
    EXPECT_TRUE(
        m_world.log.Contains("The patch item 'items_fire' has no scripts of its own: its trigger is ignored.",
                             cl_Logger::LEVEL_WARNING));
    document.Clear();
    ParseXml(document, "<item assetref=\"items_fire\"/>", "item");
    EXPECT_EQ(cl_PatchItemLoader::Load(&m_world.ogre.SceneManager(), document.RootElement(), "items_fire"),
              nullptr);
    EXPECT_TRUE(m_world.log.Contains("Couldn't load patchitem from xml - patchitem node expected.",
                                     cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(cl_PatchItemLoader::Load(nullptr, document.RootElement(), "items_fire"), nullptr);
}

TEST_F(PatchItems, AnEventFiresOnceInTheStepWhoseWindowHoldsItInEitherDirection)
{
    const struct
    {
        // Steps of 0.2 s cover 0 to 0.2 and then 0.2 to 0.4, so events at 0.25 and 0.3 fall into
        // the second. Played backwards, the time runs down from frame 19 at 9.5 s to 9.3 and then
        // 9.1, and 9.25 falls into the second step too.
        const char* animation;
        int steps;
        std::vector<int> firedAt; // the steps after which the event had fired, counted
    } cases[] = {
        {R"(<animation name="burn" patch="fire" start="0" end="19"><event time="0.25">spark</event></animation>)",
         4,
         {0, 1, 1, 1}},
        {R"(<animation name="burn" patch="fire" start="19" end="0"><event time="9.25">spark</event></animation>)",
         4,
         {0, 1, 1, 1}},
        {R"(<animation name="burn" patch="fire" framesequence="0-5"><event time="0.3">spark</event></animation>)",
         4,
         {0, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.animation);
        Read(c.animation);
        PatchEventRecorder listener;
        m_item->AddAnimationEventListener("burn#spark", &listener);
        RecordingInitiator initiator;
        m_item->PlayAnimation("burn", &initiator);
        for (int step = 0; step < c.steps; ++step)
        {
            Frames(1, 0.2f);
            // The count is a running total, so its staying at 1 shows that the event does not fire
            // again.
            EXPECT_EQ(static_cast<int>(listener.events.size()), c.firedAt[static_cast<size_t>(step)]) << step;
        }
        // The animation is still playing here. The listener is removed and the item dropped while
        // the listener and the initiator still exist.
        m_item->RemoveAnimationEventListener("burn#spark", &listener);
        m_item.reset();
    }
}

// The number after "done" is the result: 0 for an animation played to its end, 1 for one stopped
// or replaced, 2 for one that could not start.
TEST_F(PatchItems, TheWaitingPartyHearsTheEndOfTheFollowUpAStopOrAFailure)
{
    Read(R"(<animation name="flare" patch="fire" start="0" end="1" followup="fade"/>
        <animation name="fade" patch="fire" start="2" end="3"/><animation name="smoke" patch="smoke"/>)");
    RecordingInitiator first;
    m_item->PlayAnimation("flare", &first);
    EXPECT_TRUE(m_fire.IsVisible());
    // After 0.75 s "flare" has given way to "fade", which is not yet over. The party has heard
    // nothing new, because the chain counts as one play.
    Frames(3, 0.25f);
    EXPECT_EQ(first.calls, (Calls{"started"})) << "the follow-up still plays";
    EXPECT_EQ(m_item->GetCurrentAnimation(), &m_item->GetAnimations().at("fade"));
    Frames(3, 0.25f);
    EXPECT_EQ(first.calls, (Calls{"started", "done 0"}));
    // An animation leaves the patch as visible as it found it, and "fade" began while "flare" was
    // showing it.
    EXPECT_TRUE(m_fire.IsVisible()) << "the follow-up found it shown, and left it so";

    RecordingInitiator second;
    RecordingInitiator third;
    m_item->PlayAnimation("flare", &second);
    // Starting another animation ends the one that plays, and its party hears of that as of a
    // stop.
    m_item->PlayAnimation("fade", &third);
    EXPECT_EQ(second.calls, (Calls{"started", "done 1"}));
    m_item->StopAnimation();
    EXPECT_EQ(third.calls, (Calls{"started", "done 1"}));

    // "smoke" is defined but its patch is not in the scene, and "ash" is not defined at all.
    // Neither reports a start.
    for (const char* name : {"smoke", "ash"})
    {
        RecordingInitiator failed;
        m_item->PlayAnimation(name, &failed);
        EXPECT_EQ(failed.calls, (Calls{"done 2"})) << name;
    }
}

TEST_F(PatchItems, AFollowUpThatCannotStartEndsTheChainAsAFailureWithThePatchAsItWas)
{
    Read(R"(<animation name="flare" patch="fire" start="0" end="1" followup="smoke"/>
        <animation name="smoke" patch="smoke"/>)");
    RecordingInitiator initiator;
    m_item->PlayAnimation("flare", &initiator);
    Frames(3, 0.25f);
    // The start was reported for "flare", so the failure of its follow-up reaches the same party
    // as the end.
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 2"}));
    EXPECT_FALSE(m_fire.IsVisible()) << "hidden again, as at the end of an animation";
    EXPECT_EQ(m_item->GetCurrentAnimation(), nullptr);
}

// The patch has frames 0 to 19 and can never show 20 or -2, so waiting for exactly that frame
// would not end.
TEST_F(PatchItems, AnEndBeyondThePatchsFramesEndsTheAnimationAtItsLastOrFirstFrame)
{
    const struct
    {
        const char* attributes;
        int lastShown;
    } cases[] = {
        {R"(start="15" end="20")", 19},
        {R"(start="3" end="-2")", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Read(std::string(R"(<animation name="burn" patch="fire" )") + c.attributes + "/>");
        RecordingInitiator initiator;
        m_item->PlayAnimation("burn", &initiator);
        // 40 steps of 0.25 s make 10 s, enough for the whole patch and so for either case.
        Frames(40, 0.25f);
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 0"})) << "not waited for for ever";
        EXPECT_EQ(m_fire.GetCurrentFrame(), c.lastShown);
        m_item.reset();
    }
}

TEST_F(PatchItems, WithoutAWaitingPartyThePatchPlaysOnToItsLastFrame)
{
    Read(R"(<animation name="flare" patch="fire" start="0" end="3"/>)");
    // With no party to tell, the end at frame 3 does not stop the patch.
    m_item->PlayAnimation("flare", nullptr);
    // 15 s is longer than the 10 s of the whole patch, so it has come to rest on frame 19.
    Frames(60, 0.25f);
    EXPECT_EQ(m_fire.GetCurrentFrame(), 19);
    EXPECT_TRUE(m_fire.IsVisible());
}

TEST_F(PatchItems, AListenerHearsTheAnimationsOfItsKeysAfterTheItemIsReadAgain)
{
    PatchEventRecorder burning;
    PatchEventRecorder smoking;
    Read(R"(<animation name="burn" patch="fire" start="0" end="19"><event time="0.1">a</event></animation>)");
    // Listeners are held by their key, so one can be added before its animation exists and is kept
    // when the definition is read again.
    m_item->AddAnimationEventListener("burn#a", &burning);
    // Its animation comes only with the definition read again.
    m_item->AddAnimationEventListener("smoke#a", &smoking);
    TiXmlDocument document;
    ParseXml(document, R"(<patchitem><animations>
        <animation name="burn" patch="fire" start="0" end="19"><event time="0.1">a</event></animation>
        <animation name="smoke" patch="fire" start="0" end="19"><event time="0.1">a</event></animation>
        </animations></patchitem>)",
             "patch item read again");
    cl_PatchItemLoader::LoadFromXml(*m_item, *document.RootElement(), true);
    RecordingInitiator initiator;
    for (const char* animation : {"burn", "smoke"})
    {
        m_item->PlayAnimation(animation, &initiator);
        // The event at 0.1 s falls into the first of the two steps. The animation goes on until
        // the next one replaces it.
        Frames(2, 0.2f);
    }
    EXPECT_EQ(burning.events, std::vector<std::string>{"a"});
    EXPECT_EQ(smoking.events, std::vector<std::string>{"a"});
    m_item->RemoveAnimationEventListener("burn#a", &burning);
    m_item->RemoveAnimationEventListener("smoke#a", &smoking);
    m_item.reset();
}

TEST_F(PatchItems, TheListenersOfAnEventHearItInTheOrderTheyWereAddedAlsoAfterTheItemIsReadAgain)
{
    const std::string animation =
        R"(<animation name="burn" patch="fire" start="0" end="19"><event time="0.1">a</event></animation>)";
    Read(animation);
    // Added against the order of their addresses.
    PatchEventRecorder listeners[3];
    std::vector<int> heard;
    // Added as 2, 1, 0 while the addresses in the array rise from 0 to 2, so a container sorted by
    // address would call them the other way round.
    for (int index = 2; index >= 0; --index)
    {
        listeners[index].onEvent = [&heard, index] { heard.push_back(index); };
        m_item->AddAnimationEventListener("burn#a", &listeners[index]);
    }
    // Waits for both plays: reading the item again stops the first.
    RecordingInitiator initiator;
    for (const bool readAgain : {false, true})
    {
        SCOPED_TRACE(readAgain);
        if (readAgain)
        {
            TiXmlDocument document;
            ParseXml(document, "<patchitem><animations>" + animation + "</animations></patchitem>",
                     "patch item read again");
            cl_PatchItemLoader::LoadFromXml(*m_item, *document.RootElement(), true);
        }
        // Each play is judged by itself, or the second would find the first one's entries as well.
        heard.clear();
        m_item->PlayAnimation("burn", &initiator);
        Frames(2, 0.2f);
        EXPECT_EQ(heard, (std::vector<int>{2, 1, 0}));
    }
    for (PatchEventRecorder& listener : listeners)
        m_item->RemoveAnimationEventListener("burn#a", &listener);
    m_item.reset();
}

// A listener under two keys is told once, and one whose key matches no animation is told too. One
// that was removed hears nothing.
TEST_F(PatchItems, AnItemThatGoesTellsEachListenerStillRegisteredOnceWhateverItsKeysReach)
{
    PatchEventRecorder twice;
    PatchEventRecorder nowhere;
    PatchEventRecorder removed;
    Read(R"(<animation name="burn" patch="fire"><event time="0.1">a</event><event time="0.2">b</event>
        </animation>)");
    m_item->AddAnimationEventListener("burn#a", &twice);
    m_item->AddAnimationEventListener("burn#b", &twice);
    m_item->AddAnimationEventListener("smoke#a", &nowhere);
    m_item->AddAnimationEventListener("burn#a", &removed);
    m_item->RemoveAnimationEventListener("burn#a", &removed);
    // A reload takes the animations, and the listeners they held, away.
    m_item->ClearAnimations();
    // Kept for comparison only, since the item is gone when the address is used.
    const cl_PatchItem* item = m_item.get();
    m_item.reset();
    EXPECT_EQ(twice.gone, std::vector<const cl_PatchItem*>{item});
    EXPECT_EQ(nowhere.gone, std::vector<const cl_PatchItem*>{item});
    EXPECT_TRUE(removed.gone.empty());
}

TEST_F(PatchItems, AListenerThatStopsOrRestartsTheItemEndsTheStep)
{
    Read(R"(<animation name="burn" patch="fire" start="0" end="19"><event time="0.1">a</event>
        <event time="0.2">b</event></animation>)");
    for (const bool restart : {false, true})
    {
        SCOPED_TRACE(restart);
        PatchEventRecorder first;
        PatchEventRecorder second;
        // The restart passes no party, so "done 1" can only come from the play that was cut short.
        first.onEvent = [&] { restart ? m_item->PlayAnimation("burn", nullptr) : m_item->StopAnimation(); };
        m_item->AddAnimationEventListener("burn#a", &first);
        m_item->AddAnimationEventListener("burn#b", &second);
        RecordingInitiator initiator;
        m_item->PlayAnimation("burn", &initiator);
        // One step of 0.5 s covers both events, so "b" would fire as well if the step went on
        // after the first listener acted.
        Frames(1, 0.5f);
        EXPECT_EQ(first.events.size(), 1u);
        EXPECT_TRUE(second.events.empty()) << "the step ended with what it played";
        EXPECT_EQ(initiator.calls, (Calls{"started", "done 1"}));
        // The item lives on into the next round, but these recorders do not, so they must be taken
        // out here.
        m_item->RemoveAnimationEventListener("burn#a", &first);
        m_item->RemoveAnimationEventListener("burn#b", &second);
    }
}
} // namespace
