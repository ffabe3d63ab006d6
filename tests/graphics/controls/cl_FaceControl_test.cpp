/*
 * Runs the hero's face frame by frame and reads back what his poses get from blinking, speech and
 * emotions. Blinking and speech show in a pose's base influence and emotions in its weight, so the
 * two can be told apart on the same pose. An emotion can tone down blinking and speech or hold the
 * eyelids itself, and it lasts for a given time or until it is replaced or reset. Further tests
 * take the XML reader and the saved state through missing poses, repeated names and reused
 * elements.
 */
#include "graphics/controls/cl_FaceControl.h"

#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/puppets/PuppetPose.h"
#include "platform/GameRand.h"
#include "support/HeroControlTest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// At speed 1 each frame moves the blink phase on by 0.05, so 4 frames make phase 0.2 and 22 frames
// make 1.1.
const float FACE_FRAME = 0.05f;

// The hero's face: his eyelids and mouth, the emotion "glad" (a smile, half the blinking and the mouth)
// and "sleepy" (both lids half down).
const char* const HERO_FACE = R"(<facectrl>
    <eyes left="blink_l" right="blink_r" speed="1" frequency="1"/>
    <mouth narrow="mouth_narrow" vowel="mouth_vowel" wide="mouth_wide"/>
    <emotions>
        <emotion name="glad" autoeyes="0.5" automouth="0.5"><pose name="smile" weight="0.8"/></emotion>
        <emotion name="sleepy"><pose name="blink_l" weight="0.5"/><pose name="blink_r" weight="0.5"/></emotion>
    </emotions></facectrl>)";

class HeroFace : public HeroControlTest<cl_FaceControl>
{
protected:
    cl_FaceControl& Add(const std::string& xml = HERO_FACE)
    {
        // The base class has to be named here, because this Add hides the one it calls.
        m_face = &HeroControlTest::Add("face", xml);
        return *m_face;
    }
    PuppetPose& Pose(const char* name) const { return *m_hero->GetPose(name); }
    // The share that blinking or speech puts on the pose; an emotion's share is read with
    // GetWeight().
    float Added(const char* name) const { return Pose(name).GetBaseInfluence(); }

    cl_FaceControl* m_face = nullptr;
};

// The right lid trails the left. At phase 0.05 the left is half shut and the right only about a
// third; at 0.35 the left is half open again while the right is still 0.665 shut.
TEST_F(HeroFace, TheEyelidsCloseAndOpenAlongTheBlinkAndThePauseFollows)
{
    Add();
    platform::GameSrand(4); // the first draw % 4 is 3: a pause of three blinks
    const struct
    {
        int frames; // in all, of 0.05 s: the blink's phase is frames x 0.05
        float left;
        float right;
    } cases[] = {
        {1, 0.5f, 0.335f}, {4, 1.0f, 1.0f}, {7, 0.5f, 0.665f}, {10, 0.0f, 0.0f}, {22, 0.0f, 0.0f},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frames);
        // The table counts frames from the start, so only the difference to the row before is run.
        m_rig.Frames(c.frames - run, FACE_FRAME);
        run = c.frames;
        EXPECT_NEAR(Added("blink_l"), c.left, 1e-4f);
        EXPECT_NEAR(Added("blink_r"), c.right, 1e-4f);
    }
    m_rig.Frames(2, FACE_FRAME);
    // The range spans three frames of 0.05, because the rounding of the summed phase decides in
    // which frame it passes 1.1.
    EXPECT_GE(m_face->GetBlinkPhase(), -3.0f) << "past 1.1 the pause begins";
    EXPECT_LT(m_face->GetBlinkPhase(), -2.85f);
}

TEST_F(HeroFace, AFrequencyOfZeroOrLessBlinksWithoutAPause)
{
    for (const char* frequency : {"0", "-2"})
    {
        SCOPED_TRACE(frequency);
        Rebuild();
        Add(std::string(R"(<facectrl><eyes left="blink_l" right="blink_r" frequency=")") + frequency +
            "\"/></facectrl>");
        // 23 frames reach 1.15, just past the end of the blink at 1.1, so the phase has started
        // again near 0. Four more bring it to about 0.2, where the lid is fully shut.
        m_rig.Frames(23, FACE_FRAME);
        EXPECT_GE(m_face->GetBlinkPhase(), 0.0f);
        EXPECT_LT(m_face->GetBlinkPhase(), 0.1f);
        m_rig.Frames(4, FACE_FRAME);
        EXPECT_FLOAT_EQ(Added("blink_l"), 1.0f) << "the next blink follows at once";
    }
}

