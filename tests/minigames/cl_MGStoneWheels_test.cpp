/*
 * Plays a lock of symbol wheels inside a loaded scene: clicks on objects turn the wheels, and a
 * check button plays an animation and then compares the wheels with the lock's combinations. Three
 * things have to agree throughout, and most tests compare them: the symbol a wheel counts, the
 * angle of its scene node, and the symbol and degree stored in the Lua table
 * _globals.mg_stonewheels when the lock ends. Time passes only through Frames, so a test clicks,
 * runs enough frames and then looks. Several tests stop the lock, reload the scene or clear the
 * Lua table between two starts, to show which of the three sources wins.
 */
#include "minigames/cl_MGStoneWheels.h"

#include "common/cl_Logger.h"
#include "graphics/characters/cl_PatchItem.h"
#include "graphics/scene/cl_Scene.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"
#include "support/ArgumentText.h"
#include "support/LogCapture.h"
#include "support/MinigameEvents.h"
#include "support/SceneWorld.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A lock of two wheels, "a" (7 2 9, starting at 2) and "b" (1 2 3 4 5, starting at 3), over a scene whose
// check button "ao_mg_check_button" plays "in" on the hidden patch "button" for a second.
class StoneWheels : public testing::Test
{
protected:
    StoneWheels()
    {
        // The order matters: the texture is there before the scene that uses it, and the scene
        // brings the patch "button" that the check button's animation plays on.
        world.items.Init(&world.SceneManager());
        world.textures.AddTexture("button.png", 64, 32);
        world.LoadScene(R"(<scene assetref="scenes_gate">
            <backdrop name="default" width="800" height="600" cam="cam">
                <animatedpatch id="button" src="button.png" width="32" height="32" duration="1"
                    visible="false" loop="none"><framelayout count="2" framesPerLine="2"/></animatedpatch>
                <scenepatch id="gate_help" src="button.png" width="20" height="20"/></backdrop>
            <osmdata><helpers><helper name="wheel_a"/><helper name="wheel_b"/></helpers></osmdata></scene>)");
        TiXmlDocument definition;
        definition.Parse(R"(<patchitem assetref="ao_mg_check_button"><animations>
            <animation name="in" patch="button" start="0" end="1"/></animations></patchitem>)");
        world.items.ParseElement(definition.RootElement(), "CHAPTERDATA", false);
        world.items.LoadItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM);
        // The lock keeps its wheels in a table inside _globals, which must itself exist before a
        // lock ends and stores them.
        world.assets.script.ExecuteString("_globals = {}");
    }

    static std::string Xml(const std::string& codes)
    {
        // The double quotes are part of the wheel ids. An id is used as the index into
        // mg_stonewheels, where the quoted text is a Lua string, so the value can be read back as
        // mg_stonewheels.a. Tests also replace pieces of this text by exact match, so its spacing
        // and quoting must stay as they are.
        return "<minigame name='mg' type='stonewheel' wheelRotSpeed='2' turnsound='grind' "
               "buttonsound='click' "
               "backdrop='default' shot='gate' co_check='cm_check'>"
               "<help><patch>gate_help</patch><condition>return help_allowed</condition></help>"
               "<wheel id='\"a\"' nodename='wheel_a' co_turn_left='cm_a_back' co_turn_right='cm_a_forth' "
               "startsymbol='2'><symbols>7 2 9</symbols></wheel>"
               "<wheel id='\"b\"' nodename='wheel_b' co_turn_left='cm_b_back' co_turn_right='cm_b_forth' "
               "startsymbol='3'><symbols>1 2 3 4 5</symbols></wheel>"
               "<events><right>opened</right><wrong>stuck</wrong></events><codes>" +
               codes + "</codes></minigame>";
    }
    // The lock is handed over to the events helper, and the reference returned stays usable after
    // the minigame stops, as tests read its wheels then.
    cl_MGStoneWheels& Run(const std::string& xml)
    {
        auto lock = std::make_unique<cl_MGStoneWheels>();
        TiXmlDocument document;
        document.Parse(xml.c_str());
        lock->LoadFromXml(document.RootElement());
        return events.Run(std::move(lock));
    }
    void Frames(int count, float dt = 0.05f) { world.assets.Frames(count, dt); }
    // Clicks the object and lets the turn end.
    void Click(cl_MGStoneWheels& lock, const std::string& object)
    {
        lock.ClickObject(object);
        // At two steps a second a turn takes 0.5 s, which is ten frames of 0.05 s. The eleventh
        // makes up for rounding.
        Frames(11);
    }
    int Symbol(const cl_MGStoneWheels& lock, size_t wheel) const
    {
        // This is the value written on the wheel, not its position: wheel 0 at its start gives 2,
        // although 2 is the second of its symbols.
        return lock.GetWheels()[wheel]->currentSymbol;
    }

    // The GUI and the events are built from parts of the world, so the world must be declared
    // first.
    SceneWorld world;
    cl_GUISystem gui{world.assets.script};
    // The words "opened" and "stuck" are listened for as well, so that a test can show that they
    // are never fired.
    MinigameEvents events{world.assets, {"open", "other", "opened", "stuck", "exit"}};
};
} // namespace

