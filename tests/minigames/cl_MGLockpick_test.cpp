/*
 * Drives a lock pick minigame through start, mouse presses and end, and checks the layout it
 * chooses, the words it sends and the problems it logs. The fixture loads a chapter and an empty
 * game state, then the layouts, and last names the chest's logic as the one that started the game.
 * Tests read the outcome from the words noted in the script, from the lock's getters or from the
 * captured log.
 */
#include "minigames/cl_MGLockpick.h"

#include "assets/cl_AssetLogic.h"
#include "common/cl_Argument.h"
#include "support/AssetWorld.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

namespace
{
// Layouts for the difficulties 0 and 1, told apart by their backgrounds.
const char* const LOCK = "<minigame name='chest_lock' type='lockpick' scene='scenes_lock' pinWidth='0.04'>"
                         "<barriers background='easy.png' x='100' y='150' width='600' height='300'/>"
                         "<barriers mode='1' background='hard.png' x='100' y='150' width='600' height='300'/>"
                         "</minigame>";

// The lock pick started by the chest's logic, whose chart notes the words it hears; no scene is loaded.
class LockPick : public testing::Test
{
protected:
    LockPick()
    {
        m_world.LoadChapter(QUILLMERE_TEST_DATA "minigames/lockchapter/");
        EXPECT_TRUE(m_world.LoadGameState("<gamestate/>"));
        Load(LOCK);
        m_lock.SetStartingLogic(&m_world.Logic("items_chest"));
    }

    void Load(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        m_lock.LoadFromXml(document.RootElement());
    }
    void SetDifficulty(int difficulty)
    {
        m_world.script.ExecuteString("_globals.difficulty = " + std::to_string(difficulty));
    }
    std::string Heard()
    {
        cl_Argument heard;
        // Until the chart has noted a word the global is nil; the fallback turns that into the
        // empty string the first cases expect.
        m_world.script.ExecuteString("_heard = _globals.heard or ''");
        m_world.script.GetGlobal("_heard", heard);
        return heard.GetString();
    }

    // Declared before m_lock, so it is built first and destroyed last: m_lock is handed one of its
    // logics.
    AssetWorld m_world;
    cl_MGLockpick m_lock;
};
} // namespace

TEST_F(LockPick, APressInTheBorderLosesButNotInTheBottomStrip)
{
    m_lock.Start("chest_lock");
    // The words pile up from row to row, so the order matters: the fourth press brings the first
    // "lose ", the sixth the third. At x 0.02 a press at y 0.97 is in the bottom strip and adds
    // nothing, while one at y 0.5 loses.
    const struct
    {
        float x, y;
        const char* heard;
    } cases[] = {
        {0.02f, 0.97f, ""},     {0.5f, 0.97f, ""},           {0.5f, 0.5f, ""},
        {0.02f, 0.5f, "lose "}, {0.98f, 0.5f, "lose lose "}, {0.5f, 0.02f, "lose lose lose "},
    };
    for (const auto& c : cases)
    {
        m_lock.MousePressed(c.x, c.y, 0);
        EXPECT_EQ(Heard(), c.heard) << c.x << ", " << c.y;
        EXPECT_FALSE(m_lock.IsGrabbed()) << "without a lock built nothing is taken";
    }
    m_lock.End();
}

TEST_F(LockPick, TheDifficultysLayoutElseTheFirstOneWithALogLine)
{
    const struct
    {
        int difficulty;
        const char* background;
        bool logged;
    } cases[] = {{0, "easy.png", false}, {1, "hard.png", false}, {2, "easy.png", true}};
    // Only the modes 0 and 1 have a layout, so difficulty 2 falls back to easy.png and warns.
    for (const auto& c : cases)
    {
        m_world.log.Clear();
        SetDifficulty(c.difficulty);
        m_lock.Start("chest_lock");
        ASSERT_NE(m_lock.GetCurrentLayout(), nullptr);
        EXPECT_EQ(m_lock.GetCurrentLayout()->background, c.background) << c.difficulty;
        EXPECT_EQ(m_world.log.Contains("chest_lock", cl_Logger::LEVEL_WARNING), c.logged) << c.difficulty;
        m_lock.End();
    }
}

TEST_F(LockPick, WithoutAnyLayoutNothingIsBuiltAndTheEndTearsDownNothing)
{
    cl_MGLockpick bare;
    TiXmlDocument document;
    document.Parse("<minigame scene='scenes_lock'/>");
    bare.LoadFromXml(document.RootElement());
    bare.Start("bare_lock");
    EXPECT_EQ(bare.GetCurrentLayout(), nullptr);
    EXPECT_TRUE(m_world.log.Contains("bare_lock", cl_Logger::LEVEL_WARNING));
    bare.MouseMoved(0.5f, 0.5f);
    bare.MousePressed(0.5f, 0.5f, 0);
    bare.End();
    EXPECT_FALSE(bare.IsGrabbed());
}

TEST_F(LockPick, ALockOfNoSizeIsLogged)
{
    // Its pick could never be taken: the player could only leave.
    const struct
    {
        const char* what;
        const char* size;
        bool logged;
    } cases[] = {
        {"no width", "height='300'", true},
        {"no height", "width='600'", true},
        {"width 0", "width='0' height='300'", true},
        {"a size", "width='600' height='300'", false},
    };
    // A missing or zero size is logged as an error, where a missing layout is a warning; the last
    // row proves that a proper size logs none.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_world.log.Clear();
        cl_MGLockpick lock;
        TiXmlDocument document;
        // The joined string is a temporary that lives until this statement ends, long enough for
        // Parse to read it.
        document.Parse((std::string("<minigame scene='scenes_lock'><barriers background='easy.png' ") +
                        c.size + "/></minigame>")
                           .c_str());
        lock.LoadFromXml(document.RootElement());
        lock.Start("sizeless_lock");
        EXPECT_EQ(m_world.log.Contains("sizeless_lock", cl_Logger::LEVEL_ERROR), c.logged);
        lock.End();
    }
}
