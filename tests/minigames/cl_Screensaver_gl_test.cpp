#include "minigames/cl_Screensaver.h"

#include "minigames/cl_MinigameManager.h"
#include "support/HallGame.h"

#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>

namespace
{
// OGRE draws overlay elements of one z-order in the order of their passes' addresses, so only a higher
// z-order keeps the caption over the opaque picture on every run.
TEST(ScreensaverInTheGame, TheCaptionIsDrawnOverThePictureAndThePictureOverTheFrame)
{
    HallGame hall;
    cl_MinigameManager::GetInstance()->StartMinigame("screensaver", nullptr);
    hall.Frames(2);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    const Ogre::OverlayElement* frame = overlays.getOverlayElement("_screensaver_panel");
    const Ogre::OverlayElement* picture = overlays.getOverlayElement("_screensaver_currentimage");
    const Ogre::OverlayElement* caption = overlays.getOverlayElement("_screensaver_caption");
    EXPECT_EQ(caption->getCaption().asUTF8(), "Der Turm");
    EXPECT_GT(picture->getZOrder(), frame->getZOrder());
    EXPECT_GT(caption->getZOrder(), picture->getZOrder());
    cl_MinigameManager::GetInstance()->StopMinigame();
    hall.Frames(2);
    EXPECT_FALSE(overlays.hasOverlayElement("_screensaver_caption"));
}
} // namespace
