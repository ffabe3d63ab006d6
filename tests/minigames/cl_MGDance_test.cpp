#include "minigames/cl_MGDance.h"

#include "graphics/scene/cl_SceneObject.h"
#include "sound/cl_SoundMixer.h"
#include "support/DanceWithDancer.h"
#include "support/HeadlessOverlays.h"
#include "support/LogCapture.h"
#include "support/MinigameEvents.h"
#include "support/StandInDancer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRoot.h>
#include <OgreTechnique.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::string>;
using Keys = std::vector<int>;
// The codes a dance stores for the key words of its chart: key="down" is read back as DANCE_DOWN.
// SPACE belongs to no arrow of DANCE.
constexpr int LEFT = 203, RIGHT = 205, DANCE_UP = 200, DANCE_DOWN = 208, SPACE = 57;
// At speed 0.25 a pair moves 0.0625 in one such frame. These values are exact in binary, so tests
// can compare positions for equality and stand right on an edge of the zone: 8 frames reach 0.5,
// 12 reach 0.75.
constexpr float DANCE_FRAME = 0.25f;

// Pairs scroll a quarter of the strip a second; the zone runs from 0.5 to 0.75, so a pair is in it from 2 s
// after its spawn (exclusive) to 3 s (inclusive). The pairs come at 0, 0.5 and 1.0 s.
const char* const DANCE = R"(<minigame name="dance" type="dance" picture="dance_bg.png" U="2" V="1"
    speed="0.25" fadeintimefaktor="4" fadeouttimefaktor="4" scene_object="dancer">
  <arrow ID="L"><image U0="0" V0="0" U1="0.25" V1="1" Width="0.25" Height="0.125" key="left">arrows</image></arrow>
  <arrow ID="R"><image U0="0.25" V0="0" U1="0.5" V1="1" Width="0.25" Height="0.125" key="right">arrows</image></arrow>
  <arrow ID="U"><image U0="0.5" V0="0" U1="0.75" V1="1" Width="0.25" Height="0.125" key="up">arrows</image></arrow>
  <arrow ID="D"><image U0="0.75" V0="0" U1="1" V1="1" Width="0.25" Height="0.125" key="down">arrows</image></arrow>
  <hitbound Position="0 0.5" Size="1 0.25"/>
  <sequence timeToWait="1">
    <step arrwos="L R" right_event="step_ok" wrong_event="step_bad" timeToWait="8">hits = (hits or 0) + 1</step>
    <step arrwos="U D" right_event="step_ok" wrong_event="step_bad" timeToWait="0.5"/>
    <step arrwos="L D" right_event="step_ok" wrong_event="step_bad" timeToWait="0.5"/>
  </sequence>
  <animations startanimation="dance_start" failanimation="dance_fail"><animation>dance_a</animation></animations>
</minigame>)";

Ogre::OverlayElement& Element(const std::string& name)
{
    return *Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}

// Holds one running dance over a headless overlay. A test calls Start, then moves on with Frames
// and Chord; the loops over several cases stop the minigame before the next Start, so each case
// has a run of its own.
class MGDanceTest : public testing::Test
{
protected:
    // Builds by hand the elements the dance finds by name: a strip from 0.6 to 1.0 of the width,
    // three bars inside it and five marks for misses in the lower one. They have to exist before
    // Start, which fits the strip to the window.
    MGDanceTest()
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        Ogre::Overlay* overlay = overlays.create("Minigame/Tanzen");
        auto* strip = static_cast<Ogre::OverlayContainer*>(
            overlays.createOverlayElement("Panel", "Minigame/Tanzen/BG"));
        strip->setPosition(0.6f, 0.0f);
        strip->setDimensions(0.4f, 1.0f);
        overlay->add2D(strip);
        for (const char* bar : {"oben", "overlay", "unten"})
        {
            auto* element = static_cast<Ogre::OverlayContainer*>(
                overlays.createOverlayElement("Panel", std::string("Minigame/Tanzen/BG/") + bar));
            element->setPosition(0.1f, 0.0f);
            element->setDimensions(0.3f, 0.1f);
            strip->addChild(element);
        }
        // Ogre creates elements visible, so a test that finds just mark 1 shown also proves that
        // the dance hid the other four.
        auto* bottom = static_cast<Ogre::OverlayContainer*>(&Element("Minigame/Tanzen/BG/unten"));
        for (int mark = 1; mark <= 5; ++mark)
            bottom->addChild(overlays.createOverlayElement("Panel", "Minigame/Tanzen/BG/unten/falsch" +
                                                                        std::to_string(mark)));

