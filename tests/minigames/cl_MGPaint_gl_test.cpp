#include "minigames/cl_MGPaint.h"

#include "graphics/scene/cl_Scene.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "minigames/PaintCanvas.h"
#include "support/SceneWindow.h"
#include "support/TexturePixels.h"

#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int ESCAPE = 1;
// Screen points of the study (its backdrop point divided by 800 x 600): the canvas's middle and a little
// further down it.
const float CANVAS_X = 513.0f / 800.0f;
const float CANVAS_Y = 140.0f / 600.0f;
const float BELOW_Y = 160.0f / 600.0f;
// The canvas's middle on the canvas textures: it shows their top left 740 x 910.
const int TEXEL_X = 370;
const int TEXEL_Y = 455;
const int BELOW_TEXEL_Y = TEXEL_Y + 101;

// The demo's study with its easel, pots and frame, drawn in a window, and the painting of its data started
// on it.
class StudyPainting : public testing::Test
{
protected:
    void SetUp() override
    {
        // The texture canvases draw with overlays, laid out in the viewport a frame tells them.
        m_window.SceneManager().addRenderQueueListener(m_overlays.get());
        cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
        ASSERT_TRUE(m_window.Load("scenes_study", cl_SceneLoader::QUALITY_HIGH));
        m_window.scenes.CreateCurtain(&m_window.SceneManager(), m_window.Scene().GetCamera());
        m_window.Render();
        TiXmlDocument document;
        document.Parse("<minigame name='easel_painting' type='paint'><accuracy>0.9</accuracy>"
                       "<brush>0.04</brush></minigame>");
        m_painting.LoadFromXml(document.RootElement());
        m_painting.Start("easel_painting");
        // A frame places the pots the painting hung up, as the game's next frame does.
        m_window.Render();
    }
    void TearDown() override
    {
        m_painting.End();
        m_window.SceneManager().removeRenderQueueListener(m_overlays.get());
    }

    // "red", "green", "blank" or the bytes of the texture's texel at (x, y) from the top left.
    static std::string TexelOf(const std::string& texture, int x, int y)
    {
        Ogre::Texture& read = *Ogre::TextureManager::getSingleton().getByName(texture, Ogre::RGN_AUTODETECT);
        const std::vector<uint8_t> pixels = TexturePixels(read);
        const uint8_t* texel =
            &pixels[(static_cast<size_t>(y) * read.getWidth() + static_cast<size_t>(x)) * 4];
        return Named(SceneWindow::Colour{texel[0], texel[1], texel[2]});
    }
    static std::string Named(const SceneWindow::Colour& colour)
    {
        if (SceneWindow::Matches(colour, {220, 30, 30}))
            return "red";
        if (SceneWindow::Matches(colour, {40, 160, 50}))
            return "green";
        if (SceneWindow::Matches(colour, {235, 225, 200}))
            return "blank";
        return std::to_string(colour.r) + " " + std::to_string(colour.g) + " " + std::to_string(colour.b);
    }
    std::string OnScreen(float x, float y)
    {
        m_window.Render();
        return Named(m_window.At(static_cast<int>(x * static_cast<float>(m_window.width)),
                                 static_cast<int>(y * static_cast<float>(m_window.height))));
    }

    SceneWindow m_window{400, 300};
    std::unique_ptr<Ogre::OverlaySystem> m_overlays = std::make_unique<Ogre::OverlaySystem>();
    // Whose pointer the painting steers.
    cl_GUISystem m_gui{m_window.script};
    const PointerFlags& m_pointer = m_gui.GetIngameMenu().m_pointerFlags;
    cl_MGPaint m_painting;
};
} // namespace

TEST_F(StudyPainting, AStrokeOnTheCanvasShowsThereAndIsKeptInTheFrameWhenJudged)
{
    EXPECT_EQ(OnScreen(CANVAS_X, CANVAS_Y), "blank");
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 1);
    EXPECT_TRUE(m_painting.IsPainting());
    m_painting.MouseMoved(CANVAS_X, BELOW_Y);
    EXPECT_EQ(OnScreen(CANVAS_X, BELOW_Y), "red") << "a pending dab shows";
    m_painting.MouseReleased(CANVAS_X, BELOW_Y, 1);
    EXPECT_FALSE(m_painting.IsPainting());
    for (const int y : {TEXEL_Y, BELOW_TEXEL_Y})
        EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, y), "red") << y;
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, 100), "blank");
    EXPECT_EQ(OnScreen(CANVAS_X, CANVAS_Y), "red");
    EXPECT_EQ(TexelOf(PaintCanvas::RESULT, TEXEL_X, TEXEL_Y), "blank") << "the frame waits for the verdict";

    // Pressed in the room's middle on nothing, and at the bottom of the left border: nothing is judged.
    m_painting.MousePressed(0.5f, 0.6f, 0);
    m_painting.MousePressed(0.02f, 0.97f, 0);
    EXPECT_EQ(TexelOf(PaintCanvas::RESULT, TEXEL_X, TEXEL_Y), "blank");
    // At the left border: judged, and the frame keeps the picture.
    m_painting.MousePressed(0.02f, 0.5f, 0);
    EXPECT_EQ(TexelOf(PaintCanvas::RESULT, TEXEL_X, TEXEL_Y), "red");
    EXPECT_EQ(TexelOf(PaintCanvas::RESULT, TEXEL_X, 100), "blank");

    // A new run starts on a blank canvas.
    m_painting.End();
    m_painting.Start("easel_painting");
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, TEXEL_Y), "blank");
}

