#include "minigames/PaintCanvas.h"

#include "support/LogCapture.h"
#include "support/OverlayWindow.h"
#include "support/TemporaryFolder.h"
#include "support/TexturePixels.h"

#include <gtest/gtest.h>

#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const int PAINT_SIZE = static_cast<int>(PaintCanvas::SIZE);

// The painting's game data made in code: a white blank canvas, an opaque square brush, the colour red
// (which tints only what is drawn before it, by the target's alpha), a canvas texture "leinwand.dds" to
// receive the picture, and a solution that is white only in the block of 370 × 100 pixels at the top left
// and black elsewhere: a picture turned upside down or mirrored reads differently.
class Painting : public testing::Test
{
protected:
    void SetUp() override
    {
        // The overlay manager learns the viewport's size, which the canvas's panels are laid out in, from a
        // frame.
        m_window.Render();
        Plain("mg_paint_canvas", Ogre::ColourValue::White, Ogre::SBF_ONE, Ogre::SBF_ZERO);
        Plain("mg_paint_brush", Ogre::ColourValue::White, Ogre::SBF_ONE, Ogre::SBF_ZERO);
        Plain("mg_paint_red", Ogre::ColourValue::Red, Ogre::SBF_DEST_ALPHA, Ogre::SBF_ZERO);
        Ogre::TextureManager::getSingleton().createManual(PaintCanvas::RESULT, "General", Ogre::TEX_TYPE_2D,
                                                          PAINT_SIZE, PAINT_SIZE, 0, Ogre::PF_A8R8G8B8);
        m_solution.assign(static_cast<size_t>(PAINT_SIZE * PAINT_SIZE * 4), 0);
        for (int y = 0; y < PAINT_SIZE; ++y)
        {
            for (int x = 0; x < PAINT_SIZE; ++x)
            {
                uint8_t* pixel = &m_solution[static_cast<size_t>((y * PAINT_SIZE + x) * 4)];
                const uint8_t value = x < 370 && y < 100 ? 255 : 0;
                pixel[0] = pixel[1] = pixel[2] = value;
                pixel[3] = 255;
            }
        }
        Ogre::Image image;
        image.loadDynamicImage(m_solution.data(), PAINT_SIZE, PAINT_SIZE, Ogre::PF_BYTE_RGBA);
        Ogre::TextureManager::getSingleton().loadImage(PaintCanvas::SOLUTION, "General", image,
                                                       Ogre::TEX_TYPE_2D, 0);
        m_canvas.Prepare(&m_window.SceneManager());
        m_canvas.SetBrush(0.05f);
        m_canvas.ResetCanvas();
    }

    static void Plain(const std::string& name, const Ogre::ColourValue& colour, Ogre::SceneBlendFactor source,
                      Ogre::SceneBlendFactor target)
    {
        Ogre::Pass* pass =
            Ogre::MaterialManager::getSingleton().create(name, "General")->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->setSceneBlending(source, target);
        pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL,
                                                             Ogre::LBS_CURRENT, colour);
    }

    static std::vector<uint8_t> Pixels(const std::string& texture)
    {
        return TexturePixels(*Ogre::TextureManager::getSingleton().getByName(texture, Ogre::RGN_AUTODETECT));
    }
    // "red", "white" or the bytes of the RGBA pixel at (x, y) from the top left.
    static std::string ColourAt(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* pixel = &pixels[static_cast<size_t>((y * PAINT_SIZE + x) * 4)];
        if (pixel[0] > 200 && pixel[1] < 50 && pixel[2] < 50)
            return "red";
        if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200)
            return "white";
        return std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " + std::to_string(pixel[2]) +
               " " + std::to_string(pixel[3]);
    }

    OverlayWindow m_window{64, 64};
    LogCapture m_log;
    std::vector<uint8_t> m_solution;
    PaintCanvas m_canvas;
};
} // namespace