        // The arrows of DANCE name this material as their image. It needs a pass, because a dance
        // whose arrow material has none logs an error when it starts.
        Ogre::MaterialPtr arrows = Ogre::MaterialManager::getSingleton().create("arrows", "General");
        arrows->getTechnique(0)->getPass(0)->createTextureUnitState("arrows.png");

        // The count of failed attempts lives in this table. A fresh one makes each test begin with
        // no failures, and so with three allowed misses.
        m_events.world.script.ExecuteString("_globals = {}");
    }
    // As the game ends its minigame before its characters go.
    ~MGDanceTest() override { m_events.minigames.StopMinigame(); }

    // Loads a dance from the XML, passes its ownership to the event helper and starts it; the
    // reference returned is for looking and pressing keys. The document dies with this call, so
    // whatever the dance needs later it must have taken over in LoadFromXml. A test that renames
    // the dance in the XML passes the same name here.
    cl_MGDance& Start(const std::string& xml = DANCE, const std::string& name = "dance")
    {
        auto dance = std::make_unique<DanceWithDancer>(m_withDancer ? &m_dancer : nullptr);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        dance->LoadFromXml(document.RootElement());
        return m_events.Run(std::move(dance), name);
    }
    // Goes through the minigame manager rather than the dance's own Update, so a verdict or a
    // restart takes the path it takes in the game.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            m_events.minigames.Update(DANCE_FRAME);
    }
    // Presses all keys before it releases the first, since the dance judges on a press while
    // another key is held. Two calls with one key each are therefore no chord.
    void Chord(cl_MGDance& dance, const Keys& keys)
    {
        for (const int key : keys)
            dance.KeyPressed(key);
        for (const int key : keys)
            dance.KeyReleased(key);
    }
    // The numbers of the visible marks in rising order: after two misses {"1", "2"}.
    Words MarksShown() const
    {
        Words shown;
        for (int mark = 1; mark <= 5; ++mark)
            if (Element("Minigame/Tanzen/BG/unten/falsch" + std::to_string(mark)).isVisible())
                shown.push_back(std::to_string(mark));
        return shown;
    }
    std::string Music() { return m_events.world.sound.GetMixer().GetCurrentMusicName(); }

    // The order of these members matters. The dancer takes the first scene manager of Ogre's root,
    // which must exist by then. Being last, it is also destroyed first, which is why the
    // destructor above stops the minigame while the dancer still lives.
    HeadlessOverlays m_overlays;
    MinigameEvents m_events{{"win", "wrong", "step_ok", "step_bad"}};
    StandInDancer m_dancer{*Ogre::Root::getSingleton().getSceneManagers().begin()->second};
    // Read by Start: when false, the dance is given a null dancer. Set it before the call.
    bool m_withDancer = true;
};

// Three misses at first and one more for every three failures: 5 failures give 3 + 1 = 4. The last
// sample shows the ceiling, as 9 failures would make 6 but stay at 5, the number of marks on the
// strip.
TEST(MGDance, AllowedMissesGrowWithTheFailedAttempts)
{
    const int fails[] = {0, 2, 3, 5, 6, 9};
    const int allowed[] = {3, 3, 4, 4, 5, 5};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(cl_MGDance::AllowedMisses(fails[i]), allowed[i]) << fails[i] << " failed attempts";
}

