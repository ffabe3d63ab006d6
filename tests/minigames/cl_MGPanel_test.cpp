#include "minigames/cl_MGPanel.h"

#include "common/cl_Logger.h"
#include "graphics/scene/cl_Scene.h"
#include "support/ArgumentText.h"
#include "support/LogCapture.h"
#include "support/MinigameEvents.h"
#include "support/RecycledNodes.h"
#include "support/SceneWorld.h"

#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A panel of three circles over a scene with a backdrop: the first peg is a patch item whose colour
// animations play the hidden patch "peg1" for a second; the others' animations name no patch and end at
// once. The circles' right symbols are 1, 1, 2 on rings (1 2 3); each peg step appends the peg's id to
// `steps`.
class Panel : public testing::Test
{
protected:
    Panel()
    {
        world.items.Init(&world.SceneManager());
        world.textures.AddTexture("peg.png", 64, 32);
        world.LoadScene(R"(<scene assetref="scenes_panel">
            <backdrop name="default" width="800" height="600" cam="cam">
                <animatedpatch id="peg1" src="peg.png" width="32" height="32" duration="1" visible="false"
                    loop="none"><framelayout count="2" framesPerLine="2"/></animatedpatch></backdrop>
            <osmdata><helpers><helper name="circle1"/><helper name="circle2"/><helper name="circle3"/>
                <helper name="button"/></helpers></osmdata></scene>)");
        for (const char* peg : {"items_peg1", "items_peg2", "items_peg3"})
        {
            const std::string patch = std::string(peg) == "items_peg1" ? "peg1" : "none";
            std::string animations;
            for (const char* name : {"g_to_r", "r_to_y", "y_to_g"})
                animations +=
                    std::string("<animation name='") + name + "' patch='" + patch + "' start='0' end='1'/>";
            TiXmlDocument definition;
            definition.Parse(("<patchitem assetref='" + std::string(peg) + "'><animations>" + animations +
                              "</animations></patchitem>")
                                 .c_str());
            world.items.ParseElement(definition.RootElement(), "CHAPTERDATA", false);
            world.items.LoadItem(peg);
        }
        world.assets.script.ExecuteString("_globals = {}");
    }

    static std::string Xml(int pegs = 3)
    {
        std::string xml =
            "<minigame name='mg' type='panel' backdrop='default' shot='panel' clickobject='cm_button' "
            "buttonnode='button' turnsound='turn' buttonsound='press'>";
        const int right[] = {1, 1, 2};
        for (int i = 1; i <= 3; ++i)
            xml += "<circle id='" + std::to_string(i) + "' rightsymbol='" + std::to_string(right[i - 1]) +
                   "' node='circle" + std::to_string(i) + "' clickobject='cm_circle" + std::to_string(i) +
                   "'><symbols>1 2 3</symbols><scripts><rotateCW>cw = (cw or 0) + 1</rotateCW>"
                   "<rotateCCW>ccw = (ccw or 0) + 1</rotateCCW></scripts></circle>";
        xml += "<scoreboard sound='peg'>";
        for (int i = 1; i <= pegs; ++i)
            xml += "<item id='p" + std::to_string(i) + "' patchitemid='items_peg" + std::to_string(i) +
                   "'><scripts><rotateCCW>steps = (steps or '') .. 'p" + std::to_string(i) +
                   " '</rotateCCW></scripts></item>";
        return xml + "</scoreboard></minigame>";
    }
    cl_MGPanel& Run(const std::string& xml = Xml())
    {
        auto panel = std::make_unique<cl_MGPanel>();
        TiXmlDocument document;
        document.Parse(xml.c_str());
        panel->LoadFromXml(document.RootElement());
        return events.Run(std::move(panel));
    }
    void Frames(int count, float dt = 0.05f) { world.assets.Frames(count, dt); }
    std::string Lua(const std::string& expression) { return ReturnedText("return " + expression); }
    size_t SoundsPlayed(const std::string& id) const
    {
        size_t count = 0;
        for (const auto& line : world.assets.log.Lines())
            count += line.text.find("Sound Definition '" + id + "' not found.") != std::string::npos;
        return count;
    }
    // Sets the circles to the indices (clicks on the right button) and lets the turns end.
    void Show(cl_MGPanel& panel, const std::vector<int>& indices)
    {
        for (size_t i = 0; i < indices.size(); ++i)
            for (int k = panel.GetCircles()[i]->currentIndex; k != indices[i]; k = (k + 1) % 3)
            {
                panel.TurnCircle(i, 1);
                Frames(21);
            }
    }
    void Press(cl_MGPanel& panel)
    {
        panel.ClickObject("cm_button", 0);
        Frames(31);
    }

