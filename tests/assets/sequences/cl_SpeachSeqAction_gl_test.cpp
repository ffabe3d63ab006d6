#include "assets/sequences/cl_SpeachSeqAction.h"

#include "assets/cl_TextAsset.h"
#include "assets/cl_TextPool.h"
#include "assets/sequences/cl_SeqAction.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "support/ActionProbe.h"
#include "support/AssetWorld.h"
#include "support/OverlayWindow.h"

#include <gtest/gtest.h>

#include <Overlay/OgreOverlayElement.h>

#include <memory>
#include <string>

namespace
{
// The demo's chapter as a new game with the keeper's figure and the in-game menu's overlays in a window.
// No sound device: the keeper's greeting (73 bytes) has no voice and lasts its reading time, 5.475 s.
class SpokenSubtitles : public testing::Test
{
protected:
    SpokenSubtitles()
    {
        m_world.LoadChapter(DemoChapterFolder());
        m_world.LoadGameState(DemoNewGameState());
        m_characters.AddCharacter(
            std::make_unique<cl_Character>(m_window.SceneManager(), nullptr, "characters_keeper"));
        m_window.Render();
        m_gui.GetIngameMenu().CreateOverlays();
    }

    bool Shown(const std::string& element)
    {
        const Ogre::OverlayElement* found = m_gui.GetIngameMenu().FindElement(element);
        return found && found->isVisible();
    }
    bool SubtitleShown() { return Shown("st_characters_keeper"); }

    OverlayWindow m_window{800, 600};
    AssetWorld m_world;
    cl_CharacterManager m_characters{m_world.script};
    cl_GUISystem m_gui{m_world.script};
};

const char* const GREETING = "<action type='SpeachAction' textref='spokentexts_keeper_hello' delay='0'/>";
} // namespace

TEST_F(SpokenSubtitles, TheSubtitleStandsWhileTheLineRunsAndGoesAtItsEndOrAbort)
{
    for (const bool aborted : {false, true})
    {
        SCOPED_TRACE(aborted ? "aborted" : "to its end");
        ActionProbe line(GREETING);
        line.Start();
        EXPECT_TRUE(SubtitleShown());
        line.Frames(50, 0.1f);
        EXPECT_TRUE(SubtitleShown()) << "still within its reading time";
        if (aborted)
            line.Action().Stop(true);
        else
            line.Frames(5, 0.1f);
        EXPECT_FALSE(SubtitleShown());
        EXPECT_EQ(line.trace, aborted ? "S" : "SD");
    }
}

TEST_F(SpokenSubtitles, AStoppedLineThatWaitsForItsSpeakerLeavesTheSpokenOnesSubtitle)
{
    ActionProbe first(GREETING);
    ActionProbe waiting(GREETING);
    first.Start();
    waiting.Start();
    waiting.Action().Stop(true);
    EXPECT_TRUE(SubtitleShown());
    first.Action().Stop(true);
    EXPECT_FALSE(SubtitleShown());
}

// A sequence that ends or is aborted stops all its actions: an on-screen text that never ran in it leaves
// the text that another sequence shows standing.
TEST_F(SpokenSubtitles, AnOnScreenTextThatNeverRanLeavesTheShownOneStanding)
{
    auto* sign = dynamic_cast<cl_TextAsset*>(m_world.poolManager.GetTextPool()->AddNewAsset("texts_sign"));
    ASSERT_NE(sign, nullptr);
    sign->SetContent("Closed.");
    const char* const text = "<action type='OnScreenTextAction' textref='texts_sign'/>";
    ActionProbe shown(text);
    ActionProbe neverRan(text);
    shown.Start();
    ASSERT_TRUE(Shown("st_onscreen"));
    for (const bool aborted : {false, true})
    {
        neverRan.Action().Stop(aborted);
        EXPECT_TRUE(Shown("st_onscreen")) << aborted;
    }
    shown.Action().Stop(true);
    EXPECT_FALSE(Shown("st_onscreen"));
}