// Judge gets the keys held, the pair's two keys, its height and the zone's upper edge, 0.5. That
// edge is exclusive: 0.5 misses, 0.6 hits. The order of the keys does not count, and a key foreign
// to the pair spoils the chord even when both right ones are held. The lower edge is not passed
// in; a pair beyond it is taken out by the dance's Update.
TEST(MGDance, AChordHitsOnlyInsideTheZoneWithThePairsKeys)
{
    const struct
    {
        Keys held;
        float y;
        cl_MGDance::Verdict verdict;
    } cases[] = {
        {{LEFT, RIGHT}, 0.6f, cl_MGDance::Verdict::Hit},
        {{RIGHT, LEFT}, 0.6f, cl_MGDance::Verdict::Hit},
        {{LEFT, LEFT}, 0.6f, cl_MGDance::Verdict::Hit},
        {{LEFT, RIGHT, DANCE_UP}, 0.6f, cl_MGDance::Verdict::Miss},
        {{LEFT, DANCE_UP}, 0.6f, cl_MGDance::Verdict::Miss},
        {{LEFT, RIGHT}, 0.5f, cl_MGDance::Verdict::Miss},
        {{LEFT, RIGHT}, 0.2f, cl_MGDance::Verdict::Miss},
        {{LEFT, RIGHT}, 0.75f, cl_MGDance::Verdict::Hit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_MGDance::Judge(c.held, LEFT, RIGHT, c.y, 0.5f), c.verdict)
            << c.held.size() << " keys at " << c.y;
}

TEST(MGDance, ASpeedThatIsNoNumberAboveZeroIsLogged)
{
    // Pairs that do not move down never reach the hit zone: the dance could be neither hit nor won.
    for (const char* speed : {"", " speed='0'", " speed='-0.25'", " speed='fast'"})
    {
        LogCapture log;
        TiXmlDocument document;
        document.Parse(
            (std::string("<minigame name='polka' type='dance' picture='floor.png'") + speed + "/>").c_str());
        cl_MGDance dance;
        dance.LoadFromXml(document.RootElement());
        EXPECT_TRUE(log.Contains("'polka'", cl_Logger::LEVEL_ERROR)) << speed;
        EXPECT_TRUE(log.Contains("speed", cl_Logger::LEVEL_ERROR)) << speed;
    }
    // The same dance with a good speed logs nothing, which proves that the errors above come from
    // the speed and not from the missing arrows or steps.
    LogCapture log;
    TiXmlDocument document;
    document.Parse("<minigame name='polka' type='dance' picture='floor.png' speed='0.25'/>");
    cl_MGDance dance;
    dance.LoadFromXml(document.RootElement());
    EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// Each case changes one place in DANCE and expects one error naming both the dance and the faulty
// part. A texture rectangle of no size is an error, but one whose U0 is greater than its U1 is
// not: it still covers an area and shows the picture mirrored.
TEST(MGDance, AStripOrArrowThatShowsNothingOrOneLineOfItsPictureIsLogged)
{
    const struct
    {
        // Shown by SCOPED_TRACE when a case fails.
        const char* what;
        const char* given;
        const char* changed;
        const char* named; // what the line names; "" when none is logged
    } cases[] = {
        {"the strip's U 0", "U=\"2\"", "U=\"0\"", "'dance'"},
        {"an arrow without Width", "Width=\"0.25\" Height=\"0.125\" key=\"right\"",
         "Height=\"0.125\" key=\"right\"", "'R'"},
        {"an arrow of height 0", "Width=\"0.25\" Height=\"0.125\" key=\"up\"",
         "Width=\"0.25\" Height=\"0\" key=\"up\"", "'U'"},
        {"an arrow without its texture rectangle", "U0=\"0.75\" V0=\"0\" U1=\"1\" V1=\"1\"", "", "'D'"},
        {"an arrow from right to left", "U0=\"0\" V0=\"0\" U1=\"0.25\"", "U0=\"0.25\" V0=\"0\" U1=\"0\"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::string xml = DANCE;
        // Replaces the first match, so the text given must be long enough to pick out one arrow;
        // the Width alone is the same in all four. If DANCE changes and the text is no longer
        // found, replace throws and the test fails instead of passing on an unchanged chart.
        xml.replace(xml.find(c.given), std::string(c.given).size(), c.changed);
        TiXmlDocument document;
        document.Parse(xml.c_str());
        cl_MGDance dance;
        dance.LoadFromXml(document.RootElement());
        // An empty name marks the case that must load without any error.
        EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), *c.named ? 1u : 0u);
        if (*c.named)
            EXPECT_TRUE(log.Contains(c.named, cl_Logger::LEVEL_ERROR) &&
                        log.Contains("'dance'", cl_Logger::LEVEL_ERROR));
    }
}

TEST_F(MGDanceTest, AMistakeInTheDanceIsLoggedWithItsName)
{
    // A game may hold two dances: the author must tell which one is wrong. The last case shows when the
    // dance starts, with its first step.
    const struct
    {
        const char* what;
        const char* given;
        const char* changed;
        const char* named; // what else the line names
    } cases[] = {
        {"an arrow without a key", " key=\"right\"", "", "'R'"},
        {"an arrow with a key of no arrow", "key=\"right\"", "key=\"sideways\"", "'R'"},
        {"an arrow without an image",
         "<image U0=\"0.25\" V0=\"0\" U1=\"0.5\" V1=\"1\" Width=\"0.25\" Height=\"0.125\" "
         "key=\"right\">arrows</image>",
         "", "'R'"},
        {"a hitbound without a size", " Size=\"1 0.25\"", "", "hitbound"},
        {"a step of one arrow", "arrwos=\"U D\"", "arrwos=\"U\"", "'U'"},
        {"a step of an arrow the dance lacks", "arrwos=\"L R\"", "arrwos=\"L X\"", "'X'"},
        {"an arrow whose image is a material without a pass", "key=\"left\">arrows<",
         "key=\"left\">bare_arrows<", "'bare_arrows'"},
    };
    // As a material script defines a material without a technique.
    Ogre::MaterialManager::getSingleton().create("bare_arrows", "General")->removeAllTechniques();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string xml = DANCE;
        xml.replace(xml.find(c.given), std::string(c.given).size(), c.changed);
        // The dance gets a name other than the default, so that finding it in the log shows that
        // the line took it from this chart.
        xml.replace(xml.find("name=\"dance\""), std::string("name=\"dance\"").size(), "name=\"polka\"");
        // The log belongs to the fixture and lasts over the cases; without this the count of one
        // would include the errors of earlier ones.
        m_events.world.log.Clear();
        Start(xml, "polka");
        EXPECT_EQ(m_events.world.log.Count(cl_Logger::LEVEL_ERROR), 1u);
        EXPECT_TRUE(m_events.world.log.Contains(c.named, cl_Logger::LEVEL_ERROR));
        EXPECT_TRUE(m_events.world.log.Contains("'polka'", cl_Logger::LEVEL_ERROR));
        m_events.minigames.StopMinigame();
    }
}