    SceneWorld world;
    MinigameEvents events{world.assets, {"win", "wrong", "exit"}};
};
} // namespace

TEST(MGPanel, ScoresGreensThenYellowsThenRedsOnePerCircle)
{
    const struct
    {
        std::vector<int> shown;
        std::vector<int> right;
        std::vector<int> results;
    } cases[] = {
        {{1, 2, 1}, {1, 1, 2}, {2, 1, 1}}, {{2, 2, 2}, {1, 1, 2}, {2, 0, 0}},
        {{1, 1, 2}, {1, 1, 2}, {2, 2, 2}}, {{2, 1, 1}, {1, 1, 2}, {2, 1, 1}},
        {{3, 3, 3}, {1, 1, 2}, {0, 0, 0}}, {{}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cl_MGPanel::Score(c.shown, c.right), c.results);
}

TEST(MGPanel, AScoreboardMissingOrShortOfPegsIsLogged)
{
    // Without pegs the player would see no result of a press, and nothing would say why.
    const struct
    {
        const char* name;
        const char* scoreboard;
        bool logged;
    } cases[] = {
        {"no scoreboard", "", true},
        {"one peg for two circles", "<scoreboard sound='s'><item id='p1' patchitemid='peg1'/></scoreboard>",
         true},
        {"a peg for each circle",
         "<scoreboard sound='s'><item id='p1' patchitemid='peg1'/><item id='p2' patchitemid='peg2'/>"
         "</scoreboard>",
         false},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        TiXmlDocument document;
        document.Parse((std::string("<minigame name='mg' type='panel'>"
                                    "<circle id='1'><symbols>1 2</symbols></circle>"
                                    "<circle id='2'><symbols>1 2</symbols></circle>") +
                        c.scoreboard + "</minigame>")
                           .c_str());
        cl_MGPanel panel;
        panel.LoadFromXml(document.RootElement());
        EXPECT_EQ(log.Contains("pegs for 2 circles", cl_Logger::LEVEL_WARNING), c.logged) << c.name;
    }
}

TEST(MGPanel, TheButtonSinksTwoUnitsHalfwayThroughItsPressAndComesBack)
{
    const struct
    {
        float timer;
        float depth;
    } cases[] = {{1.5f, 0.0f}, {1.125f, 1.0f}, {0.75f, 2.0f}, {0.375f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(cl_MGPanel::ButtonDepth(c.timer), c.depth, 1e-5f) << c.timer;
}

TEST_F(Panel, ATurnWrapsTheIndexAndYawsTheCircleOneSymbolInItsDirection)
{
    cl_MGPanel& panel = Run();
    const Ogre::SceneNode& node = *panel.GetCircles()[0]->ring.GetNode();
    const struct
    {
        int button;
        int index;
        float degrees; // yaw after the turn
        const char* counter;
    } cases[] = {
        {0, 2, 120.0f, "ccw"}, // left on index 0: back to the last symbol, +120 degrees
        {1, 0, 0.0f, "cw"},    // right on the last: round to the first
        {1, 1, -120.0f, "cw"},
    };
    for (const auto& c : cases)
    {
        panel.ClickObject("cm_circle1", c.button);
        EXPECT_EQ(panel.GetCircles()[0]->currentIndex, c.index) << "at once";
        panel.ClickObject("cm_circle1", c.button);
        EXPECT_EQ(panel.GetCircles()[0]->currentIndex, c.index) << "a turning circle takes no click";
        Frames(10, 0.1f);
        EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), c.degrees, 0.01f) << c.index;
    }
    EXPECT_EQ(Lua("ccw"), "int 1");
    EXPECT_EQ(Lua("cw"), "int 2");
    EXPECT_EQ(SoundsPlayed("turn"), 3u);
}

TEST_F(Panel, APegStepsColourByColourOneStepPerFinishedAnimation)
{
    cl_MGPanel& panel = Run();
    // The start scores (1, 1, 1) against (1, 1, 2) without a verdict: green, green, red.
    Frames(60);
    EXPECT_EQ(panel.GetScoreboard()[1]->colour, 2);
    EXPECT_TRUE(events.Heard().empty());
    // Shown (1, 2, 1): green, yellow, yellow. Peg 2 goes green -> red -> yellow, peg 3 red -> yellow.
    Show(panel, {0, 1, 0});
    world.assets.log.Clear();
    world.assets.script.ExecuteString("steps = ''");
    Press(panel);
    Frames(10);
    EXPECT_EQ(panel.GetResults(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(panel.GetScoreboard()[1]->colour, 1);
    EXPECT_EQ(panel.GetScoreboard()[2]->colour, 1);
    EXPECT_EQ(Lua("steps"), "string p2 p3 p2 ") << "a step per finished animation";
    EXPECT_EQ(SoundsPlayed("peg"), 3u);
}

TEST_F(Panel, TheVerdictIsFiredOnceAfterTheLastPegAnimation)
{
    cl_MGPanel& panel = Run();
    Frames(60);             // the pegs settle on the start's verdict (2, 2, 0), and no event comes of it
    Show(panel, {2, 2, 2}); // (3, 3, 3): all red, the first peg animates from green to red for 0.5 s
    Press(panel);
    EXPECT_EQ(panel.GetPendingEvent(), "wrong");
    EXPECT_TRUE(events.Heard().empty()) << "the first peg still animates";
    Frames(20);
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"wrong"}));
    Frames(40);
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"wrong"}));
    Show(panel, {0, 0, 1});
    Press(panel);
    Frames(60);
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"wrong", "win"}));
}