TEST_F(HeroFace, SpeedAndFrequencyKeepTheirValuesWhenAnEyesElementLacksThem)
{
    Add(R"(<facectrl><eyes left="blink_l" right="blink_r" speed="2" frequency="3"/></facectrl>)");
    // Reading null must leave the speed alone as well. Two frames at speed 2 give 2 * 0.05 * 2 =
    // 0.2, where a speed put back to 1 would give 0.1.
    m_face->FromXml(nullptr);
    TiXmlDocument document;
    document.Parse(R"(<facectrl><eyes left="blink_l" right="blink_r"/></facectrl>)");
    m_face->FromXml(document.RootElement());
    m_rig.Frames(2, FACE_FRAME);
    EXPECT_NEAR(m_face->GetBlinkPhase(), 0.2f, 1e-5f) << "speed 2";
}

TEST_F(HeroFace, EyelidsHeldByAnEmotionAreNotBlinked)
{
    Add();
    m_rig.Frames(1, FACE_FRAME);
    m_face->ActivateEmotionTemporary("sleepy", -1.0f, 1.0f, 0.0f, 0.0f);
    // These frames bring the face to its fourth, where a free blink stands at 1.0, so the zeros
    // below come from the emotion holding the lids.
    m_rig.Frames(3, FACE_FRAME);
    EXPECT_FLOAT_EQ(Pose("blink_l").GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(Added("blink_l"), 0.0f);
    EXPECT_FLOAT_EQ(Added("blink_r"), 0.0f);
    m_face->ActivateEmotionTemporary("glad", -1.0f, 1.0f, 0.0f, 0.0f);
    m_rig.Frames(1, FACE_FRAME);
    EXPECT_FLOAT_EQ(Pose("blink_l").GetWeight(), 0.0f) << "the old emotion drops at once";
    EXPECT_GT(Added("blink_l"), 0.0f);
}

TEST_F(HeroFace, WhileSpeakingTheMouthsThreePosesAddUpToLevelTimesOpenness)
{
    Add();
    m_face->SetSpeechLevel(0.6f);
    m_face->SetSpeaking(true);
    for (int frame = 0; frame < 40; ++frame)
    {
        m_rig.Frames(1, FACE_FRAME);
        const float sum = Added("mouth_narrow") + Added("mouth_wide") + Added("mouth_vowel");
        EXPECT_NEAR(sum, 0.6f * m_face->GetMouthOpenness(), 1e-5f) << frame;
    }
    EXPECT_FLOAT_EQ(m_face->GetMouthOpenness(), 1.0f) << "open after a second of speech";
    m_face->ActivateEmotionTemporary("glad", -1.0f, 1.0f, 0.0f, 0.0f);
    // The level 0.6 times the full openness 1.0 times glad's automouth 0.5 gives 0.3.
    m_rig.Frames(1, FACE_FRAME);
    EXPECT_NEAR(Added("mouth_narrow") + Added("mouth_wide") + Added("mouth_vowel"), 0.3f, 1e-5f)
        << "automouth";
    m_face->SetSpeaking(false);
    // 21 frames are 1.05 s, long enough for a fully open mouth to close.
    m_rig.Frames(21, FACE_FRAME);
    EXPECT_FLOAT_EQ(m_face->GetMouthOpenness(), 0.0f);
    EXPECT_FLOAT_EQ(Added("mouth_vowel"), 0.0f);
}

TEST_F(HeroFace, ATemporaryEmotionFadesOutAfterItsTimeAndOnlyALastingOneIsSaved)
{
    Add();
    m_rig.Frames(1, FACE_FRAME);
    const struct
    {
        float duration;
        bool saved;
    } cases[] = {{2.0f, false}, {-1.0f, true}, {0.0f, true}};
    // The arguments after the emotion's name are its duration, strength, fade-in time and fade-out
    // time. A duration of 0 or less makes it lasting, and only a lasting emotion is saved.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.duration);
        ASSERT_TRUE(m_face->ActivateEmotionTemporary("glad", c.duration, 0.5f, 0.2f, 0.5f));
        m_rig.Frames(4, FACE_FRAME);
        EXPECT_NEAR(Pose("smile").GetWeight(), 0.4f, 0.01f) << "0.8 at strength 0.5, faded in over 0.2 s";
        TiXmlElement state("control");
        m_face->SaveState(state);
        EXPECT_EQ(state.Attribute("emotion") != nullptr, c.saved);
        if (c.saved)
        {
            EXPECT_STREQ(state.Attribute("strength"), "0.500000");
        }
        // With the 4 frames before, 54 * 0.05 = 2.7 s have passed, the sum of fade-in 0.2,
        // duration 2 and fade-out 0.5. The temporary smile is gone by then, and a lasting one
        // still stands at 0.4.
        m_rig.Frames(50, FACE_FRAME);
        EXPECT_NEAR(Pose("smile").GetWeight(), c.saved ? 0.4f : 0.0f, 0.01f) << "2.7 s on";
    }
}