// Widths shrink by 4:3 divided by the window's aspect: 0.75 at 16:9, 5/6 at 16:10. The strip is
// held by its right margin, so its left becomes 1 - 0.75 x (1 - 0.6) = 0.7. Elements inside the
// strip scale from its left edge instead: 0.1 x 0.75 = 0.075.
TEST(MGDance, TheStripNarrowsOnWideWindowsAndKeepsItsRightMargin)
{
    const struct
    {
        float aspect;
        bool isStrip;
        float left;
        float width;
    } cases[] = {
        {4.0f / 3.0f, true, 0.6f, 0.4f},
        {16.0f / 9.0f, true, 0.7f, 0.3f},
        {16.0f / 9.0f, false, 0.075f, 0.3f},
        {16.0f / 10.0f, false, 0.1f * 5.0f / 6.0f, 0.4f * 5.0f / 6.0f},
    };
    for (const auto& c : cases)
    {
        const cl_MGDance::Span fitted =
            cl_MGDance::FitToAspect({c.isStrip ? 0.6f : 0.1f, 0.4f}, c.isStrip, c.aspect);
        EXPECT_FLOAT_EQ(fitted.left, c.left) << c.aspect;
        EXPECT_FLOAT_EQ(fitted.width, c.width) << c.aspect;
    }
}

// The start animation is played at once and is not part of the queue, which holds just the dance's
// own animations.
TEST_F(MGDanceTest, ReadsArrowsStepsAndAnimations)
{
    cl_MGDance& dance = Start();
    ASSERT_EQ(dance.GetArrows().size(), 4u);
    EXPECT_EQ(dance.GetArrows()[3].key, DANCE_DOWN);
    EXPECT_EQ(dance.GetArrows()[1].U0, 0.25f);
    ASSERT_EQ(dance.GetSteps().size(), 3u);
    EXPECT_EQ(dance.GetSteps()[1].arrwos, (Words{"U", "D"}));
    EXPECT_EQ(dance.GetSteps()[0].script, "hits = (hits or 0) + 1");
    EXPECT_EQ(dance.GetAnimationQueue(), Words{"dance_a"});
    EXPECT_EQ(m_dancer.played, Words{"dance_start"});
}