TEST_F(Panel, FewerPegsThanCirclesShowTheFirstResultsOnly)
{
    cl_MGPanel& panel = Run(Xml(1));
    Show(panel, {0, 0, 1});
    Press(panel);
    Frames(60);
    EXPECT_EQ(panel.GetScoreboard()[0]->colour, 2);
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"win"}));
}

TEST_F(Panel, APegWithoutItsPatchItemIsLoggedAndTheVerdictDoesNotWaitForIt)
{
    std::string xml = Xml();
    const std::string missing = "items_peg3";
    xml.replace(xml.find(missing), missing.size(), "items_peg9");
    world.assets.log.Clear();
    cl_MGPanel& panel = Run(xml);
    EXPECT_TRUE(world.assets.log.Contains("items_peg9", cl_Logger::LEVEL_WARNING));
    Show(panel, {0, 0, 1});
    Press(panel);
    Frames(60);
    EXPECT_EQ(panel.GetScoreboard()[2]->colour, 2) << "its colour steps on without an animation";
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"win"}));
}

TEST_F(Panel, TheCirclesStayInTheGlobalsFromEndToTheNextStart)
{
    world.assets.log.Clear();
    cl_MGPanel& panel = Run();
    EXPECT_FALSE(world.assets.log.Contains("attempt to index")) << "a first start reads no table";
    Show(panel, {2, 1, 0});
    events.minigames.StopMinigame();
    EXPECT_EQ(Lua("_globals.mg_mastermind[1].symbol"), "int 2");
    EXPECT_EQ(Lua("_globals.mg_mastermind[2].symbol"), "int 1");
    // Two turns of -120 degrees: the yaw of 120 degrees, in whole degrees.
    EXPECT_EQ(Lua("math.abs(_globals.mg_mastermind[1].degree - 120) <= 1"), "bool true");
    events.minigames.StartMinigame("mg", nullptr);
    EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 2);
    EXPECT_EQ(panel.GetCircles()[1]->currentIndex, 1);
    // The node shows symbol index 2; one forth turn brings it to index 0, the rest orientation.
    panel.TurnCircle(0, 1);
    Frames(21);
    EXPECT_NEAR(panel.GetCircles()[0]->ring.GetNode()->getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f);
}

