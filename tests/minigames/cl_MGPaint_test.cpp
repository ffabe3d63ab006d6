#include "minigames/cl_MGPaint.h"

#include "support/LogCapture.h"
#include "support/MinigameEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(MGPaint, ARunWithoutASceneIsLostOnEscapeWithNothingJudged)
{
    LogCapture log;
    MinigameEvents events{{"win", "lose"}};
    cl_MGPaint& painting = events.Run(std::make_unique<cl_MGPaint>());
    EXPECT_TRUE(log.Contains("The painting needs a loaded scene"));
    painting.KeyPressed(1); // Escape
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"lose"}));
}
