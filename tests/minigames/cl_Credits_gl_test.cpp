#include "minigames/cl_Credits.h"

#include "TarqApp.h"
#include "minigames/cl_MinigameManager.h"
#include "support/HallGame.h"
#include "support/LogCapture.h"

#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const std::string CREDITS_FOLDER = "data/screensaver/";

// The demo's credits roll started as the game starts it, in the tower hall, with a picture it shows
// replaced by a file OGRE cannot read: refused like a missing picture, it ends at the next frame and gives
// the game its camera back. Its callers (a chart's sendcmd, the splash modes) need not catch anything.
TEST(CreditsInTheGame, APictureOgreCannotReadIsRefusedAndTheRollEndsAtTheNextFrame)
{
    HallGame hall;
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    Ogre::Camera* game = hall.App().GetCamera();
    // A picture loads at the first start that reaches it: the one made unreadable is one not loaded yet.
    const struct
    {
        const char* name;
        const char* broken;  // made unreadable before this start
        const char* mended;  // given its picture back before this start
        const char* refused; // the file the error line names
    } cases[] = {
        {"a background picture", "credits_2.png", "", "credits_2.png"},
        {"the same picture at the next start", "", "", "credits_2.png"},
        {"the text's picture", "credits_text.png", "credits_2.png", "credits_text.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (*c.broken)
            std::ofstream(CREDITS_FOLDER + c.broken, std::ios::trunc) << "no picture";
        if (*c.mended)
            std::filesystem::copy_file(QUILLMERE_BUILT_DEMO_DIR + CREDITS_FOLDER + c.mended,
                                       CREDITS_FOLDER + c.mended,
                                       std::filesystem::copy_options::overwrite_existing);
        LogCapture log;
        EXPECT_NO_THROW(minigames.StartMinigame("credits", nullptr));
        EXPECT_TRUE(log.Contains("'credits'", cl_Logger::LEVEL_ERROR));
        EXPECT_TRUE(log.Contains(c.refused, cl_Logger::LEVEL_ERROR));
        hall.Frames(1);
        EXPECT_FALSE(minigames.IsMinigameActive());
        EXPECT_EQ(hall.App().GetCamera(), game);
        EXPECT_FALSE(hall.App().GetRoot()->hasSceneManager("minigame_credits"));
    }
}
} // namespace