TEST_F(Panel, EscapeOrAClickInTheMarginFiresExit)
{
    cl_MGPanel& panel = Run();
    panel.KeyPressed(cl_MGPanel::KEY_ESCAPE);
    panel.MouseReleased(0.02f, 0.5f, 0);
    panel.MouseReleased(0.5f, 0.99f, 0); // the bottom strip is no margin
    EXPECT_EQ(events.Heard(), (std::vector<std::string>{"exit", "exit"}));
}

TEST_F(Panel, ACircleLeftInMidTurnStandsOnItsSymbolAtTheNextStart)
{
    cl_MGPanel& panel = Run();
    const Ogre::SceneNode& node = *panel.GetCircles()[0]->ring.GetNode();
    panel.ClickObject("cm_circle1", 1); // forth to index 1: -120 degrees
    Frames(5);                          // a quarter of the turn
    panel.KeyPressed(cl_MGPanel::KEY_ESCAPE);
    events.minigames.StopMinigame();
    EXPECT_EQ(Lua("math.abs(_globals.mg_mastermind[1].degree + 120) <= 1"), "bool true");
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), -120.0f, 0.01f);
    events.minigames.StartMinigame("mg", nullptr);
    panel.ClickObject("cm_circle1", 0); // back to index 0, the rest orientation
    Frames(21);
    EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 0);
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f);
}

TEST_F(Panel, ACircleAndTheButtonGoOnOnTheNodesOfTheirSceneLoadedAgainUnderTheRun)
{
    cl_MGPanel& panel = Run();
    Show(panel, {2, 0, 0});             // the first circle shows index 2: +120 degrees
    panel.ClickObject("cm_circle1", 1); // forth to index 0, half of the turn before the load
    Frames(10);
    panel.ClickObject("cm_button", 0);
    Frames(5);
    // As a change of the quality setting does: the location's nodes are made anew from its file.
    world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
    Frames(40);
    const Ogre::SceneNode& node = *world.Scene().GetSceneNode("circle1");
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f) << "the turn ends on index 0";
    panel.ClickObject("cm_circle1", 0); // back to index 2
    Frames(21);
    EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 120.0f, 0.01f);
    EXPECT_EQ(world.Scene().GetSceneNode("button")->getPosition(), Ogre::Vector3::ZERO) << "back at rest";
    events.minigames.StopMinigame();
    EXPECT_EQ(Lua("_globals.mg_mastermind[1].symbol"), "int 2");
    EXPECT_EQ(Lua("math.abs(_globals.mg_mastermind[1].degree - 120) <= 1"), "bool true");
}

TEST_F(Panel, CirclesShowTheirSymbolsAtOnceOnTheNodesOfTheirSceneLoadedAgainUnderTheRun)
{
    // The first circle's node is made anew where the old one lay, as the program's allocator often places it;
    // a backdrop with nothing on it lets no frame pass while the scene is built again, in which the circles
    // would find their nodes gone.
    static_cast<RecycledNodes&>(world.SceneManager()).Recycle("circle1");
    TiXmlElement bare(world.Scene().GetDefinition());
    bare.FirstChildElement("backdrop")->Clear();
    world.loader.ReloadScene(&bare, cl_SceneLoader::QUALITY_HIGH);
    cl_MGPanel& panel = Run();
    Show(panel, {2, 1, 0});
    // As a change of the quality setting does: the location's nodes are made anew from its file.
    world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
    Frames(1);
    const float yaws[] = {120.0f, -120.0f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "circle" + std::to_string(i + 1);
        EXPECT_NEAR(world.Scene().GetSceneNode(name)->getOrientation().getYaw().valueDegrees(), yaws[i],
                    0.01f)
            << name;
    }
}

