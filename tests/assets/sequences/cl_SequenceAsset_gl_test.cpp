/*
 * Plays the bell's tale in the running demo game and fails if it does not reach its end or if an
 * error is logged on the way.
 */
#include "assets/sequences/cl_SequenceAsset.h"

#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "common/cl_Argument.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "support/HallGame.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The counter is copied to a plain global first, where GetGlobal can fetch it by name; "or 0"
// covers a counter not set yet.
int TalesTold()
{
    cl_ScriptSystem& script = *cl_ScriptSystem::GetInstance();
    cl_Argument told;
    script.ExecuteString("told = _globals.tales_told or 0");
    script.GetGlobal("told", told);
    return told.GetInt();
}
} // namespace

// The bell's tale runs every kind of action the player's road through the chapter does not, to its end.
TEST(DemoTale, TheBellsTalePlaysToItsEndWithoutAFailingAction)
{
    HallGame game;
    game.Frames(2);
    LogCapture log;
    auto* bell = dynamic_cast<cl_ItemAsset*>(cl_PoolManager::GetInstance()->FindAsset("items_bell"));
    ASSERT_NE(bell, nullptr);
    cl_GameComponents::GetInstance()->GetSequencePlayer().VisualizeInteraction(bell, nullptr);
    // At most 40 rounds of 30 frames, so a tale that gets stuck fails the check below instead of
    // running for ever.
    for (int second = 0; second < 40 && TalesTold() == 0; ++second)
        game.Frames(30);
    EXPECT_EQ(TalesTold(), 1);
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_FALSE(line.level & cl_Logger::LEVEL_ERROR) << line.text;
}