TEST_F(StoneWheels, BackAndForthStepThroughTheSymbolValuesAndWrap)
{
    cl_MGStoneWheels& lock = Run(Xml(""));
    const struct
    {
        const char* object;
        int symbol;
    } cases[] = {
        {"cm_a_back", 7}, {"cm_a_forth", 2}, {"cm_a_forth", 9}, {"cm_a_forth", 7}, {"cm_a_back", 9},
    };
    for (const auto& c : cases)
    {
        Click(lock, c.object);
        EXPECT_EQ(Symbol(lock, 0), c.symbol) << c.object;
    }
    EXPECT_EQ(Symbol(lock, 1), 3);
    // 9 is one step forth from the start symbol 2: -120 degrees about the wheel's own axis.
    EXPECT_NEAR(lock.GetWheels()[0]->ring.GetNode()->getOrientation().getYaw().valueDegrees(), -120.0f,
                0.01f);
}

TEST_F(StoneWheels, OnlyTheFirstMatchingCombinationIsAskedAfterTheCheckAnimation)
{
    const struct
    {
        const char* name;
        const char* codes;
        std::vector<std::string> heard;
    } cases[] = {
        {"a requirement unmet passes to one without requirements",
         "<combination event='open'><wheel id='\"a\"'>2</wheel><wheel id='\"b\"'>4</wheel></combination>"
         "<combination event='other' condition='return true'/>",
         {"other"}},
        {"the first match decides even with a false condition",
         "<combination event='open' condition='return false'><wheel id='\"a\"'>2</wheel></combination>"
         "<combination event='other' condition='return true'/>",
         {}},
        {"a number before false counts as false",
         "<combination event='open' condition='return 1, false'/>",
         {}},
        {"a number alone is not true", "<combination event='open' condition='return 1'/>", {}},
        {"all requirements met",
         "<combination event='open' condition='return true'><wheel id='\"a\"'>2</wheel>"
         "<wheel id='\"b\"'>3</wheel></combination>",
         {"open"}},
        {"a wheel id no wheel has never matches",
         "<combination event='open' condition='return true'><wheel id='\"c\"'>0</wheel></combination>",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The words heard are kept in this Lua table, so each case has to begin with an empty one.
        world.assets.script.ExecuteString("heard_words = {}");
        cl_MGStoneWheels& lock = Run(Xml(c.codes));
        lock.ClickObject("cm_check");
        EXPECT_TRUE(events.Heard().empty()) << "not before the button's animation ends";
        // Thirty frames are 1.5 s, enough for the button's animation of one second.
        Frames(30);
        EXPECT_EQ(events.Heard(), c.heard);
        events.minigames.StopMinigame();
        // The stop has stored the wheels. Without this the next case would start from stored
        // symbols instead of those in its data.
        world.assets.script.ExecuteString("_globals = {}");
    }
}

TEST_F(StoneWheels, NeitherEscapeNorTheMarginLeavesWhileAWheelTurns)
{
    cl_MGStoneWheels& lock = Run(Xml(""));
    lock.ClickObject("cm_b_forth");
    // Wheel b is turning, yet everything below is refused, wheel a included: one turning wheel
    // holds the whole lock.
    EXPECT_TRUE(lock.IsTurning());
    lock.KeyPressed(cl_MGStoneWheels::KEY_ESCAPE);
    lock.MouseReleased(0.02f, 0.5f, 0);
    lock.ClickObject("cm_a_back");
    EXPECT_TRUE(events.Heard().empty());
    EXPECT_EQ(Symbol(lock, 0), 2) << "clicks wait for the turn";
    Frames(11);
    EXPECT_FALSE(lock.IsTurning());
    lock.KeyPressed(cl_MGStoneWheels::KEY_ESCAPE);
    lock.MouseReleased(0.02f, 0.5f, 0);
    // Two events and no more: the key and the click made during the turn were dropped, not kept
    // for later.
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"exit", "exit"}));
}

