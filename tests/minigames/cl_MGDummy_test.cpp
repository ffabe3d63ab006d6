/*
 * Drives the placeholder minigame through its element, its keys and its overlays, without drawing
 * anything. A key's word goes to the starting logic's chart, whose script sends it back as a
 * command that the fixture notes in m_fired, so that list shows what a key really set off.
 * Captions, positions and z-orders are read from Ogre's overlay manager instead. The fixture's own
 * minigame needs Load before Start, and End has to take the overlays away, since the next Start
 * makes them again under the same names.
 */
#include "minigames/cl_MGDummy.h"

#include "assets/cl_AssetLogic.h"
#include "common/cl_Command.h"
#include "common/cl_TarqdataLoader.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "minigames/cl_MinigameManager.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"
#include "support/HeadlessOverlays.h"

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Words = std::vector<std::string>;

// A dummy minigame read from its element, with overlays that draw nothing and a starting logic whose chart
// notes every event word of the data it gets.
class DummyMinigameTest : public testing::Test
{
protected:
    // Runs after the members are built, so m_overlays is already up when the overlay manager is
    // asked for.
    DummyMinigameTest() { cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton()); }

    // Builds the minigame and its chart from the same words, so each event listed has a transition
    // that reports it. The ASSERT inside leaves only this function, not the test that called it.
    void Load(const Words& words)
    {
        std::string events, transitions;
        for (const std::string& word : words)
        {
            events += "<event>" + word + "</event>";
            // For "win" the script is sendcmd('test', 'fired', 'win'): 'test' is the name
            // m_receiver listens under, and the word comes back as the command's argument 0.
            transitions += "<transition event='" + word + "'><script>sendcmd('test', 'fired', '" + word +
                           "')</script></transition>";
        }
        TiXmlDocument document;
        document.Parse(("<minigame name='minigames_board' type='dummy'><name>noticeboard</name><events>" +
                        events + "</events></minigame>")
                           .c_str());
        m_dummy.LoadFromXml(document.RootElement());

        // The transitions name no target, so the chart stays in its one state and can answer any
        // number of words, one after the other.
        m_logic = std::make_unique<cl_AssetLogic>(
            StateChartTemplate::LoadFromText(
                "<scxml initialstate='s'><state id='s'>" + transitions + "</state></scxml>", "items_board"),
            "items_board");
        TiXmlDocument logic;
        logic.Parse("<logic/>");
        m_logic->LoadFromXml(*logic.RootElement());
        ASSERT_TRUE(m_world.LoadGameState("<gamestate/>"));
        // The logic gets its game state before it starts, and the minigame gets the logic only
        // once the chart is running and can take events.
        m_logic->BindState(&m_world.gameState);
        m_logic->Start();
        // Only a raw pointer is handed over; m_logic keeps the ownership. It is declared before
        // m_dummy, so the minigame is destroyed first.
        m_dummy.SetStartingLogic(m_logic.get());
    }

    static Ogre::OverlayManager& Overlays() { return Ogre::OverlayManager::getSingleton(); }
    static std::string Caption(const std::string& name)
    {
        return Overlays().getOverlayElement(name)->getCaption().asUTF8();
    }
    // getByName gives null for an overlay that does not exist, so this may be asked only between
    // Start and End. The checks after an End compare the pointer itself.
    static bool OverlayShown(const std::string& name) { return Overlays().getByName(name)->isVisible(); }

    HeadlessOverlays m_overlays;
    AssetWorld m_world;
    Words m_fired;
    // Declared after m_world, whose script it is built with, and after m_fired, which its callback
    // fills.
    FunctionReceiver m_receiver{m_world.script, "test",
                                [this](cl_Command& cmd)
                                {
                                    m_fired.push_back(cmd.m_arguments.GetArg(0)->GetString());
                                    // The word is noted before the stop, so a test still sees it
                                    // although the minigame ends inside this very call.
                                    if (m_stopOnFire)
                                        m_stopOnFire->StopMinigame();
                                    return true;
                                }};
    // When set, the chart's reaction to a word stops the running minigame, as the demo's board does.
    cl_MinigameManager* m_stopOnFire = nullptr;
    std::unique_ptr<cl_AssetLogic> m_logic;
    cl_MGDummy m_dummy;
};

