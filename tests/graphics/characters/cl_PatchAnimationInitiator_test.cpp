#include "graphics/characters/cl_PatchAnimationInitiator.h"

#include <gtest/gtest.h>

// A waiting party polled before it ever played (a minigame's peg at its start) must not block its owner.
TEST(PatchAnimationInitiator, CountsAsDoneUntilItPlaysAndAgainOnceTheEndIsReported)
{
    cl_PatchAnimationInitiator initiator;
    EXPECT_TRUE(initiator.IsDone());
    // No item manager: nothing starts, and the initiator waits until it hears an end.
    initiator.PlayPatchAnimation("items_peg", "g_to_r");
    EXPECT_FALSE(initiator.IsDone());
    initiator.OnDone(ISyncedActionInitiator::RESULT_ABORTED);
    EXPECT_TRUE(initiator.IsDone());
}