TEST_F(StoneWheels, AStoredSymbolWinsOverTheStartSymbolAndTheRightAndWrongEventsAreNeverFired)
{
    cl_MGStoneWheels& lock = Run(Xml("<combination condition='return false'/>"));
    // At the first start mg_stonewheels doesn't exist yet, and indexing it would make Lua report
    // this error.
    EXPECT_FALSE(world.assets.log.Contains("attempt to index")) << "a first start reads no table";
    EXPECT_EQ(lock.GetRightEvent(), "opened");
    EXPECT_EQ(lock.GetWrongEvent(), "stuck");
    Click(lock, "cm_a_forth");
    lock.ClickObject("cm_check");
    Frames(30);
    events.minigames.StopMinigame();
    // The wheels are written to Lua when the game stops. The degree is counted from the start
    // symbol in the data, so it gives the node's angle and not the last step.
    EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.symbol"), "int 9");
    // One step forth from the start symbol.
    EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.degree"), "int -120");
    EXPECT_TRUE(events.Heard().empty());
    events.minigames.StartMinigame("mg", nullptr);
    EXPECT_EQ(Symbol(lock, 0), 9);
    // The stored symbol replaces the start symbol in the lock object too, which matters when a
    // later start finds nothing stored.
    EXPECT_EQ(lock.GetWheels()[0]->startSymbol, 9);
    EXPECT_EQ(Symbol(lock, 1), 3);
}

TEST_F(StoneWheels, AnEndDuringATurnOrACheckLeavesNoWaitAndNoCallBack)
{
    {
        cl_MGStoneWheels& lock = Run(Xml("<combination event='open' condition='return true'/>"));
        lock.ClickObject("cm_check");
        // A running check doesn't hold the wheels, so the animation and a turn are under way
        // together when the game is stopped.
        lock.ClickObject("cm_a_forth");
        Frames(2);
        EXPECT_TRUE(gui.GetIngameMenu().m_pointerFlags.wait);
        events.minigames.StopMinigame();
        // The turn was a fifth done after 0.1 s, but the symbol it was heading for is the one
        // stored.
        EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.symbol"), "int 9");
        Frames(30);
        EXPECT_TRUE(events.Heard().empty()) << "the check stopped at the end checks nothing";
        EXPECT_FALSE(world.items.GetPatchItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM)->IsWaitedFor());
    }
    EXPECT_FALSE(gui.GetIngameMenu().m_pointerFlags.wait) << "ended in mid-turn";
    // A lock deleted while its check plays leaves the button without a waiting party.
    auto lock = std::make_unique<cl_MGStoneWheels>();
    TiXmlDocument document;
    document.Parse(Xml("").c_str());
    lock->LoadFromXml(document.RootElement());
    // This lock is started directly and not through the manager, so the test owns it and can
    // delete it without an End.
    lock->Start("mg");
    lock->ClickObject("cm_check");
    EXPECT_TRUE(world.items.GetPatchItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM)->IsWaitedFor());
    lock.reset();
    EXPECT_FALSE(world.items.GetPatchItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM)->IsWaitedFor());
}