TEST_F(DummyMinigameTest, ShowsItsNameAndEventsUnderTheStartedNameUntilItEnds)
{
    Load({"win", "lose", "cancel"});
    m_dummy.Start("minigames_board");

    EXPECT_EQ(Caption("mg_dummy_overlay_textheader_minigames_board"),
              "Minigame - noticeboard\n WORK IN PROGRESS");
    EXPECT_EQ(Caption("mg_dummy_overlay_text_minigames_board"), "Press one of the following keys:\n"
                                                                "(1) - win\n"
                                                                "(2) - lose\n"
                                                                "(3) - cancel\n"
                                                                "Press TAB to hide this text");
    // The text must hang in the container, not stand loose beside it, to be shown and hidden with
    // the overlay.
    EXPECT_EQ(Overlays().getOverlayElement("mg_dummy_overlay_text_minigames_board")->getParent(),
              Overlays().getOverlayElement("mg_dummy_overlay_container_minigames_board"));
    EXPECT_TRUE(OverlayShown("mg_dummy_overlay_minigames_board"));

    // Tab twice; the main menu coming and going keeps whatever Tab chose.
    const struct
    {
        const char* step;
        bool shown;
    } steps[] = {{"tab", false}, {"hide", false}, {"show", false},
                 {"tab", true},  {"hide", false}, {"show", true}};
    // Two conditions are at work: Tab's choice and the menu's. After the first Tab the text is
    // off, so Hide and Show leave it off; after the second it is on, so Hide takes it away and
    // Show brings it back.
    for (const auto& step : steps)
    {
        const std::string what = step.step;
        if (what == "tab")
            m_dummy.KeyPressed(cl_MGDummy::TAB_KEY);
        else if (what == "hide")
            m_dummy.Hide();
        else
            m_dummy.Show();
        EXPECT_EQ(OverlayShown("mg_dummy_overlay_minigames_board"), step.shown) << what;
    }
    EXPECT_TRUE(m_fired.empty());

    m_dummy.End();
    for (const char* element :
         {"mg_dummy_overlay_container_minigames_board", "mg_dummy_overlay_textheader_minigames_board",
          "mg_dummy_overlay_text_minigames_board"})
        EXPECT_FALSE(Overlays().hasOverlayElement(element)) << element;
    EXPECT_EQ(Overlays().getByName("mg_dummy_overlay_minigames_board"), nullptr);

    // It starts again after its end, with the text shown.
    m_dummy.KeyPressed(cl_MGDummy::TAB_KEY);
    // The Tab before this came between two runs; it must not make the new run begin with its text
    // hidden.
    m_dummy.Start("minigames_board");
    EXPECT_TRUE(OverlayShown("mg_dummy_overlay_minigames_board"));
    m_dummy.End();
}

// The list starts at the screen's left, where the party's portraits stand: the player must read it over
// them and over the in-game texts, and still see the pointer and the markers on top.
TEST_F(DummyMinigameTest, ItsTextLiesOverTheInGameMenuAndUnderThePointer)
{
    cl_IngameMenu menu;
    menu.CreateOverlays();
    Load({"win"});
    m_dummy.Start("minigames_board");
    // Read while the minigame runs, as its overlay exists only then. The comparisons are strict,
    // because equal z-orders would not settle which overlay lies on top.
    const unsigned short dummy = Overlays().getByName("mg_dummy_overlay_minigames_board")->getZOrder();
    for (const char* below : {"_ingamemenu_bg", "_ingamemenu", "_ol_pillarbox"})
        EXPECT_GT(dummy, Overlays().getByName(below)->getZOrder()) << below;
    for (const char* above : {"_ol_hotspots", "_ol_mousetag", "_ol_mouse"})
        EXPECT_LT(dummy, Overlays().getByName(above)->getZOrder()) << above;
    m_dummy.End();
    menu.DestroyOverlays();
}

