/*
 * Starts a minigame that plays in a scene once for each of three declarations and checks which
 * errors Start logs. One demo world and one scene manager serve all the rounds. Each round
 * switches to the tower, runs frames, starts and ends the minigame, then runs frames again before
 * the next switch.
 */
#include "minigames/cl_SceneMinigame.h"

#include "common/cl_Logger.h"
#include "graphics/scene/cl_SceneManager.h"
#include "support/AssetWorld.h"
#include "support/SceneDefinition.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
TEST(SceneMinigame, AStartForASceneTheGameDoesNotHaveNamesTheMinigameAndTheScene)
{
    // Nothing else would tell: the curtain stays open over the scene the player stands in and the minigame
    // waits for its scene for good.
    const struct
    {
        const char* name;
        const char* declaration;
        const char* named; // in the error line; "" for none
    } cases[] = {
        {"an unknown scene", "<minigame scene='scenes_nowhere'/>", "'scenes_nowhere'"},
        {"no scene declared", "<minigame/>", "''"},
        {"a scene of the game", "<minigame scene='scenes_hall'/>", ""},
    };
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    world.LoadGameState(DemoNewGameState());
    cl_SceneManager scenes{world.script};
    scenes.CreateCurtain(nullptr, nullptr);
    ParseScenes(scenes, {"scenes_tower", "scenes_hall"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scenes.SwitchScene("scenes_tower", "default", false, false);
        world.Frames(70, 1.0f / 60.0f);
        TiXmlDocument document;
        document.Parse(c.declaration);
        cl_SceneMinigame minigame;
        minigame.LoadFromXml(document.RootElement());
        // Emptied only after the switch and the loading, so that the error lines checked below
        // come from Start alone.
        world.log.Clear();
        minigame.Start("altar");
        if (*c.named)
        {
            EXPECT_TRUE(world.log.Contains("'altar'", cl_Logger::LEVEL_ERROR));
            EXPECT_TRUE(world.log.Contains(c.named, cl_Logger::LEVEL_ERROR));
        }
        else
        {
            EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
        }
        minigame.End();
        // 130 frames of 1/60 s give the scenes about 2.2 s after End before the next round
        // switches again.
        world.Frames(130, 1.0f / 60.0f);
    }
}
} // namespace