TEST_F(Painting, ACommittedRedDabReachesTheBufferAndTheCanvasTexture)
{
    m_canvas.AddDab(0.5f, 0.5f);
    // Near the top left: the picture's rows and columns keep their order.
    m_canvas.AddDab(0.25f, 0.125f);
    m_canvas.CommitStrokes();
    EXPECT_EQ(m_canvas.PendingCount(), 0u);
    for (const char* texture : {PaintCanvas::BUFFER, PaintCanvas::RESULT})
    {
        SCOPED_TRACE(texture);
        if (std::string(texture) == PaintCanvas::RESULT)
            m_canvas.StorePainting();
        const std::vector<uint8_t> pixels = Pixels(texture);
        EXPECT_EQ(ColourAt(pixels, 512, 512), "red");
        EXPECT_EQ(ColourAt(pixels, 256, 128), "red");
        EXPECT_EQ(ColourAt(pixels, 256, PAINT_SIZE - 129), "white");
        EXPECT_EQ(ColourAt(pixels, PAINT_SIZE - 257, 128), "white");
        EXPECT_EQ(ColourAt(pixels, 100, 900), "white");
    }
    for (const LogCapture::Line& line : m_log.Lines())
        ADD_FAILURE() << "logged: " << line.text;
}

TEST_F(Painting, TheJudgeReadsThePictureTheRightWayUp)
{
    // Blank, the picture matches the solution in its white block alone: 370 × 100 of 740 × 910 pixels.
    float share = 0.0f;
    ASSERT_TRUE(m_canvas.MatchingShare(share));
    EXPECT_NEAR(share, 370.0f * 100.0f / (740.0f * 910.0f), 1e-4f);
    EXPECT_TRUE(m_canvas.Judge(0.054f));
    EXPECT_FALSE(m_canvas.Judge(0.056f));
}

TEST_F(Painting, TheEleventhPendingDabBakesThemIn)
{
    for (int dab = 0; dab < 10; ++dab)
        m_canvas.AddDab(0.05f + 0.08f * static_cast<float>(dab), 0.5f);
    EXPECT_EQ(m_canvas.PendingCount(), 10u);
    EXPECT_EQ(ColourAt(Pixels(PaintCanvas::BUFFER), 51, 512), "white")
        << "pending dabs are not in the picture";
    m_canvas.AddDab(0.9f, 0.9f);
    EXPECT_EQ(m_canvas.PendingCount(), 0u);
    const std::vector<uint8_t> pixels = Pixels(PaintCanvas::BUFFER);
    EXPECT_EQ(ColourAt(pixels, 51, 512), "red");
    EXPECT_EQ(ColourAt(pixels, 922, 922), "red");
}

TEST_F(Painting, PendingDabsAreNeitherJudgedNorKeptWhenDropped)
{
    m_canvas.AddDab(0.1f, 0.05f);
    float share = 0.0f;
    ASSERT_TRUE(m_canvas.MatchingShare(share));
    EXPECT_NEAR(share, 370.0f * 100.0f / (740.0f * 910.0f), 1e-4f);
    m_canvas.DropStrokes();
    EXPECT_EQ(m_canvas.PendingCount(), 0u);
    // Nothing of the dropped dab is left in the pending layer to be baked by a later commit.
    m_canvas.CommitStrokes();
    EXPECT_EQ(ColourAt(Pixels(PaintCanvas::BUFFER), 102, 51), "white");
}

TEST_F(Painting, ACompressedCanvasTextureIsLeftAloneAndLogged)
{
    Ogre::TextureManager::getSingleton().createManual("compressed.dds", "General", Ogre::TEX_TYPE_2D, 64, 64,
                                                      0, Ogre::PF_DXT1);
    PaintCanvas::CopyTexture(PaintCanvas::BUFFER, "compressed.dds");
    EXPECT_TRUE(m_log.Contains("compressed.dds", cl_Logger::LEVEL_ERROR));
}

TEST_F(Painting, ASolutionThatCannotBeReadIsLoggedAndJudgesTheStrokeLost)
{
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    TemporaryFolder folder;
    folder.WriteFile(PaintCanvas::SOLUTION, "no picture");
    const struct
    {
        const char* name;
        bool compressed; // else the file that is no picture
    } cases[] = {{"compressed", true}, {"no picture", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        textures.remove(PaintCanvas::SOLUTION, "General");
        if (c.compressed)
            textures.createManual(PaintCanvas::SOLUTION, "General", Ogre::TEX_TYPE_2D, 64, 64, 0,
                                  Ogre::PF_DXT1);
        else
        {
            groups.createResourceGroup("PaintSolution");
            groups.addResourceLocation(folder.Path().string(), "FileSystem", "PaintSolution");
            groups.initialiseResourceGroup("PaintSolution");
        }
        EXPECT_FALSE(m_canvas.Judge(0.0f));
        EXPECT_TRUE(m_log.Contains(PaintCanvas::SOLUTION, cl_Logger::LEVEL_ERROR));
    }
}