// A step's timeToWait is the wait before that step, and the first step's is not used: DANCE gives
// it 8 seconds, yet its pair is there at the start. The second pair follows after its own 0.5 s,
// which is two frames; by then the first has moved to 2 x 0.0625 = 0.125.
TEST_F(MGDanceTest, TheFirstPairComesAtStartTheNextAfterItsStepsWait)
{
    cl_MGDance& dance = Start();
    ASSERT_EQ(dance.GetActivePairs().size(), 1u);
    EXPECT_EQ(dance.GetActivePairs()[0]->step, 0u);
    EXPECT_EQ(dance.GetActivePairs()[0]->y, 0.0f);
    Frames(1);
    EXPECT_EQ(dance.GetActivePairs().size(), 1u);
    Frames(1);
    ASSERT_EQ(dance.GetActivePairs().size(), 2u);
    EXPECT_EQ(dance.GetActivePairs()[1]->step, 1u);
    EXPECT_EQ(dance.GetActivePairs()[0]->y, 0.125f);
    EXPECT_EQ(Music(), "") << "the music waits two seconds";
    // Eight frames in total make the two seconds after which the polka is asked for.
    Frames(6);
    EXPECT_EQ(Music(), "chapter4\\part1\\polka");
}

// A lone key costs nothing, not even a miss, however often it is pressed. A chord is judged
// against the foremost pair still active, so one pressed too early uses up its pair as a miss.
TEST_F(MGDanceTest, OneKeyAloneNeverJudgesAndTheSecondWhileHeldDoes)
{
    cl_MGDance& dance = Start();
    Frames(9); // the first pair at 0.5625, the second at 0.4375
    Chord(dance, {LEFT});
    Chord(dance, {RIGHT});
    EXPECT_EQ(dance.GetActivePairs().size(), 3u);
    Chord(dance, {LEFT, RIGHT});
    EXPECT_EQ(dance.GetHits(), 1);
    EXPECT_EQ(dance.GetActivePairs().size(), 2u);
    EXPECT_EQ(m_events.Heard(), Words{"step_ok"});
    EXPECT_TRUE(m_events.world.script.HasGlobal("hits")) << "the step's Lua ran";
    EXPECT_EQ(dance.GetMisses(), 0);

    Chord(dance, {DANCE_UP, DANCE_DOWN}); // the second pair is still above the zone
    EXPECT_EQ(dance.GetMisses(), 1);
    EXPECT_EQ(MarksShown(), Words{"1"});
    Frames(4);                               // the third at 0.5625
    Chord(dance, {SPACE, LEFT, DANCE_DOWN}); // a key of no arrow held with the chord
    EXPECT_EQ(dance.GetMisses(), 2);
    EXPECT_EQ(MarksShown(), (Words{"1", "2"}));
}

// A pair at 0.75 can still be hit; one frame later, at 0.8125, it counts as missed. The second and
// third pairs pass the zone 2 and 4 frames after the first, so 8 more frames cover both. The first
// two misses still send the step's right_event, and the third, which uses up the allowance of
// three, sends wrong_event.
TEST_F(MGDanceTest, APairPastTheZoneIsMissedAndItsStepStillHearsTheRightWord)
{
    cl_MGDance& dance = Start();
    Frames(12); // the first pair at 0.75: still hittable
    EXPECT_EQ(dance.GetMisses(), 0);
    Frames(1);
    EXPECT_EQ(dance.GetMisses(), 1);
    EXPECT_EQ(MarksShown(), Words{"1"});
    EXPECT_EQ(m_events.Heard(), Words{"step_ok"}) << "a miss below the allowance";
    Frames(8);
    EXPECT_EQ(dance.GetMisses(), 3);
    EXPECT_TRUE(dance.HasFailed());
    EXPECT_EQ(m_events.Heard(), (Words{"step_ok", "step_ok", "step_bad"}));
}

// Escape fills the marks up to the allowance, retires the pairs on the strip and counts the failed
// attempt at once. The verdict comes later: the running start animation must end first, then the
// fail animation plays, and its end sends "wrong".
TEST_F(MGDanceTest, EscapeFailsTheDanceOutAndTheEndOfTheFailAnimationIsWrong)
{
    cl_MGDance& dance = Start();
    Frames(2);
    dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
    EXPECT_TRUE(dance.HasFailed());
    EXPECT_EQ(MarksShown(), (Words{"1", "2", "3"}));
    EXPECT_EQ(Music(), "chapter4\\part1\\polka_crash");
    EXPECT_TRUE(dance.GetActivePairs().empty());
    EXPECT_EQ(dance.GetRetiringPairs(), 2u);
    EXPECT_EQ(dance.GetFailCount(), 1);
    // Two seconds: long enough for the retired pairs to go, and for the third pair to have come at
    // 1 s had the dance not failed.
    Frames(8);
    EXPECT_TRUE(dance.GetActivePairs().empty()) << "no more pairs";
    EXPECT_EQ(dance.GetRetiringPairs(), 0u) << "retired pairs go after a second";

    m_dancer.Finish();
    EXPECT_EQ(m_dancer.played, (Words{"dance_start", "dance_fail"}));
    EXPECT_TRUE(m_events.Heard().empty()) << "no step event";
    m_dancer.Finish();
    EXPECT_EQ(m_events.Heard(), Words{"wrong"});
}

