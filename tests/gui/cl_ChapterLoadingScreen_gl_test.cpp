/*
 * Drives the chapter and the start-up loading screens by hand with the notifications that Ogre
 * sends while it parses scripts and loads resource groups. The tests then look at the progress,
 * the overlay elements, the pixels of the chapter's page and the log. A screen gets its window and
 * shares first, then OnStart, then the notifications, and OnEnd takes its overlay away. The last
 * two tests count the window's frames to check how drawing is spaced out so that it does not hold
 * up the loading.
 */
#include "gui/cl_ChapterLoadingScreen.h"

#include "gui/cl_GameLoadingScreen.h"
#include "support/LogCapture.h"
#include "support/OverlayWindow.h"
#include "support/TexturePixels.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTargetListener.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The loading screens on the demo's art in a window of 400 x 300, the chapter's page in a scene manager
// with the loading camera, as the chapter load builds it.
class LoadingScreens : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window.Render();
        // The scene manager owns the camera, so the fixture has nothing to destroy. The page test
        // finds it again by this name.
        m_window.SceneManager().createCamera("loadingscreencam");
    }

    // Feeds the notifications of a chapter load up to half of the bar: two groups parsed and loaded.
    static void LoadGroups(cl_LoadingScreen& screen)
    {
        // The counts match the 2 and 2 that the tests give to SetShares. Each group loads zero
        // resources, so its loading share has to arrive without any step for a single resource.
        // With a first share of 0.5 this ends at half of the bar; that share is the part these
        // notifications do not reach.
        for (int group = 0; group < 2; ++group)
        {
            screen.resourceGroupScriptingStarted("group", 1);
            screen.scriptParseEnded("script", false);
            screen.resourceGroupScriptingEnded("group");
            screen.resourceGroupLoadStarted("group", 0);
            screen.resourceGroupLoadEnded("group");
        }
    }

    static std::vector<uint8_t> Page()
    {
        // The texture is dereferenced unchecked, so a screen must have made the page before this
        // is called.
        return TexturePixels(
            *Ogre::TextureManager::getSingleton().getByName("_LoadingBarRTTTexture", "INTERFACEDATA"));
    }

    OverlayWindow m_window{400, 300};
    // Declared after the window and so constructed after it: what is logged while the window is
    // being made is not in the capture.
    LogCapture m_log;
};

TEST_F(LoadingScreens, TheChapterPageShowsTheBarAndPercentageOfTheProgress)
{
    cl_ChapterLoadingScreen screen("chapter1_title", &m_window.SceneManager(), "Kapitel 1",
                                   "chapter1_illu.png");
    screen.SetRenderWindow(&m_window.Window());
    screen.SetShares(0.5f, 2, 2, 1);
    screen.OnStart();
    EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("ChapterLoadScreen")->isVisible());
    EXPECT_TRUE(m_window.SceneManager().hasEntity("_ChapterLoadingPlaneEntity"));
    EXPECT_EQ(m_window.SceneManager().getEntity("_ChapterLoadingPlaneEntity")->getRenderQueueGroup(), 101);
    LoadGroups(screen);
    ASSERT_NEAR(screen.GetProgress(), 0.5f, 1e-5f);

    const std::map<std::string, cl_CanvasItem>& items = screen.GetItems();
    // Half of the full width of 0.61035. The right texture coordinate is halved with it, so the
    // bar's image is uncovered from the left and not squeezed.
    EXPECT_NEAR(items.at("bar").width, 0.305175f, 1e-5f);
    EXPECT_EQ(items.at("bar").params.at("uv_coords"), "0 0 0.500000 1");
    EXPECT_EQ(items.at("percentage").text, "50%");
    EXPECT_EQ(items.at("info").text, "LoadingScreenFlavor2") << "no localizer: the key itself";

    // The bar's colour on the page, from its left to half of its full width.
    const std::vector<uint8_t> page = Page();
    const auto bar = [&](int x)
    {
        // Row 940 runs through the bar; a row has 1024 pixels of four bytes. The bar is 0.305175 *
        // 1024, about 312 pixels wide, so if it starts between 140 and 155 it ends between 452 and
        // 467, which is why 450 is inside and 470 outside.
        const uint8_t* pixel = &page[static_cast<size_t>((940 * 1024 + x) * 4)];
        return pixel[0] > 120 && pixel[0] < 180 && pixel[1] > 60 && pixel[1] < 120 && pixel[3] > 200;
    };
    EXPECT_FALSE(bar(140));
    EXPECT_TRUE(bar(155));
    EXPECT_TRUE(bar(450));
    EXPECT_FALSE(bar(470));
    // The percentage ends at its x.
    bool percentDrawn = false;
    for (int y = 912; y < 968; ++y)
        for (int x = 780; x < 864; ++x)
            percentDrawn = percentDrawn || page[static_cast<size_t>((y * 1024 + x) * 4) + 3] > 0;
    EXPECT_TRUE(percentDrawn);

    // The window's frames leave the page as the screen drew it.
    m_window.Window().getViewport(0)->setCamera(m_window.SceneManager().getCamera("loadingscreencam"));
    m_window.Render();
    // Ogre redraws a render texture with every frame unless told otherwise. Comparing all bytes
    // shows that the frame above did not touch the page.
    EXPECT_EQ(Page(), page);

    screen.OnEnd();
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("ChapterLoadScreen"));
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().hasOverlayElement("ChapterLoadScreen/Screen1"));
    EXPECT_FALSE(m_window.SceneManager().hasEntity("_ChapterLoadingPlaneEntity"));
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Lines()[0].text;
}

