/*
 * Checks spoken lines that have no voice: how long they last, who counts as speaking and how they
 * end. An ActionProbe builds an action from XML, drives it in frames of 0.1 s and gathers a trace,
 * in which S stands for the start, D for the normal end and A for a skip, while Stop(true) adds no
 * letter. The speakers belong to the shared ActionWorld, so two probes with the same speaker
 * affect each other. A probe advances only through its own Frames, which lets a test hold one line
 * still while another runs out.
 */
#include "assets/sequences/cl_SpeachSeqAction.h"

#include "assets/cl_SpokentextPool.h"
#include "common/cl_Logger.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "support/ActionProbe.h"
#include "support/ActionWorld.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
class SpeechLines : public testing::Test
{
protected:
    ActionWorld m_actions;
    // A reference into m_actions, so it has to be declared after it: members are initialised in
    // the order of their declaration.
    LogCapture& m_log = m_actions.world.assets.log;
};
} // namespace

// A byte counts 0.075 s: 40 bytes give 3.0 s and 100 give 7.5 s, while 10 bytes would give 0.75 s
// and are raised to 2 s. The two umlauts are four bytes in UTF-8, which also stay under the floor.
TEST(SpeechReadingTime, IsCountedInBytesWithATwoSecondFloor)
{
    const struct
    {
        std::string text;
        float seconds;
    } cases[] = {
        {"", 2.0f},
        {std::string(10, 'a'), 2.0f},
        {std::string(40, 'a'), 3.0f},
        {"\xC3\xA4\xC3\xB6", 2.0f},
        {std::string(100, 'a'), 7.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(cl_SpeachSeqAction::ReadingTime(c.text), c.seconds) << c.text.size();
}

TEST_F(SpeechLines, ALineWithoutVoiceStaysItsReadingTimeWhileTheSpeakerSpeaks)
{
    const struct
    {
        const char* text;
        int framesBefore; // of 0.1 s, still speaking after them
    } cases[] = {
        {"keeper_line", 19}, // 10 bytes: 2.0 s
        {"hero_long", 29},   // 40 bytes: 3.0 s
    };
    for (const auto& c : cases)
    {
        ActionProbe line(std::string("<action type='SpeachAction' textref='") + c.text + "'/>");
        line.Start();
        const cl_Character& speaker =
            std::string(c.text) == "hero_long" ? m_actions.Hero() : m_actions.Keeper();
        EXPECT_TRUE(speaker.IsSpeaking()) << c.text;
        EXPECT_FLOAT_EQ(speaker.GetSpeechLevel(), 1.0f) << "the mouth moves without voice";
        // For the keeper, 19 frames make 1.9 s, just short of his 2.0 s. The two frames that
        // follow reach 2.1 s, so the rounding of twenty summed 0.1f steps cannot decide the
        // result.
        line.Frames(c.framesBefore, 0.1f);
        EXPECT_EQ(line.trace, "S") << c.text;
        line.Frames(2, 0.1f);
        EXPECT_EQ(line.trace, "SD") << c.text;
        EXPECT_FALSE(speaker.IsSpeaking()) << c.text;
    }
}

TEST_F(SpeechLines, ABusySpeakerIsWaitedForWithOneWarning)
{
    ActionProbe first("<action type='SpeachAction' textref='keeper_line'/>");
    ActionProbe second("<action type='SpeachAction' id='again' textref='keeper_line'/>");
    m_log.Clear();
    first.Start();
    second.Start();
    // The waiting line is updated five more times here, and the warning must still be logged once,
    // not once per frame.
    second.Frames(5, 0.1f);
    EXPECT_EQ(second.trace, "") << "waits";
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING), 1u);
    EXPECT_TRUE(
        m_log.Contains("The SpeachAction with the Id 'again' found 'characters_keeper' allready talking. "
                       "Waiting...",
                       cl_Logger::LEVEL_WARNING));
    // Stopping the waiting line leaves the speaker, who still says the first one, alone.
    second.Action().Stop(true);
    EXPECT_TRUE(m_actions.Keeper().IsSpeaking());

    ActionProbe third("<action type='SpeachAction' textref='keeper_line'/>");
    third.Start();
    // Only the first line gets these 2.1 s. The third has had no update since the speaker fell
    // silent, so its trace is still empty.
    first.Frames(21, 0.1f);
    ASSERT_EQ(first.trace, "SD");
    EXPECT_EQ(third.trace, "");
    third.Frames(1, 0.1f);
    EXPECT_EQ(third.trace, "S") << "begins on the update after the speaker fell silent";
    EXPECT_TRUE(m_actions.Keeper().IsSpeaking());
}

// The keeper's speaker is mapped to the hero while the keeper says his line: however the line ends, the
// keeper falls silent and the hero's own line runs on.
TEST_F(SpeechLines, ALineSilencesTheCharacterWhoBeganItWhereverItsSpeakerIsMappedMeanwhile)
{
    // A null end lets the line run out: 21 frames are 2.1 s against a reading time of 2.0 s. The 5
    // frames of the other rows, 0.5 s, lie past the skip lock and well inside the line.
    const struct
    {
        const char* name;
        int frames; // of 0.1 s
        void (*end)(cl_SeqAction&);
    } cases[] = {
        {"its reading time runs out", 21, nullptr},
        {"skipped", 5, [](cl_SeqAction& line) { line.Skip(); }},
        {"aborted", 5, [](cl_SeqAction& line) { line.Stop(true); }},
    };
    cl_CharacterManager& characters = m_actions.world.characters;
    for (const auto& c : cases)
    {
        // The round before left the keeper's speaker mapped to the hero. Without this reset
        // keeperLine would find the hero busy with heroLine and wait, and its trace would have no
        // S.
        characters.MapSpeaker("characters_keeper", "characters_keeper");
        ActionProbe heroLine("<action type='SpeachAction' textref='hero_long'/>");
        ActionProbe keeperLine("<action type='SpeachAction' textref='keeper_line'/>");
        heroLine.Start();
        keeperLine.Start();
        ASSERT_EQ(keeperLine.trace, "S") << c.name;
        // From here a lookup of the speaker by name yields the hero, so an end that looked him up
        // anew would silence the wrong character.
        characters.MapSpeaker("characters_keeper", "characters_hero");
        keeperLine.Frames(c.frames, 0.1f);
        if (c.end)
            c.end(keeperLine.Action());
        EXPECT_FALSE(m_actions.Keeper().IsSpeaking()) << c.name;
        EXPECT_TRUE(m_actions.Hero().IsSpeaking()) << c.name;
        // The characters outlive the round. One still speaking would make the next round's line
        // wait instead of starting.
        heroLine.Action().Stop(true);
        m_actions.Keeper().StopSpeaking();
    }
}