// On a screen of another aspect than the picture's the in-game menu puts bars round it: the texts stand in
// the picture, not in a bar.
TEST_F(DummyMinigameTest, ItsTextStandsInThePictureBesideItsBars)
{
    cl_GUISystem gui{m_world.script};
    cl_IngameMenu& menu = gui.GetIngameMenu();
    menu.CreateOverlays();
    Load({"win"});
    const struct
    {
        const char* what;
        float pictureAspect; // on the 4:3 screen
        float side;
        float top;
    } cases[] = {
        {"no bars", 4.0f / 3.0f, 0.0f, 0.0f},
        {"bars at the sides of a square picture", 1.0f, 0.125f, 0.0f},
        {"bars above and below a 16:9 picture", 16.0f / 9.0f, 0.0f, 0.125f},
    };
    // The screen is 4/3 wide to 1 high. A square picture fills 1 / (4/3) = 0.75 of the width and
    // leaves 0.125 on each side; a 16:9 picture fills (4/3) / (16/9) = 0.75 of the height and
    // leaves 0.125 above and below.
    for (const auto& c : cases)
    {
        // The bars change between two runs, so each Start has to work out its positions afresh.
        menu.SetPillarbox(c.pictureAspect, c.pictureAspect);
        m_dummy.Start("minigames_board");
        const Ogre::OverlayElement* list =
            Overlays().getOverlayElement("mg_dummy_overlay_text_minigames_board");
        const Ogre::OverlayElement* header =
            Overlays().getOverlayElement("mg_dummy_overlay_textheader_minigames_board");
        // The margins of 0.01 and 0.1 are added to the bar unscaled: the list stands at 0.135, 0.1
        // in the square picture and at 0.01, 0.225 in the 16:9 one. The header keeps 0.5 because
        // the bars are alike on both sides.
        EXPECT_NEAR(list->getLeft(), c.side + 0.01f, 1e-4f) << c.what;
        EXPECT_NEAR(list->getTop(), c.top + 0.1f, 1e-4f) << c.what;
        EXPECT_NEAR(header->getLeft(), 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(header->getTop(), c.top, 1e-4f) << c.what;
        m_dummy.End();
    }
    menu.DestroyOverlays();
}

TEST_F(DummyMinigameTest, NumberKeysFireTheirEventsAndAnEleventhHasNone)
{
    Words words;
    for (int event = 1; event <= 11; ++event)
        words.push_back("e" + std::to_string(event));
    Load(words);
    // Ten digits serve ten events. The eleventh finds neither a key nor a label, and each of the
    // two lookups warns once.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 2u);
    EXPECT_TRUE(m_world.log.Contains("Max events for dummy-minigame reachd!", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_world.log.Contains("cl_MGDummy::GetKeycodeForIndex"));
    EXPECT_TRUE(m_world.log.Contains("cl_MGDummy::GetStringForIndex"));
    ASSERT_EQ(m_dummy.GetEvents().size(), 11u);
    EXPECT_EQ(m_dummy.GetEvents()[10].keyCode, 0);
    // The label is one NUL character, not an empty string, so comparing with "" would fail.
    EXPECT_EQ(m_dummy.GetEvents()[10].label, std::string(1, '\0'));
    const std::string list = m_dummy.ListText();
    // The NUL is joined in as a std::string; inside a plain literal it would end the searched text
    // early.
    EXPECT_NE(list.find("(9) - e9\n(0) - e10\n(" + std::string(1, '\0') + ") - e11\nPress TAB"),
              std::string::npos);

    m_dummy.Start("minigames_board");
    const struct
    {
        int key; // OIS
        Words fired;
    } keys[] = {
        {2, {"e1"}}, {3, {"e2"}}, {10, {"e9"}}, {11, {"e10"}}, {12, {}}, {0, {}}, {cl_MGDummy::TAB_KEY, {}},
    };
    // Codes 2 to 11 are the digits 1 to 9 and then 0, so 10 gives e9 and 11 gives e10. Code 0 is
    // what the eleventh event holds for want of a key, and it must not fire e11.
    for (const auto& key : keys)
    {
        m_fired.clear();
        m_dummy.KeyPressed(key.key);
        EXPECT_EQ(m_fired, key.fired) << key.key;
    }
    m_dummy.End();
}
TEST_F(DummyMinigameTest, TheDataMakesItOnceAndItsChartMayEndItFromTheKey)
{
    const char* const MINIGAMES =
        "<tarqdata><minigame name='minigames_board' type='dummy'><name>noticeboard</name>"
        "<events><event>win</event><event>lose</event></events></minigame></tarqdata>";
    cl_TarqdataLoader loader;
    cl_MinigameManager minigames;
    // Read twice, as a chapter read anew is: the events are listed once.
    loader.ParseTdf("GAMEDATA", MINIGAMES, "minigames.tdf", false);
    loader.ParseTdf("GAMEDATA", MINIGAMES, "minigames.tdf", false);
    // The cast gives null both for a minigame not found and for one of another type, so the
    // assertion after it covers both.
    auto* dummy = dynamic_cast<cl_MGDummy*>(minigames.FindMinigame("minigames_board"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->ListText(),
              "Press one of the following keys:\n(1) - win\n(2) - lose\nPress TAB to hide this text");

    // Needed here for the chart in m_logic; the minigame that runs is the manager's own, not
    // m_dummy.
    Load({"win", "lose"});
    minigames.StartMinigame("minigames_board", m_logic.get());
    ASSERT_EQ(minigames.GetCurrentMinigame(), dummy);
    EXPECT_TRUE(Overlays().getByName("mg_dummy_overlay_minigames_board")->isVisible());
    m_stopOnFire = &minigames;
    // Key 3 is the second event. The chart, its command and StopMinigame all run inside this call,
    // with no update between, so the overlays are gone before KeyPressed returns.
    dummy->KeyPressed(3);
    EXPECT_EQ(m_fired, Words{"lose"});
    EXPECT_FALSE(minigames.IsMinigameActive());
    EXPECT_EQ(Overlays().getByName("mg_dummy_overlay_minigames_board"), nullptr);
}
} // namespace