TEST_F(LoadingScreens, ASecondChapterLoadExchangesOnlyTheIllustration)
{
    // The first round leaves the page's material behind and the second finds it there. A second
    // round that added its own pass would make three, and one that kept the old texture would
    // still name the first illustration.
    for (const char* illustration : {"chapter1_illu.png", "chapter_illu_chapter1.png"})
    {
        cl_ChapterLoadingScreen screen("", &m_window.SceneManager(), "", illustration);
        screen.OnStart();
        screen.OnEnd();
    }
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName("_LoadingBarRTT", "INTERFACEDATA");
    ASSERT_TRUE(material);
    ASSERT_EQ(material->getTechnique(0)->getNumPasses(), 2u);
    EXPECT_EQ(material->getTechnique(0)->getPass(1)->getTextureUnitState(0)->getTextureName(),
              "chapter_illu_chapter1.png");
}

// The page's material outlives the screen, so data may have defined it first, in any shape.
TEST_F(LoadingScreens, APageMaterialWithoutAnIllustrationUnitIsNamedAndThePageIsDrawn)
{
    // The illustration belongs in technique 0, pass 1, texture unit 0. Each shape ends that path
    // one step later: no technique, no second pass, no unit in the second pass.
    const struct
    {
        const char* name;
        int techniques;
        int passes;
    } cases[] = {
        {"no technique", 0, 0},
        {"one pass", 1, 1},
        {"a second pass without texture unit", 1, 2},
    };
    for (const auto& shape : cases)
    {
        SCOPED_TRACE(shape.name);
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        const Ogre::MaterialPtr material = materials.create("_LoadingBarRTT", "INTERFACEDATA");
        // A new material can start with a technique from the manager's defaults, which would
        // falsify the counts of the shape.
        material->removeAllTechniques();
        for (int technique = 0; technique < shape.techniques; ++technique)
        {
            Ogre::Technique* made = material->createTechnique();
            for (int pass = 0; pass < shape.passes; ++pass)
                made->createPass();
        }
        cl_ChapterLoadingScreen screen("", &m_window.SceneManager(), "", "chapter1_illu.png");
        screen.SetShares(0.5f, 2, 2, 1);
        screen.OnStart();
        LoadGroups(screen);
        EXPECT_EQ(screen.GetItems().at("percentage").text, "50%") << "the page is drawn all the same";
        screen.OnEnd();
        EXPECT_TRUE(m_log.Contains("The material '_LoadingBarRTT' has no texture unit in its second pass to "
                                   "show the illustration 'chapter1_illu.png'",
                                   cl_Logger::LEVEL_ERROR));
        // Ogre refuses a second resource of the same name in a group, so the next shape could not
        // be created while this one is registered. Clearing the log makes each shape prove its own
        // error.
        materials.remove(material);
        m_log.Clear();
    }
}

TEST_F(LoadingScreens, AnOverlayOfTheScreensNameIsLoggedAndLoadingGoesOn)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // Ogre throws when an overlay is created under a name already taken, so both screens fail to
    // make theirs.
    overlays.create("ChapterLoadScreen");
    overlays.create("GameLoadScreen");
    cl_ChapterLoadingScreen chapter("", &m_window.SceneManager(), "", "");
    chapter.SetShares(0.5f, 2, 2, 1);
    chapter.OnStart();
    LoadGroups(chapter);
    EXPECT_EQ(chapter.GetItems().at("percentage").text, "50%") << "the page is drawn all the same";
    chapter.OnEnd();

    cl_GameLoadingScreen game;
    game.SetShares(0.0f, 2, 2, 0);
    game.OnStart();
    EXPECT_EQ(game.GetBar(), nullptr);
    // The bar is null here, and the notifications still have to run through without it.
    LoadGroups(game);
    game.OnEnd();
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 2u);
    for (const LogCapture::Line& line : m_log.Lines())
        EXPECT_EQ(line.text.substr(0, line.text.find(" -> ")), "Cannot create loading overlay")
            << "both screens say it in the same words";
    EXPECT_TRUE(overlays.getByName("ChapterLoadScreen")) << "the overlay that was there stays";
}