TEST_F(StoneWheels, ASecondCheckDuringTheButtonsAnimationChecksAtOnceAndAgainAtItsEnd)
{
    cl_MGStoneWheels& lock = Run(Xml("<combination event='open' condition='return true'/>"));
    lock.ClickObject("cm_check");
    Frames(2);
    lock.ClickObject("cm_check");
    // The second click starts the animation again, and cutting the first run short counts as its
    // end, so a check follows without a frame passing. The second run then ends in the normal way
    // and checks once more.
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"open"})) << "the cut animation reports at once";
    Frames(30);
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"open", "open"}));
}

TEST_F(StoneWheels, AWheelSpeedNotAboveZeroIsLoggedAndTheWheelsTurnAtTheDefaultSpeed)
{
    for (const char* speed : {"0", "-2"})
    {
        SCOPED_TRACE(speed);
        world.assets.log.Clear();
        std::string xml = Xml("");
        const std::string given = "wheelRotSpeed='2'";
        xml.replace(xml.find(given), given.size(), std::string("wheelRotSpeed='") + speed + "'");
        cl_MGStoneWheels& lock = Run(xml);
        EXPECT_TRUE(world.assets.log.Contains("wheelRotSpeed", cl_Logger::LEVEL_WARNING));
        lock.ClickObject("cm_a_back");
        // That is 1.05 s. At the default speed the turn is over after 1 s, so it has just ended.
        Frames(21); // one step a second
        EXPECT_FALSE(lock.IsTurning()) << "a wheel that never stops would hold every click and Escape";
        lock.KeyPressed(cl_MGStoneWheels::KEY_ESCAPE);
        EXPECT_EQ(events.Heard(), std::vector<std::string>{"exit"});
        events.minigames.StopMinigame();
        // Both tables are emptied, so the second speed starts with no words heard and no stored
        // wheels.
        world.assets.script.ExecuteString("heard_words = {} _globals = {}");
    }
}

TEST_F(StoneWheels, AWheelEndedInMidTurnStandsOnItsSymbolAtTheNextStart)
{
    cl_MGStoneWheels& lock = Run(Xml(""));
    lock.ClickObject("cm_a_forth");
    Frames(2);
    events.minigames.StopMinigame();
    // The scene isn't reloaded in this test, so the node stays the same one through the stop and
    // the next start.
    const Ogre::SceneNode& node = *lock.GetWheels()[0]->ring.GetNode();
    // 9 is one step forth from the start symbol 2: -120 degrees.
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), -120.0f, 0.01f);
    events.minigames.StartMinigame("mg", nullptr);
    Click(lock, "cm_a_back");
    EXPECT_EQ(Symbol(lock, 0), 2);
    // Had the node stayed at its angle in mid-turn, this step back would end somewhere other than
    // 0, although the symbol would be right.
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f);
}

TEST_F(StoneWheels, WithoutItsCheckButtonTheLockChecksAtOnce)
{
    cl_MGStoneWheels& lock = Run(Xml("<combination event='open' condition='return true'/>"));
    // The button's item is unloaded while the lock runs, so the lock has to look it up at the
    // click and cope with null.
    world.items.UnloadGroup("CHAPTERDATA");
    ASSERT_EQ(world.items.GetPatchItem(cl_MGStoneWheels::CHECK_BUTTON_ITEM), nullptr);
    lock.ClickObject("cm_check");
    EXPECT_TRUE(world.assets.log.Contains(cl_MGStoneWheels::CHECK_BUTTON_ITEM, cl_Logger::LEVEL_ERROR));
    // No frame is run before this, so the check must have happened within the click itself.
    EXPECT_EQ(events.Heard(), std::vector<std::string>{"open"})
        << "as when the button's animation cannot play";
}

