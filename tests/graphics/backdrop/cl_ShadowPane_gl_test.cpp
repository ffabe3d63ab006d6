/*
 * Renders a shadow pane into a small real window and judges it by the pixel that reaches the
 * screen. The fixture hangs the pane before a white background; the tests set texture, alpha or
 * colour and then call Middle(), which renders a new frame before it reads. The last two tests
 * leave the screen alone and follow the pane's material by name, from its numbering to its removal
 * together with the pane.
 */
#include "graphics/backdrop/cl_ShadowPane.h"

#include "support/LogCapture.h"
#include "support/TestWindow.h"

#include <OgreImage.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const int GREY = 64;

// A white window with a pane filling its middle, facing the camera, and a plain grey picture.
class ShadowPane : public testing::Test
{
protected:
    ShadowPane()
    {
        m_window.Viewport().setBackgroundColour(Ogre::ColourValue::White);
        // Sixteen pixels of three bytes. The image only refers to this buffer, so the buffer must
        // live until loadImage has made the texture from it.
        std::vector<uint8_t> grey(4 * 4 * 3, GREY);
        Ogre::Image image;
        image.loadDynamicImage(grey.data(), 4, 4, 1, Ogre::PF_BYTE_RGB);
        Ogre::TextureManager::getSingleton().loadImage("Test/Grey", "General", image);
        // The pane lies in its node's x-y plane, facing -z: turned to face the camera.
        Ogre::SceneNode* node = m_window.SceneManager().getRootSceneNode()->createChildSceneNode();
        node->yaw(Ogre::Degree(180));
        node->attachObject(&m_pane);
    }
    // Takes the pane off its node while the window still exists; m_pane is declared after m_window
    // and so is also destroyed before it.
    ~ShadowPane() override { m_pane.detachFromParent(); }
    TestWindow::Colour Middle()
    {
        m_window.Render();
        return m_window.At(40, 30);
    }

    LogCapture m_log;
    TestWindow m_window{80, 60};
    cl_ShadowPane m_pane{200.0f, 200.0f};
};

TEST_F(ShadowPane, ATexturedPaneShowsNothingUntilItsAlphaAndThenItsTextureByThatShare)
{
    m_pane.SetTexture("Test/Grey");
    EXPECT_EQ(Middle().r, 255) << "white until an alpha is set";
    m_pane.SetAlpha(1.0f);
    EXPECT_NEAR(Middle().r, GREY, 2);
    // The pane blends by the square of its alpha, so the root of 0.5 gives a share of one half:
    // (255 + 64) / 2 is about 159.
    m_pane.SetAlpha(std::sqrt(0.5f));
    EXPECT_NEAR(Middle().g, (255 + GREY) / 2, 3) << "half the texture, half white";
    m_pane.SetAlpha(0.0f);
    EXPECT_EQ(Middle().b, 255);
    EXPECT_EQ(m_pane.getRenderQueueGroup(), 40);
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(ShadowPane, ItsColourIsClampedAndReachesTheScreenInTheRenderSystemsOrder)
{
    m_pane.SetTexture("Test/Grey");
    // At alpha 0 the grey picture has no share in the pixel, which leaves the bare colour to
    // compare.
    m_pane.SetAlpha(0.0f);
    // Pure red and pure blue would show swapped channels. The last case shows the clamping: 2
    // becomes 1 and gives 255, -1 becomes 0, and 0.5 gives about 128.
    const struct
    {
        float r, g, b;
        TestWindow::Colour expected;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, {255, 0, 0}}, {0.0f, 0.0f, 1.0f, {0, 0, 255}}, {2.0f, -1.0f, 0.5f, {255, 0, 128}}};
    for (const auto& c : cases)
    {
        m_pane.SetColour(c.r, c.g, c.b, 1.0f);
        const TestWindow::Colour shown = Middle();
        EXPECT_NEAR(shown.r, c.expected.r, 2) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(shown.g, c.expected.g, 2) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(shown.b, c.expected.b, 2) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(ShadowPane, EachPaneGetsAMaterialOfTheNextNumberAndKeepsIt)
{
    m_pane.SetTexture("Test/Grey");
    const std::string first = m_pane.getMaterial()->getName();
    // The number is cut out behind these 14 characters, so a name with another start has to end
    // the test here.
    ASSERT_EQ(first.rfind("blobshadowmat_", 0), 0u) << first;
    const int number = std::stoi(first.substr(14));
    m_pane.SetTexture("Test/Grey");
    EXPECT_EQ(m_pane.getMaterial()->getName(), first) << "a second texture keeps the material";

    cl_ShadowPane other(10.0f, 10.0f);
    other.SetTexture("Test/Grey");
    // Holds only if setting the second texture above has not used up a number.
    EXPECT_EQ(other.getMaterial()->getName(), "blobshadowmat_" + std::to_string(number + 1));
}

TEST_F(ShadowPane, ItsMaterialGoesWithIt)
{
    // Every game loaded builds its characters and their panes anew: kept materials would pile up.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    std::string name;
    {
        cl_ShadowPane gone(10.0f, 10.0f);
        gone.SetTexture("Test/Grey");
        name = gone.getMaterial()->getName();
        ASSERT_TRUE(materials.resourceExists(name, Ogre::RGN_DEFAULT));
    }
    EXPECT_FALSE(materials.resourceExists(name, Ogre::RGN_DEFAULT));
    m_pane.SetTexture("Test/Grey");
    EXPECT_TRUE(materials.resourceExists(m_pane.getMaterial()->getName(), Ogre::RGN_DEFAULT))
        << "another pane's stays";
}
} // namespace
