/*
 * Opens the recipe page by sending "use" to the scroll, and checks which steps it shows as ticked
 * and that a click closes it. The page is observed through the names of its overlay elements.
 * Setting a Lua global between two openings marks a further step as done, and a frame is run after
 * each "use" before the page is looked at.
 */
#include "minigames/cl_MGRecipe.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_PoolManager.h"
#include "common/cl_ScriptSystem.h"
#include "minigames/cl_MinigameManager.h"
#include "support/HallGame.h"

#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
cl_MinigameManager& Minigames()
{
    return *cl_MinigameManager::GetInstance();
}

// The names of the ticks the open page shows, in order.
std::string Ticks()
{
    std::string ticks;
    // Counting stops at the first missing number, so a page with ticks 0 and 2 would report
    // _recipe_cb0 alone.
    for (int i = 0; Ogre::OverlayManager::getSingleton().hasOverlayElement("_recipe_cb" + std::to_string(i));
         ++i)
        ticks += (ticks.empty() ? "" : " ") + std::string("_recipe_cb") + std::to_string(i);
    return ticks;
}

TEST(RecipeInTheHall, TheScrollOpensItsPageWithTheStepsDoneTickedAndAClickClosesIt)
{
    HallGame game;
    cl_AssetLogic* scroll = cl_PoolManager::GetInstance()->FindAsset("items_recipe")->GetLogic();
    ASSERT_NE(scroll, nullptr);

    // Read from the scroll: that step is done, the key and the door are not yet.
    scroll->SendEvent("use", nullptr);
    game.Frames(1);
    ASSERT_TRUE(Minigames().IsMinigameActive());
    EXPECT_EQ(Minigames().GetCurrentMinigame(), Minigames().FindMinigame("minigames_minigame_-_rezept"));
    EXPECT_EQ(Ticks(), "_recipe_cb0");

    // The two closing clicks differ in place and button, so closing is not tied to one spot or to
    // the left button.
    Minigames().GetCurrentMinigame()->MouseReleased(0.9f, 0.9f, 1);
    EXPECT_FALSE(Minigames().IsMinigameActive());
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().hasOverlayElement("_recipe_bg"));
    EXPECT_TRUE(scroll->IsInState("rolled"));

    cl_ScriptSystem::GetInstance()->ExecuteString("_globals.key_taken = true");
    scroll->SendEvent("use", nullptr);
    game.Frames(1);
    EXPECT_EQ(Ticks(), "_recipe_cb0 _recipe_cb1");
    Minigames().GetCurrentMinigame()->MouseReleased(0.1f, 0.5f, 0);
    EXPECT_FALSE(Minigames().IsMinigameActive());
}
} // namespace