TEST_F(HeroFace, ASaveIntoTheElementOfAnEarlierOneKeepsNoEmotionThatIsNoLongerLasting)
{
    Add();
    m_rig.Frames(1, FACE_FRAME);
    const struct
    {
        const char* name;
        void (*change)(cl_FaceControl& face);
    } cases[] = {
        {"a temporary emotion took its place",
         [](cl_FaceControl& face) { face.ActivateEmotionTemporary("sleepy", 2.0f, 1.0f, 0.2f, 0.5f); }},
        {"the face was reset", [](cl_FaceControl& face) { face.Reset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_face->ActivateEmotionTemporary("glad", -1.0f, 0.5f, 0.2f, 0.0f));
        m_rig.Frames(4, FACE_FRAME);
        // The game state keeps its elements from save to save.
        TiXmlElement state("control");
        m_face->SaveState(state);
        ASSERT_STREQ(state.Attribute("emotion"), "glad");
        c.change(*m_face);
        m_rig.Frames(4, FACE_FRAME);
        // In the first case sleepy is still showing, but its 2 s make it temporary. The save has
        // to remove the attributes left from before, or a later load would bring glad back.
        m_face->SaveState(state);
        EXPECT_EQ(state.Attribute("emotion"), nullptr);
        EXPECT_EQ(state.Attribute("strength"), nullptr);
    }
}

TEST_F(HeroFace, ASavedEmotionWaitsForADisabledFaceAndFadesInOnceItIsEnabled)
{
    Add();
    m_face->SetEnabled(false);
    TiXmlElement state("control");
    state.SetAttribute("enabled", "false");
    state.SetAttribute("emotion", "glad");
    state.SetAttribute("strength", "1");
    // The loaded emotion is held back while the face is disabled: GetEmotion() stays empty, and
    // the ten frames below do not count towards the fade.
    m_face->LoadState(state);
    m_rig.Frames(10, FACE_FRAME);
    EXPECT_FLOAT_EQ(Pose("smile").GetWeight(), 0.0f);
    EXPECT_EQ(m_face->GetEmotion(), "");
    m_face->SetEnabled(true);
    // 5 frames are 0.25 s and bring the smile to half of glad's 0.8, so the fade after a load
    // takes 0.5 s; the ten frames after that complete it.
    m_rig.Frames(5, FACE_FRAME);
    EXPECT_NEAR(Pose("smile").GetWeight(), 0.4f, 0.01f) << "half way through the fade";
    m_rig.Frames(10, FACE_FRAME);
    EXPECT_FLOAT_EQ(Pose("smile").GetWeight(), 0.8f);
}

// A face without eyes or mouth elements is allowed and logs no error. One missing eye pose stops
// the blinking with an error. With only the wide mouth pose missing the mouth stays still without
// an error, while with all three missing the error is logged.
TEST_F(HeroFace, PosesTheFaceLacksSwitchBlinkingOrTheMouthOffAndAreReported)
{
    const struct
    {
        const char* name;
        const char* xml;
        const char* error; // empty: none
        bool blinks;
        bool speaks;
    } cases[] = {
        {"emotions only", R"(<facectrl><emotions><emotion name="glad"/></emotions></facectrl>)", "", false,
         false},
        {"an eye missing", R"(<facectrl><eyes left="blink_l" right="wink"/></facectrl>)",
         "The specified eye poses are unavailable!", false, false},
        {"a mouth pose missing",
         R"(<facectrl><mouth narrow="mouth_narrow" vowel="mouth_vowel" wide="grin"/></facectrl>)", "", false,
         false},
        {"no mouth pose at all", R"(<facectrl><mouth narrow="a" vowel="b" wide="c"/></facectrl>)",
         "The required mouth poses are unavailable!", false, false},
        {"all there", HERO_FACE, "", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rebuild();
        m_log.Clear();
        Add(c.xml);
        m_face->SetSpeechLevel(1.0f);
        m_face->SetSpeaking(true);
        // Four frames put a blink at its peak and have the mouth partly open, so both shares are
        // clearly above 0 where they work.
        m_rig.Frames(4, FACE_FRAME);
        EXPECT_EQ(Added("blink_l") > 0.0f, c.blinks);
        EXPECT_EQ(Added("mouth_vowel") + Added("mouth_wide") > 0.0f, c.speaks);
        if (*c.error)
            EXPECT_TRUE(m_log.Contains(c.error, cl_Logger::LEVEL_ERROR));
        else
            EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    }
}

TEST_F(HeroFace, EachPoseTheFaceLacksIsNamed)
{
    Add(R"(<facectrl><eyes left="blink_l" right="wink"/>
        <mouth narrow="mouth_narrow" vowel="oo" wide="mouth_wide"/></facectrl>)");
    EXPECT_TRUE(m_log.Contains("The face control 'face' of 'characters_hero' finds no pose 'wink'.",
                               cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_log.Contains("finds no pose 'oo'.", cl_Logger::LEVEL_WARNING));
    // There is one warning for each missing pose; the error about the eye poses has another level
    // and is not counted here.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 2u);
}

TEST_F(HeroFace, AnEmotionsPoseTheFaceLacksIsNamed)
{
    Add(R"(<facectrl><emotions><emotion name="cross">
        <pose name="smile" weight="-1"/><pose name="frown" weight="1"/></emotion></emotions></facectrl>)");
    EXPECT_TRUE(m_log.Contains("The face control 'face' of 'characters_hero' finds no pose 'frown'.",
                               cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 1u);
}

TEST_F(HeroFace, TheReaderSkipsNamelessEmotionsAndPosesAndASecondEmotionOfANameReplacesTheFirst)
{
    Add(R"(<facectrl><emotions>
        <emotion autoeyes="0"><pose name="smile" weight="1"/></emotion>
        <emotion name="glad" automouth="0.2"><pose name="smile" weight="1"/></emotion>
        <emotion name="glad" autoeyes="0.3"><pose weight="1"/><pose name="smile" weight="0.7"/></emotion>
        </emotions></facectrl>)");
    ASSERT_EQ(m_face->GetEmotions().size(), 1u);
    const st_Emotion& glad = m_face->GetEmotions().at("glad");
    EXPECT_FLOAT_EQ(glad.autoEyes, 0.3f);
    // The second glad gives no automouth and gets the default 1 instead of the first one's 0.2:
    // the entry is replaced whole, not merged.
    EXPECT_FLOAT_EQ(glad.autoMouth, 1.0f);
    ASSERT_EQ(glad.poses.size(), 1u);
    EXPECT_FLOAT_EQ(glad.poses[0].weight, 0.7f);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 2u);

    EXPECT_FALSE(m_face->ActivateEmotionTemporary("cross", -1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_log.Contains("Emotion with the name 'cross' does not exist!", cl_Logger::LEVEL_ERROR));
    // Reading null reports failure and still empties the emotions.
    EXPECT_FALSE(m_face->FromXml(nullptr));
    EXPECT_TRUE(m_face->GetEmotions().empty());
}

TEST_F(HeroFace, AnEmotionShownStaysIntactWhenTheFaceReadsItsEmotionsAnew)
{
    Add();
    m_rig.Frames(1, FACE_FRAME);
    m_face->ActivateEmotionTemporary("glad", 0.5f, 1.0f, 0.0f, 0.0f);
    // The face's list of emotions is empty after this, so the one being shown must not depend on
    // its entry there. The 12 frames are 0.6 s, past the 0.5 s it was given.
    m_face->FromXml(nullptr);
    m_rig.Frames(12, FACE_FRAME);
    EXPECT_FLOAT_EQ(Pose("smile").GetWeight(), 0.0f) << "it still ends as it was told";
    EXPECT_EQ(m_face->GetEmotion(), "");
}
} // namespace
