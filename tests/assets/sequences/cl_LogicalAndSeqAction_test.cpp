/*
 * Joins several actions through a logical and, which counts the triggers that fire at it and is
 * activated when the count equals the number pointing at it. The inputs are ended by hand, so the
 * test decides when each trigger fires.
 */
#include "assets/sequences/cl_LogicalAndSeqAction.h"

#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_TimelineActionTrigger.h"
#include "support/SequenceStandIns.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LogicalAnd, IsActivatedByTheLastOfTheTriggersPointingAtIt)
{
    cl_SequenceAsset sequence;
    DrivenAction* inputs[3];
    // A reference to the pointer, so that the assignment below fills the array.
    for (DrivenAction*& input : inputs)
    {
        auto action = std::make_unique<DrivenAction>();
        input = action.get();
        sequence.AddAction(std::move(action));
    }
    auto join = std::make_unique<cl_LogicalAndSeqAction>(nullptr);
    cl_LogicalAndSeqAction& logicalAnd = *join;
    sequence.AddAction(std::move(join));
    for (DrivenAction* input : inputs)
    {
        auto trigger = std::make_unique<cl_TimelineActionTrigger>("", cl_TimelineActionTrigger::ON_DONE);
        trigger->AddInput(input);
        trigger->AddOutput(&logicalAnd);
        sequence.AddTrigger(std::move(trigger));
    }

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first run" : "second run: the count starts again");
        sequence.Start();
        for (DrivenAction* input : inputs)
            sequence.ActivateAction(input);
        // The inputs end out of order and one of them with false: an ON_DONE trigger counts for
        // either outcome, and only the number of firings matters.
        inputs[0]->End(true);
        inputs[2]->End(false);
        EXPECT_FALSE(logicalAnd.IsActivated()) << "two of three";
        inputs[1]->End(true);
        EXPECT_TRUE(logicalAnd.IsActivated());
        EXPECT_TRUE(logicalAnd.IsDone()) << "it finishes at once";
        sequence.Update(0.0f);
        EXPECT_TRUE(sequence.IsStopped());
    }
}

TEST(LogicalAnd, NoTriggerPointingAtItLeavesItAlone)
{
    cl_SequenceAsset sequence;
    sequence.AddAction(std::make_unique<DrivenAction>());
    auto join = std::make_unique<cl_LogicalAndSeqAction>(nullptr);
    cl_LogicalAndSeqAction& logicalAnd = *join;
    sequence.AddAction(std::move(join));
    sequence.Start();
    // Fires by hand with no trigger in the sequence: one firing against a number of 0. A check for
    // "at least as many" would activate the action here.
    logicalAnd.OnTriggered(nullptr);
    EXPECT_FALSE(logicalAnd.IsActivated()) << "one firing is more than the none that point at it";
}