// The pairs start two frames apart, so after the first 9 frames each further 2 bring the next pair
// to 0.5625, inside the zone. Hitting the last one does not win yet; "win" is sent when the
// queue's last animation has ended.
TEST_F(MGDanceTest, EveryPairHitAndTheLastAnimationEndedIsAWin)
{
    cl_MGDance& dance = Start();
    Frames(9);
    Chord(dance, {LEFT, RIGHT});
    Frames(2);
    Chord(dance, {DANCE_UP, DANCE_DOWN});
    Frames(2);
    Chord(dance, {DANCE_DOWN, LEFT});
    EXPECT_EQ(dance.GetHits(), 3);
    m_dancer.Finish();
    EXPECT_EQ(m_dancer.played, (Words{"dance_start", "dance_a"}));
    m_dancer.Finish();
    EXPECT_EQ(m_events.Heard(), (Words{"step_ok", "step_ok", "step_ok", "win"}));
}

// Each run is a new dance object, so the count can survive only in the Lua table. Three failures
// there raise the next run's allowance from 3 to 4.
TEST_F(MGDanceTest, TheFailedAttemptsAreKeptInLuaAcrossRuns)
{
    for (int run = 0; run < 3; ++run)
    {
        Start().KeyPressed(cl_MGDance::KEY_ESCAPE);
        m_events.minigames.StopMinigame();
    }
    cl_Argument fails;
    m_events.world.script.ExecuteString("fails = _globals.mg_dance_fail_count");
    ASSERT_TRUE(m_events.world.script.GetGlobal("fails", fails));
    EXPECT_EQ(fails.GetInt(), 3);
    EXPECT_EQ(Start().GetAllowedMisses(), 4);
}

TEST_F(MGDanceTest, ThePolkaComesInFullAndTheDancesMusicOutlastsTheDance)
{
    // The starting logic gives the scene its music back; the dance leaves the music it asked for.
    const struct
    {
        bool escape;
        const char* playing;
    } cases[] = {{false, "chapter4\\part1\\polka"}, {true, "chapter4\\part1\\polka_crash"}};
    cl_SoundMixer& mixer = m_events.world.sound.GetMixer();
    for (const auto& c : cases)
    {
        cl_MGDance& dance = Start();
        Frames(9);                    // the polka was asked for at 2 s
        mixer.UpdateMusicFades(2.0f); // the music before has faded out: the polka begins
        // A quarter second after the old music is gone the factor is already 1, so the polka
        // starts at full volume.
        mixer.UpdateMusicFades(0.25f);
        EXPECT_EQ(mixer.GetFadeFactor(), 1.0f) << "the polka does not fade in";
        if (c.escape)
            dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
        EXPECT_EQ(Music(), c.playing);
        m_events.minigames.StopMinigame();
        // Time passes after the stop as well, so that a fade begun by the end of the dance would
        // show here.
        mixer.UpdateMusicFades(1.5f);
        EXPECT_EQ(Music(), c.playing) << "after the dance";
    }
}

// The dance still starts; the verdict "wrong" comes with the frames that follow, as if it had been
// danced and lost.
TEST_F(MGDanceTest, WithoutADancerTheDanceIsLoggedAndJudgedWrong)
{
    m_withDancer = false;
    Start();
    EXPECT_TRUE(m_events.world.log.Contains("'dancer'", cl_Logger::LEVEL_ERROR));
    Frames(1);
    EXPECT_EQ(m_events.Heard(), Words{"wrong"});
}

TEST_F(MGDanceTest, WithoutAPictureTheDanceIsLoggedAndPlaysOnABareStrip)
{
    std::string bare = DANCE;
    bare.erase(bare.find(R"(picture="dance_bg.png")"), std::string(R"(picture="dance_bg.png")").size());
    cl_MGDance& dance = Start(bare);
    EXPECT_TRUE(m_events.world.log.Contains("The dance 'dance' has no picture", cl_Logger::LEVEL_ERROR));
    ASSERT_TRUE(m_events.minigames.IsMinigameActive());
    EXPECT_EQ(dance.GetActivePairs().size(), 1u) << "the first pair came";
}