TEST_F(Panel, ACircleMadeAnewByItsSceneBetweenRunsShowsItsStoredSymbolAgain)
{
    const struct
    {
        const char* what;
        const char* afterLoad; // Lua run once the scene is loaded again
    } cases[] = {
        {"the node stands as its file made it", ""},
        {"the scene's script turned it as it was left",
         "sendcmd('scenemanager', 'RotateSceneNode', 'circle1', 0, _globals.mg_mastermind[1].degree, 0, "
         "true)"},
    };
    cl_MGPanel& panel = Run();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh game: the nodes as their file made them, nothing stored.
        events.minigames.StopMinigame();
        world.assets.script.ExecuteString("_globals.mg_mastermind = nil");
        world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
        events.minigames.StartMinigame("mg", nullptr);
        Show(panel, {2, 0, 0}); // +120 degrees
        events.minigames.StopMinigame();
        world.loader.ReloadScene(nullptr, cl_SceneLoader::QUALITY_HIGH);
        world.assets.script.ExecuteString(c.afterLoad);
        events.minigames.StartMinigame("mg", nullptr);
        const Ogre::SceneNode& node = *world.Scene().GetSceneNode("circle1");
        EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 2);
        EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 120.0f, 0.01f);
        panel.TurnCircle(0, 1); // forth to index 0, the rest orientation
        Frames(21);
        EXPECT_NEAR(node.getOrientation().getYaw().valueDegrees(), 0.0f, 0.01f);
    }
}

TEST_F(Panel, ACircleWithoutAnIdIsLoggedOnceAndTheOtherCirclesAreStillKept)
{
    std::string xml = Xml();
    const std::string id = "id='2' ";
    xml.erase(xml.find(id), id.size());
    world.assets.log.Clear();
    cl_MGPanel& panel = Run(xml);
    Show(panel, {2});
    events.minigames.StopMinigame();
    events.minigames.StartMinigame("mg", nullptr);
    events.minigames.StopMinigame();
    EXPECT_EQ(world.assets.log.CountContaining("The minigame 'mg': its circle on the node 'circle2' has no "
                                               "id, so _globals.mg_mastermind keeps no symbol for it.",
                                               cl_Logger::LEVEL_ERROR),
              1u)
        << "told once, at the load";
    EXPECT_FALSE(world.assets.log.Contains("mg_mastermind[]")) << "no Lua is made of the empty id";
    EXPECT_EQ(Lua("_globals.mg_mastermind[1].symbol"), "int 2");
}

// A peg whose Lua starts the panel afresh started it again from the new run's first scoring, start in
// start, until Lua refused to nest deeper.
TEST_F(Panel, APegWhoseLuaAlwaysStartsThePanelAfreshIsCutAndThePanelGoesOn)
{
    std::string xml = Xml();
    for (const char* peg : {"p1", "p2", "p3"})
    {
        const std::string script = std::string("steps = (steps or '') .. '") + peg + " '";
        xml.replace(xml.find(script), script.size(), "sendcmd('game', 'StartMinigame', 'mg')");
    }
    world.assets.log.Clear();
    cl_MGPanel& panel = Run(xml);
    EXPECT_EQ(world.assets.log.CountContaining("'mg'", cl_Logger::LEVEL_WARNING), 1u);
    ASSERT_TRUE(panel.IsRunning());
    // The run that stands took one step towards its start's score (green, green, red) as any start does:
    // the second peg one, the first none yet, as it waits for the animation the run before began.
    std::vector<int> colours;
    for (const std::unique_ptr<st_ScoreboardItem>& peg : panel.GetScoreboard())
        colours.push_back(peg->colour);
    EXPECT_EQ(colours, (std::vector<int>{0, 1, 0}));
    Frames(10);
    panel.ClickObject("cm_circle1", 1);
    Frames(21);
    EXPECT_EQ(panel.GetCircles()[0]->currentIndex, 1) << "the player still plays";
    EXPECT_EQ(world.assets.log.CountContaining("'mg'", cl_Logger::LEVEL_WARNING), 1u)
        << "the pegs that keep stepping cut their starts without telling it again";
}