TEST_F(LoadingScreens, TheStartUpBarGrowsToItsFullWidth)
{
    cl_GameLoadingScreen screen;
    screen.SetRenderWindow(&m_window.Window());
    // One group to parse and one to load, with nothing kept back, so the two together fill the
    // bar. Parsing is worth 0.7 of it and loading 0.3, which gives widths of 0.56 and then 0.8.
    screen.SetShares(0.0f, 1, 1, 0);
    screen.OnStart();
    ASSERT_NE(screen.GetBar(), nullptr);
    EXPECT_EQ(screen.GetBar()->getWidth(), 0.0f);
    screen.resourceGroupScriptingStarted("group", 0);
    screen.resourceGroupScriptingEnded("group");
    EXPECT_NEAR(screen.GetBar()->getWidth(), 0.8f * 0.7f, 1e-5f);
    screen.resourceGroupLoadStarted("group", 0);
    screen.resourceGroupLoadEnded("group");
    EXPECT_NEAR(screen.GetBar()->getWidth(), 0.8f, 1e-5f);
    screen.OnEnd();
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("GameLoadScreen"));
}

// Counts the frames a window draws; given a frame time, each frame takes that long, as a software renderer
// takes for a large window.
class FrameCounter : public Ogre::RenderTargetListener
{
public:
    explicit FrameCounter(std::chrono::milliseconds frameTime = {}) : m_frameTime(frameTime) {}
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent&) override
    {
        // Ogre calls this within the window's update, so the sleep counts as part of the frame for
        // whoever times the drawing. The default of zero does not wait.
        std::this_thread::sleep_for(m_frameTime);
        ++frames;
    }
    int frames = 0;

private:
    std::chrono::milliseconds m_frameTime;
};

TEST_F(LoadingScreens, StepsInQuickSuccessionShareAFrame)
{
    cl_GameLoadingScreen screen;
    screen.SetRenderWindow(&m_window.Window());
    screen.SetShares(0.0f, 1, 1, 0);
    screen.OnStart();
    FrameCounter counter;
    // Added after OnStart, so a frame drawn there would not be counted.
    m_window.Window().addListener(&counter);
    screen.resourceGroupLoadStarted("group", 200);
    EXPECT_EQ(counter.frames, 1) << "the first step is drawn at once";
    for (int resource = 0; resource < 200; ++resource)
    {
        // A null resource will do, as these steps are only counted.
        screen.resourceLoadStarted(Ogre::ResourcePtr());
        screen.resourceLoadEnded();
    }
    // 400 steps at the speed of a test take a small part of the gap; a slow machine may draw a few more.
    EXPECT_LT(counter.frames, 10);
    const int drawn = counter.frames;
    std::this_thread::sleep_for(screen.GetFrameGap());
    screen.resourceGroupLoadEnded("group");
    EXPECT_EQ(counter.frames, drawn + 1) << "a step after the gap is drawn";
    // No scripts were parsed, so only the loading share of 0.3 is filled: 0.8 * 0.3 = 0.24.
    EXPECT_NEAR(screen.GetBar()->getWidth(), 0.8f * 0.3f, 1e-5f) << "every step counts, drawn or not";
    // The window outlives the counter, which is a local of this test, and would otherwise keep a
    // dangling pointer to it.
    m_window.Window().removeListener(&counter);
    screen.OnEnd();
}

TEST_F(LoadingScreens, AfterASlowFrameTheLoadingGoesOnLongerBeforeTheNext)
{
    cl_GameLoadingScreen screen;
    screen.SetRenderWindow(&m_window.Window());
    screen.SetShares(0.0f, 1, 1, 0);
    screen.OnStart();
    const std::chrono::milliseconds frameTime{300};
    FrameCounter slow(frameTime);
    m_window.Window().addListener(&slow);
    screen.resourceGroupLoadStarted("group", 2);
    ASSERT_EQ(slow.frames, 1);
    EXPECT_GE(screen.GetFrameGap(), cl_LoadingScreen::LOADING_PER_FRAME * frameTime);
    // This pause must be longer than the least gap but shorter than the one after the slow frame.
    // If FRAME_GAP is raised or LOADING_PER_FRAME lowered, twice the first has to stay well below
    // the second times 300 ms, or the next step is rightly drawn and the test fails.
    std::this_thread::sleep_for(2 * cl_LoadingScreen::FRAME_GAP);
    screen.resourceLoadStarted(Ogre::ResourcePtr());
    EXPECT_EQ(slow.frames, 1)
        << "a step after the least gap waits while the loading had less time than the frame";
    std::this_thread::sleep_for(screen.GetFrameGap());
    screen.resourceLoadEnded();
    EXPECT_EQ(slow.frames, 2) << "a step after the longer gap is drawn";
    m_window.Window().removeListener(&slow);
    screen.OnEnd();
}
} // namespace