// An animation is asked for at three moments: at the start, when the start animation ends, and
// when it ends after a failure. If the dancer lacks it, the missing name is logged and the dance
// ends with "wrong", since no end of an animation would come to decide it.
TEST_F(MGDanceTest, ADancerLackingAnAnimationOfTheDanceIsLoggedAndJudgedWrong)
{
    const struct
    {
        const char* lacking;
        bool escape;   // the player gives up first
        bool finishes; // the start animation ends before the lacking one is asked for
    } cases[] = {
        {"dance_start", false, false},
        {"dance_a", false, true},
        {"dance_fail", true, true},
    };
    for (const auto& c : cases)
    {
        m_dancer.lacking = {c.lacking};
        cl_MGDance& dance = Start();
        // Clears the words of the case before. As this follows Start, the case of the missing
        // start animation also shows that its verdict is not given inside Start but by the next
        // update.
        m_events.world.script.ExecuteString("heard_words = {}");
        if (c.escape)
            dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
        if (c.finishes)
            m_dancer.Finish();
        Frames(1);
        EXPECT_EQ(m_events.Heard(), Words{"wrong"}) << c.lacking;
        EXPECT_TRUE(m_events.world.log.Contains(std::string("'") + c.lacking + "'", cl_Logger::LEVEL_ERROR))
            << c.lacking;
        m_events.minigames.StopMinigame();
    }
}