TEST_F(StudyPainting, EscapeWithTheButtonHeldDropsThePendingDabs)
{
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 0);
    m_painting.KeyPressed(ESCAPE);
    EXPECT_FALSE(m_painting.IsPainting());
    // The release after the verdict bakes nothing in, neither does a later stroke.
    m_painting.MouseReleased(CANVAS_X, CANVAS_Y, 0);
    m_painting.MousePressed(CANVAS_X, BELOW_Y, 0);
    m_painting.MouseReleased(CANVAS_X, BELOW_Y, 0);
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, TEXEL_Y), "blank");
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, BELOW_TEXEL_Y), "red");
    EXPECT_EQ(TexelOf(PaintCanvas::RESULT, TEXEL_X, TEXEL_Y), "blank");
    EXPECT_EQ(OnScreen(CANVAS_X, CANVAS_Y), "blank");
}

TEST_F(StudyPainting, APotTakesItsColourAndRecoloursTheStrokeStillPending)
{
    // The pots stand on their shelf from the top, 35 apart (backdrop x 617, y from 71.5).
    const char* const pots[] = {"red", "green", "white", "orange", "purple"};
    for (int pot = 4; pot >= 0; --pot)
    {
        m_painting.MousePressed(617.0f / 800.0f, (71.5f + 35.0f * static_cast<float>(pot)) / 600.0f, 0);
        EXPECT_EQ(m_painting.GetColour(), pots[pot]);
    }
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 0);
    m_painting.KeyPressed(3); // the key "2": green
    m_painting.MouseMoved(CANVAS_X, BELOW_Y);
    m_painting.MouseReleased(CANVAS_X, BELOW_Y, 0);
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, TEXEL_Y), "green");
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, BELOW_TEXEL_Y), "green");
}

TEST_F(StudyPainting, ThePointerOfAPotOrOfTheBorderGoesWithThePainting)
{
    const struct
    {
        const char* what;
        float x, y;
        bool PointerFlags::*flag;
    } places[] = {
        {"over the red pot", 617.0f / 800.0f, 71.5f / 600.0f, &PointerFlags::use},
        {"at the left border", 0.02f, 0.5f, &PointerFlags::leave},
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.what);
        m_painting.MouseMoved(place.x, place.y);
        ASSERT_TRUE(m_pointer.*place.flag);
        m_painting.KeyPressed(ESCAPE);
        m_painting.End();
        EXPECT_FALSE(m_pointer.use) << "the game's pointer shows no pot";
        EXPECT_FALSE(m_pointer.leave);
        m_painting.Start("easel_painting");
    }
}

TEST_F(StudyPainting, AnEndWithTheButtonHeldEndsTheStroke)
{
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 0);
    m_painting.End();
    EXPECT_FALSE(m_painting.IsPainting());
    m_painting.Start("easel_painting");
    EXPECT_FALSE(m_painting.IsPainting());
    // Moving and releasing in the new run paint nothing.
    m_painting.MouseMoved(CANVAS_X, BELOW_Y);
    m_painting.MouseReleased(CANVAS_X, BELOW_Y, 0);
    EXPECT_EQ(TexelOf(PaintCanvas::BUFFER, TEXEL_X, BELOW_TEXEL_Y), "blank");
}

TEST_F(StudyPainting, AMiddlePressOnTheCanvasWhoseReleaseNeverComesPaintsNothing)
{
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 2);
    EXPECT_FALSE(m_painting.IsPainting());
    // The application hands on only the left and right buttons' releases: the pointer moves on unheld.
    m_painting.MouseMoved(CANVAS_X, BELOW_Y);
    EXPECT_EQ(OnScreen(CANVAS_X, BELOW_Y), "blank");
}

TEST_F(StudyPainting, TheCanvasOfTheStudyLoadedAgainShowsThePictureAndTakesMoreStrokes)
{
    m_painting.MousePressed(CANVAS_X, CANVAS_Y, 0);
    m_painting.MouseReleased(CANVAS_X, CANVAS_Y, 0);
    // As a change of the quality does: the canvas and the pots are made anew as the study's file has them.
    m_window.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_MID);
    m_window.Render();
    m_painting.Update(0.05f);
    EXPECT_EQ(OnScreen(CANVAS_X, CANVAS_Y), "red");
    // The green pot (backdrop 617, 106.5), then a stroke below the first one.
    m_painting.MousePressed(617.0f / 800.0f, 106.5f / 600.0f, 0);
    EXPECT_EQ(m_painting.GetColour(), "green");
    m_painting.MousePressed(CANVAS_X, BELOW_Y, 0);
    m_painting.MouseReleased(CANVAS_X, BELOW_Y, 0);
    EXPECT_EQ(OnScreen(CANVAS_X, BELOW_Y), "green");
    EXPECT_EQ(OnScreen(CANVAS_X, CANVAS_Y), "red");
}