// Its sequence started again while the line is under way: the line of the run before ends, so that the
// new run's line does not wait for ever for a speaker who never falls silent.
TEST_F(SpeechLines, ALineResetWhileUnderWayEndsAndIsSaidAgainInTheNextRun)
{
    ActionProbe line("<action type='SpeachAction' textref='keeper_line'/>");
    line.Start();
    line.Frames(5, 0.1f);
    line.Action().Reset();
    EXPECT_FALSE(m_actions.Keeper().IsSpeaking());
    line.Start();
    // The second S shows that the line began within Start and did not wait. Reset leaves no letter
    // of its own.
    EXPECT_EQ(line.trace, "SS");
    line.Frames(21, 0.1f);
    EXPECT_EQ(line.trace, "SSD");
    EXPECT_FALSE(m_actions.Keeper().IsSpeaking());
}

TEST_F(SpeechLines, ASkipCountsOnlyAfterTheLockAndWhereTheLineAllowsIt)
{
    // The first two rows place the end of the lock between 0.2 s and 0.4 s. The unskippable line
    // is tried at 1.0 s, after the lock and within the 3.0 s of hero_long, so only its attribute
    // can refuse the skip.
    const struct
    {
        const char* name;
        const char* skip;
        int framesBeforeSkip;
        const char* trace;
    } cases[] = {
        {"too early", "", 2, "S"},
        {"after the lock", "", 4, "SA"},
        {"an unskippable line", " skip='false'", 10, "S"},
    };
    for (const auto& c : cases)
    {
        ActionProbe line(std::string("<action type='SpeachAction' textref='hero_long'") + c.skip + "/>");
        line.Start();
        line.Frames(c.framesBeforeSkip, 0.1f);
        line.Action().Skip();
        EXPECT_EQ(line.trace, c.trace) << c.name;
        // A refused skip leaves the trace at S and the hero speaking; an accepted one adds A and
        // silences him without a further frame.
        EXPECT_EQ(m_actions.Hero().IsSpeaking(), line.trace == "S") << c.name;
        line.Action().Stop(true);
        EXPECT_FALSE(m_actions.Hero().IsSpeaking()) << c.name << ": the abort ends the line";
    }
}

// The trace is D without S: the action is done inside Start, before any frame, and never counts as
// begun.
TEST_F(SpeechLines, AMissingTextOrSpeakerEndsTheLineAtOnce)
{
    const struct
    {
        const char* textId;
        const char* warning;
    } cases[] = {
        {"unknown", "SpeachAction does nothing because the SpokenText couldn't be resolved! (action 'say', "
                    "textref 'unknown')"},
        {"mute_line", "SpeachAction does nothing because the Speaker couldn't be resolved! (action 'say', "
                      "speaker '' of the text 'mute_line')"},
    };
    // The new text is given no speaker, which is why the expected warning quotes an empty name.
    auto* mute = m_actions.world.assets.poolManager.GetSpokentextPool()->AddNewAsset("mute_line");
    ASSERT_NE(mute, nullptr);
    for (const auto& c : cases)
    {
        m_log.Clear();
        ActionProbe line(std::string("<action id='say' type='SpeachAction' textref='") + c.textId + "'/>");
        line.Start();
        EXPECT_EQ(line.trace, "D") << c.textId;
        EXPECT_TRUE(m_log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.textId;
    }
}

TEST_F(SpeechLines, TheTextsActionsReferToAreWrittenAsUsedThings)
{
    const struct
    {
        const char* xml;
        const char* written;
    } cases[] = {
        {"<action type='SpeachAction' textref='keeper_line'/>",
         "<used><thing name=\"keeper_line\" type=\"spokentext\">Keeper: Who&apos;s in?</thing></used>"},
        {"<action type='OnScreenTextAction' textref='sign'/>", "<used><thing name=\"sign\" type=\"text\">"},
        {"<action type='SpeachAction' textref='ghost'/>", "<used />"},
        {"<action type='OnScreenTextAction' textref='keeper_line'/>", "<used />"}, // not a text of that pool
        {"<action type='WaitAction' textref='sign'/>", "<used />"},
    };
    for (const auto& c : cases)
    {
        // The probe is never started, since the reference is resolved from the definition alone.
        // An unknown id, or one from the other kind of text, writes nothing.
        const ActionProbe probe(c.xml);
        TiXmlElement used("used");
        probe.Action().WriteReferencedAssets(used);
        // Searching backwards from position 0 can match only at the very start, so an expected
        // text may stop early, as the row for 'sign' does before the content.
        EXPECT_EQ(PrintedXml(&used).rfind(c.written, 0), 0u) << c.xml << ": " << PrintedXml(&used);
    }
}
