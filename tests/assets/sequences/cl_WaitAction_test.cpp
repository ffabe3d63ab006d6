/*
 * Checks how long a wait lasts and what is logged when its duration cannot be read as a number.
 * One test times single actions through an ActionProbe; the other loads a whole sequence from XML
 * to see the sequence and row named in the warning.
 */
#include "assets/sequences/cl_WaitAction.h"

#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_Logger.h"
#include "support/ActionProbe.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
TEST(WaitAction, WaitsItsDurationAndADurationThatIsNoNumberOneSecond)
{
    const struct
    {
        const char* name;
        const char* attributes;
        int framesBeforeDone; // of a tenth of a second; 0: done when started
        bool logged;
    } cases[] = {
        {"two seconds", "duration='2'", 20, false},
        {"no duration: at once", "", 0, false},
        {"zero: at once", "duration='0'", 0, false},
        // 0 would make a sequence that plays itself again run every frame.
        {"no number: one second", "duration='soon'", 10, true},
        {"empty: one second", "duration=''", 10, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ActionProbe wait(std::string("<action id='pause' type='WaitAction' ") + c.attributes + "/>");
        // The warning is already there before Start, because the duration is read when the action
        // is built. The capture must therefore exist before the probe.
        EXPECT_EQ(log.Contains("The wait 'pause'", cl_Logger::LEVEL_WARNING), c.logged);
        wait.Start();
        // One frame short of the duration, then past it.
        wait.Frames(c.framesBeforeDone > 0 ? c.framesBeforeDone - 1 : 0, 0.1f);
        // For two seconds, 19 frames make 1.9 s and the wait still runs; two more make 2.1 s. A
        // count of 0 has to be done by Start alone.
        EXPECT_EQ(wait.IsDone(), c.framesBeforeDone == 0);
        wait.Frames(2, 0.1f);
        EXPECT_TRUE(wait.IsDone());
    }
}

TEST(WaitAction, ADurationThatIsNoNumberIsNamedWithItsSequence)
{
    LogCapture log;
    cl_SequencePool pool;
    TiXmlDocument document;
    // The line break after the asset tag puts the action on the second row, the number that the
    // warning must give.
    document.Parse("<asset id='sequences_ambience'>\n<action id='pause' type='WaitAction' duration='soon'/>"
                   "</asset>");
    const std::unique_ptr<cl_Asset> sequence = pool.CreateAsset(document.RootElement());
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(log.Contains("The wait 'pause' of the sequence 'sequences_ambience' (row 2) has the duration "
                             "'soon', which is no number",
                             cl_Logger::LEVEL_WARNING));
}
} // namespace
