/*
 * Checks how the painting minigame behaves when something it needs is absent or malformed: no
 * loaded scene at its start, or an accuracy or brush that gives no usable number. Definitions are
 * parsed from inline XML, and the outcome is read from the captured log, the events fired and
 * IsPainting. A log capture has to exist before the call whose lines it should hold.
 */
#include "minigames/cl_MGPaint.h"

#include "common/cl_Logger.h"
#include "support/LogCapture.h"
#include "support/MinigameEvents.h"
#include "support/SceneWorld.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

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
    // Both names are listened for, so a list of exactly one "lose" also shows that no win was
    // fired and that the loss came once.
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"lose"}));
}

TEST(MGPaint, AnAccuracyOrBrushThatIsNoNumberOrABrushOfNoSizeIsLogged)
{
    // Without a brush no stroke shows; without an accuracy any picture at all wins.
    const struct
    {
        const char* declaration;
        const char* named; // in the error line; "" for none
    } cases[] = {
        {"<accuracy>0.8</accuracy><brush>0.02</brush>", ""},          {"<brush>0.02</brush>", "accuracy"},
        {"<accuracy>most</accuracy><brush>0.02</brush>", "accuracy"}, {"<accuracy>0.8</accuracy>", "brush"},
        {"<accuracy>0.8</accuracy><brush>0</brush>", "brush"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture per case keeps one case's error from counting in the next.
        LogCapture log;
        TiXmlDocument document;
        document.Parse(
            (std::string("<minigame name='study' type='paint'>") + c.declaration + "</minigame>").c_str());
        cl_MGPaint painting;
        painting.LoadFromXml(document.RootElement());
        if (*c.named)
        {
            EXPECT_TRUE(log.Contains("'study'", cl_Logger::LEVEL_ERROR)) << c.declaration;
            EXPECT_TRUE(log.Contains(c.named, cl_Logger::LEVEL_ERROR)) << c.declaration;
        }
        else
        {
            EXPECT_EQ(log.Count(cl_Logger::LEVEL_ERROR), 0u) << c.declaration;
        }
    }
}

TEST(MGPaint, APressOnTheCanvasOfARunThatFoundNoScenePaintsNothing)
{
    // The study came only after the start, which had nothing to prepare then.
    SceneWorld world{SceneWorld::DEMO_CHAPTER};
    TiXmlDocument document;
    document.Parse("<minigame name='easel_painting' type='paint'><accuracy>0.9</accuracy><brush>0.04</brush>"
                   "</minigame>");
    cl_MGPaint painting;
    painting.LoadFromXml(document.RootElement());
    painting.Start("easel_painting");
    world.scenes.SwitchScene("scenes_study", "default", false, false);
    world.camera.ActivateShot("default");
    // No frame is rendered here, so the nodes' derived transforms are brought up to date by hand
    // before the press is aimed at the canvas.
    world.SceneManager().getRootSceneNode()->_update(true, false);
    // The canvas's middle, as the study's backdrop places it on an 800 x 600 screen.
    const float x = 513.0f / 800.0f;
    const float y = 140.0f / 600.0f;
    painting.MousePressed(x, y, 0);
    EXPECT_FALSE(painting.IsPainting());
    // The stroke is carried to its end, 12 pixels down (0.02 of 600), to cover move, release and
    // End after a press that was not taken.
    painting.MouseMoved(x, y + 0.02f);
    painting.MouseReleased(x, y + 0.02f, 0);
    painting.End();
}