// An animation that ends with an aborted result will not finish, so the dance takes it as lost and
// sends "wrong" instead of waiting. A leftover of an earlier run must not have that effect on the
// new one.
TEST_F(MGDanceTest, ADancersAnimationAbortedIsLoggedAndJudgedWrong)
{
    enum Stage
    {
        AT_START,  // the start animation runs
        DANCING,   // the dance's own animation runs
        FAILING,   // the player gave up: the fail animation runs
        RESTARTED, // the dance starts again while its last run's animation runs
    };
    const struct
    {
        const char* what;
        Stage stage;
        int result;
        const char* aborted; // null: no verdict and no error
    } cases[] = {
        {"the start animation replaced by another action", AT_START, ISyncedActionInitiator::RESULT_ABORTED,
         "dance_start"},
        {"the dance animation stopped by the dancer's abort", DANCING,
         ISyncedActionInitiator::RESULT_ABORTED_BY_ABORT_ALL, "dance_a"},
        {"the fail animation cut off by a deactivation", FAILING, ISyncedActionInitiator::RESULT_ABORTED,
         "dance_fail"},
        {"the last run's animation replaced by the new run's", RESTARTED,
         ISyncedActionInitiator::RESULT_ABORTED, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cl_MGDance& dance = Start();
        m_events.world.script.ExecuteString("heard_words = {}");
        m_events.world.log.Clear();
        if (c.stage == FAILING)
            dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
        if (c.stage == DANCING || c.stage == FAILING)
            m_dancer.Finish();
        if (c.stage == RESTARTED)
        {
            // Fetched before the stop and passed on, so the second run reports to the same logic
            // as the first.
            cl_AssetLogic* logic = dance.GetStartingLogic();
            m_events.minigames.StopMinigame();
            m_dancer.replacesRunning = true;
            m_events.minigames.StartMinigame("dance", logic);
            m_dancer.replacesRunning = false;
        }
        else
            m_dancer.EndWith(c.result);
        // Two frames rather than one, so that a verdict sent again by a second update would be
        // noticed.
        Frames(2);
        if (c.aborted)
        {
            EXPECT_EQ(m_events.Heard(), Words{"wrong"}) << "one verdict";
            EXPECT_TRUE(
                m_events.world.log.Contains(std::string("'") + c.aborted + "'", cl_Logger::LEVEL_ERROR));
        }
        else
        {
            EXPECT_TRUE(m_events.Heard().empty());
            EXPECT_EQ(m_events.world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
        }
        m_events.minigames.StopMinigame();
    }
}

// Stopping the minigame has to detach the dance from the dancer's running action. Otherwise the
// dancer would later report to a dance that may be deleted, or a stop by the player would be
// logged and judged as an aborted animation.
TEST_F(MGDanceTest, AnEndDuringAMoveLetsTheDancerGoUnheard)
{
    // Ended by the player's Escape, or by the game's end, which then deletes the dance before the dancer.
    const struct
    {
        const char* what;
        bool failing;
    } cases[] = {{"the start animation", false}, {"the fail animation", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cl_MGDance& dance = Start();
        if (c.failing)
        {
            dance.KeyPressed(cl_MGDance::KEY_ESCAPE);
            m_dancer.Finish();
        }
        m_events.world.log.Clear();
        m_events.minigames.StopMinigame();
        EXPECT_EQ(m_dancer.initiator, nullptr) << "no move of the dancer waits to tell the dance";
        EXPECT_EQ(m_events.world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
        EXPECT_TRUE(m_events.Heard().empty());
    }
}

// Sizes are worked out from the data's own values and not from those the last run left behind, or
// they would shrink further with each start. After the stop the overlay is hidden and the elements
// made for the arrows are destroyed, which frees their names for the next run.
TEST_F(MGDanceTest, TheStripFitsTheWindowFromTheDatasOwnSizesAtEveryStart)
{
    for (int run = 0; run < 2; ++run)
    {
        Start();
        // A 4:3 screen keeps the data's sizes, however often the dance starts.
        EXPECT_FLOAT_EQ(Element("Minigame/Tanzen/BG").getWidth(), 0.4f);
        EXPECT_FLOAT_EQ(Element("Minigame/Tanzen/BG").getLeft(), 0.6f);
        EXPECT_FLOAT_EQ(Element("Minigame/Tanzen/BG/oben").getLeft(), 0.1f);
        m_events.minigames.StopMinigame();
    }
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("Minigame/Tanzen")->isVisible());
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().hasOverlayElement("_dance_part0"));
}
// The restart happens while the dance is still inside the update that sent the word. The rest of
// that update must not touch the new run: its pair would already have moved, or its second pair
// would come a frame early.
TEST_F(MGDanceTest, ADanceItsChartStartsAfreshOnAWordBeginsAsAnyStartDoes)
{
    const struct
    {
        const char* word;
        bool withDancer;
    } cases[] = {{"wrong", false}, {"step_bad", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        m_withDancer = c.withDancer;
        cl_MGDance& dance = Start();
        m_events.RestartOn(c.word);
        const auto restarted = [this, &c]
        {
            const Words heard = m_events.Heard();
            return !heard.empty() && heard.back() == c.word;
        };
        // Without a dancer "wrong" comes in the first frame; "step_bad" takes the third miss, in
        // frame 17. Forty frames leave room for both and keep a word that never comes from looping
        // forever.
        for (int frame = 0; frame < 40 && !restarted(); ++frame)
            Frames(1);
        ASSERT_TRUE(restarted());
        // The first pair at the top of the strip; the second half a second later, not a frame earlier.
        ASSERT_EQ(dance.GetActivePairs().size(), 1u);
        EXPECT_EQ(dance.GetActivePairs()[0]->y, 0.0f);
        Frames(1);
        EXPECT_EQ(dance.GetActivePairs().size(), 1u);
        m_events.minigames.StopMinigame();
        m_events.world.script.ExecuteString("heard_words = {}");
    }
}

// The hit of the step whose Lua started the dance afresh was counted in the new run, with its sound and
// its word, so that run could be won a step short.
TEST_F(MGDanceTest, AStepWhoseLuaStartsTheDanceAfreshCountsNoHitInTheNewRun)
{
    // The step's Lua runs while its hit is being judged, so this script replaces the run in the
    // middle of KeyPressed.
    std::string xml = DANCE;
    const std::string script = "hits = (hits or 0) + 1";
    xml.replace(xml.find(script), script.size(), "sendcmd('game', 'StartMinigame')");
    cl_MGDance& dance = Start(xml);
    m_events.RestartOn("win"); // for its receiver "game"; no run here is won
    Frames(9);                 // the first pair at 0.5625
    Chord(dance, {LEFT, RIGHT});
    ASSERT_EQ(dance.GetActivePairs().size(), 1u);
    EXPECT_EQ(dance.GetActivePairs()[0]->y, 0.0f) << "the new run's first pair";
    EXPECT_EQ(dance.GetHits(), 0);
    EXPECT_TRUE(m_events.Heard().empty()) << "no step_ok for the new run";
}
} // namespace