// The node may stand at 0 or already at -120 degrees when the lock starts. Both must end at -120,
// so the start has to set the angle outright: adding the stored turn would give -240 in the second
// case.
TEST_F(StoneWheels, AWheelOfASceneBuiltAnewShowsItsStoredSymbol)
{
    const struct
    {
        const char* what;
        const char* afterLoad; // Lua run once the scene is built again
    } cases[] = {
        {"the node stands as its file made it", ""},
        {"the scene's script turned it as it was left",
         "sendcmd('scenemanager', 'RotateSceneNode', 'wheel_a', 0, _globals.mg_stonewheels.a.degree, 0, "
         "true)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.assets.script.ExecuteString("_globals = {}");
        // Each case begins with nodes as the scene's data makes them, whatever the case before did
        // to them.
        world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
        cl_MGStoneWheels& lock = Run(Xml(""));
        Click(lock, "cm_a_forth");
        events.minigames.StopMinigame();
        // Leaving the room and coming back (or loading a game) builds the wheels' nodes anew.
        world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
        // This has to come after the reload, because it turns the new node, and before the start,
        // which reads the result.
        world.assets.script.ExecuteString(c.afterLoad);
        events.minigames.StartMinigame("mg", nullptr);
        // The node is looked up by name again, since the reload destroyed the earlier one.
        const Ogre::SceneNode& node = *world.Scene().GetSceneNode("wheel_a");
        EXPECT_EQ(Symbol(lock, 0), 9);
        // 9 is one step forth from the data's start symbol 2: -120 degrees.
        EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), -120.0f, 0.01f);
        Click(lock, "cm_a_back");
        EXPECT_EQ(Symbol(lock, 0), 2);
        EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f)
            << "the wheel shows the symbol it counts";
        events.minigames.StopMinigame();
    }
}

TEST_F(StoneWheels, WithoutStoredWheelsANewGameStartsThemOnTheSymbolsTheirRoomShows)
{
    cl_MGStoneWheels& lock = Run(Xml(""));
    Click(lock, "cm_a_forth");
    events.minigames.StopMinigame();
    // A second visit starts from the stored 9.
    events.minigames.StartMinigame("mg", nullptr);
    // From here the lock object itself holds 9 as its start symbol, taken from the stored value.
    // The start below must go back to the 2 of the data and not to this leftover.
    ASSERT_EQ(Symbol(lock, 0), 9);
    events.minigames.StopMinigame();
    // A new game (or a game saved before the lock was touched): nothing stored, the room as its file has it.
    world.assets.script.ExecuteString("_globals = {}");
    // The node is back at 0 degrees, which shows 2. Counting from 9 would put the symbol and the
    // angle one step apart for the rest of the game.
    world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
    events.minigames.StartMinigame("mg", nullptr);
    EXPECT_EQ(Symbol(lock, 0), 2) << "the wheel counts the symbol it shows";
    Click(lock, "cm_a_forth");
    EXPECT_EQ(Symbol(lock, 0), 9);
    EXPECT_NEAR(world.Scene().GetSceneNode("wheel_a")->getOrientation().getYaw().valueDegrees(), -120.0f,
                0.01f);
}

TEST_F(StoneWheels, AStartSymbolTheWheelDoesNotCarryIsPassedOverSoTheWheelStillTurns)
{
    const struct
    {
        const char* name;
        const char* startSymbol;
        const char* stored;
        const char* warning;
        int symbol;
    } cases[] = {
        {"the data's start symbol", "startsymbol='8'", "", "start symbol 8", 1},
        {"a start symbol left out", "", "", "start symbol 0", 1},
        {"a stored symbol", "startsymbol='3'", "_globals.mg_stonewheels = { b = { symbol = 8 } }",
         "stored symbol 8", 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.assets.log.Clear();
        // The stored value must be in place before Run, because the start reads it.
        world.assets.script.ExecuteString(c.stored);
        std::string xml = Xml("");
        const std::string given = "startsymbol='3'";
        xml.replace(xml.find(given), given.size(), c.startSymbol);
        cl_MGStoneWheels& lock = Run(xml);
        EXPECT_TRUE(world.assets.log.Contains(c.warning, cl_Logger::LEVEL_WARNING));
        EXPECT_EQ(Symbol(lock, 1), c.symbol);
        Click(lock, "cm_b_forth");
        // Wheel b carries 1 to 5 in order, so one step forth adds one to the value: 1 becomes 2,
        // and 3 becomes 4.
        EXPECT_EQ(Symbol(lock, 1), c.symbol + 1)
            << "a wheel stuck on a symbol it lacks could never be solved";
        events.minigames.StopMinigame();
        world.assets.script.ExecuteString("_globals = {}");
    }
}

TEST_F(StoneWheels, AWheelGoesOnOnTheNodeOfItsSceneLoadedAgainUnderTheRun)
{
    cl_MGStoneWheels& lock = Run(Xml(""));
    lock.ClickObject("cm_a_forth"); // to 9, half of the turn before the load
    // Five frames are 0.25 s, half of the 0.5 s that the turn takes.
    Frames(5);
    // As a change of the quality setting does: the location's nodes are made anew from its file.
    world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
    // One frame is enough: the lock finds the new node and sets it on the target symbol at once,
    // without playing the rest of the turn.
    Frames(1);
    const Ogre::SceneNode& node = *world.Scene().GetSceneNode("wheel_a");
    EXPECT_FALSE(lock.IsTurning()) << "the turn ends on its symbol";
    EXPECT_EQ(Symbol(lock, 0), 9);
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), -120.0f, 0.01f);
    Click(lock, "cm_a_back");
    EXPECT_EQ(Symbol(lock, 0), 2);
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f);
    // This step goes from 2 back to 7, to the other side of the start symbol, so the stored degree
    // is positive.
    Click(lock, "cm_a_back");
    events.minigames.StopMinigame();
    EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.symbol"), "int 7");
    EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.degree"), "int 120");
}

TEST(StoneWheelsData, ARequirementNoWheelCanMeetIsLogged)
{
    // A typo in a code keeps the lock shut for good, which the player cannot tell from a wrong code.
    const struct
    {
        const char* name;
        const char* requirement;
        const char* warning; // null: none
    } cases[] = {
        {"a wheel the lock has not", "<wheel id='\"c\"'>2</wheel>", "wheel \"c\""},
        {"a wheel quoted otherwise", "<wheel id=\"'a'\">2</wheel>", "wheel 'a'"},
        {"a symbol its wheel lacks", "<wheel id='\"a\"'>8</wheel>", "required symbol 8"},
        {"a symbol its wheel carries", "<wheel id='\"a\"'>9</wheel>", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string xml =
            std::string("<minigame name='mg' type='stonewheel' wheelRotSpeed='2'>"
                        "<wheel id='\"a\"' startsymbol='2'><symbols>7 2 9</symbols></wheel>"
                        "<codes><combination event='open'>") +
            c.requirement + "</combination></codes></minigame>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        cl_MGStoneWheels lock;
        // Reading the data is enough to get the warning: there is no scene, and the lock is never
        // started.
        lock.LoadFromXml(document.RootElement());
        if (c.warning)
            EXPECT_TRUE(log.Contains(c.warning, cl_Logger::LEVEL_WARNING));
        else
            EXPECT_EQ(log.Count(cl_Logger::LEVEL_WARNING), 0u);
    }
}

TEST_F(StoneWheels, AWheelWithoutAnIdIsLoggedOnceAndTheOtherWheelsAreStillKept)
{
    std::string xml = Xml("");
    // The trailing space belongs to the text that is cut, so wheel b is left with its other
    // attributes only.
    const std::string id = "id='\"b\"' ";
    xml.erase(xml.find(id), id.size());
    world.assets.log.Clear();
    cl_MGStoneWheels& lock = Run(xml);
    Click(lock, "cm_a_back");
    events.minigames.StopMinigame();
    // Two full runs would repeat a message given at the start or at the storing, while the one
    // from the load is given once.
    events.minigames.StartMinigame("mg", nullptr);
    events.minigames.StopMinigame();
    EXPECT_EQ(world.assets.log.CountContaining("The minigame 'mg': its wheel on the node 'wheel_b' has no "
                                               "id, so _globals.mg_stonewheels keeps no symbol for it.",
                                               cl_Logger::LEVEL_ERROR),
              1u)
        << "told once, at the load";
    EXPECT_FALSE(world.assets.log.Contains("mg_stonewheels[]")) << "no Lua is made of the empty id";
    // Wheel a is written although its neighbour can't be: one step back from 2 is 7.
    EXPECT_EQ(ReturnedText("return _globals.mg_stonewheels.a.symbol"), "int 7");
}
