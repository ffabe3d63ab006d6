/*
 * Checks how the GUI system hands on what it receives: commands from Lua, bound keys, typed text
 * and the mouse. A recording main menu and a recording minigame write each call down as a short
 * text, so a test compares lists of calls in their order. Commands either go straight to
 * ExecuteCmd, built from typed arguments, or through the script system as Lua text. What should
 * reach the main menu depends on whether its scene exists, so the tests create and destroy that
 * scene around the input.
 */
#include "gui/cl_GUISystem.h"

#include "common/cl_Command.h"
#include "minigames/cl_MinigameManager.h"
#include "support/Calls.h"
#include "support/RecordingMinigame.h"
#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A main menu that notes the input it is given.
class RecordingMainMenu final : public cl_MainMenu
{
public:
    // The menu only refers to the list, which therefore has to outlive it; the fixture declares
    // the list before the GUI system that owns the menu.
    explicit RecordingMainMenu(Calls& seen) : m_seen(seen) {}

    void OnMouseMoved(float x, float y, float wheel) override
    {
        m_seen.push_back("moved " + Number(x) + " " + Number(y) + " " + Number(wheel));
    }
    void OnMouseReleased(int button) override { m_seen.push_back("released " + std::to_string(button)); }
    void OnKeyPressed(int key) override { m_seen.push_back("key " + std::to_string(key)); }
    void AddText(const std::string& text) override { m_seen.push_back("text " + text); }

private:
    static std::string Number(float value)
    {
        // A stream drops trailing zeros, so 0.25 becomes "0.25" and 120 becomes "120", where
        // std::to_string would write "0.250000".
        std::ostringstream text;
        text << value;
        return text.str();
    }

    Calls& m_seen;
};

// The GUI system over a living script system, with a main menu that notes its input; no OGRE.
class GUISystem : public ScriptSystemFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the GUI system is built on the script system it sets up.
        // TearDown runs the other way round, so the GUI system is gone before the base cleans up.
        ScriptSystemFixture::SetUp();
        m_gui = std::make_unique<cl_GUISystem>(m_system, std::make_unique<RecordingMainMenu>(m_mainMenu));
    }
    void TearDown() override
    {
        m_gui.reset();
        ScriptSystemFixture::TearDown();
    }

    // An argument as the Lua command bridge hands it on.
    struct Arg
    {
        enum
        {
            INT,
            DOUBLE,
            STRING
        } kind;
        // Holds the value for INT as well as DOUBLE; the text counts only for STRING.
        double number;
        std::string text;
    };
    bool Execute(const std::string& name, const std::vector<Arg>& arguments)
    {
        cl_Command command(name);
        for (const Arg& value : arguments)
        {
            // Asked for once per value with index -1, this gives each value an argument of its
            // own, in the order of the list.
            cl_Argument& argument = *command.m_arguments.GetArg(-1);
            if (value.kind == Arg::INT)
                argument.SetInt(static_cast<int>(value.number));
            else if (value.kind == Arg::DOUBLE)
                argument.SetDouble(value.number);
            else
                argument.SetString(value.text);
        }
        return m_gui->ExecuteCmd(command);
    }
    static Arg Int(int number) { return {Arg::INT, static_cast<double>(number), ""}; }
    static Arg Double(double number) { return {Arg::DOUBLE, number, ""}; }
    static Arg Text(const std::string& text) { return {Arg::STRING, 0.0, text}; }

    // An event over the window of 800 x 600 (it refers to the fixture's one mouse state).
    OIS::MouseEvent Mouse(int x, int y, int wheel = 0)
    {
        OIS::MouseState& state = m_mouseState;
        state.width = 800;
        state.height = 600;
        state.X.abs = x;
        state.Y.abs = y;
        // Over a window of 800 x 600 these are a move of 8 / 800 = 0.01 to the right and -6 / 600
        // = -0.01 upwards, the deltas the mouse test expects.
        state.X.rel = 8;
        state.Y.rel = -6;
        state.Z.rel = wheel;
        return OIS::MouseEvent(nullptr, state);
    }

    Calls m_mainMenu;
    OIS::MouseState m_mouseState;
    std::unique_ptr<cl_GUISystem> m_gui;
};

TEST_F(GUISystem, CommandsReadTheirArgumentsAndOnlyPrintAnswersTrue)
{
    // The answer does not tell success from failure: setfontsize answers false both when it sets
    // the size and when it is refused. The font size and the log tell them apart. "PRINT" is
    // unknown because the names are case-sensitive.
    const struct
    {
        const char* name;
        std::string command;
        std::vector<Arg> arguments;
        bool answer;
        float fontSize;
        const char* logged; // "" for no log line
    } cases[] = {
        {"print", "print", {}, true, 0.0375f, ""},
        {"print ignores its arguments", "print", {Text("x"), Int(3)}, true, 0.0375f, ""},
        {"setfontsize", "setfontsize", {Double(0.05)}, false, 0.05f, ""},
        {"setfontsize takes a whole number too", "setfontsize", {Int(1)}, false, 1.0f, ""},
        {"setfontsize without a size is refused",
         "setfontsize",
         {},
         false,
         0.0375f,
         "Receiver 'gui' refused the command 'setfontsize': the argument 'number size' is missing."},
        {"addCustomOverlay with five arguments is refused",
         "addCustomOverlay",
         {Text("panel"), Text("dimout"), Double(0), Double(0), Double(1)},
         false,
         0.0375f,
         "the argument 'number height' is missing"},
        {"removeCustomOverlay of an unknown name",
         "removeCustomOverlay",
         {Text("nothing")},
         false,
         0.0375f,
         ""},
        {"an unknown command does nothing", "PRINT", {}, false, 0.0375f, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from the same size, so a row that expects 0.0375 shows that its command
        // left the size alone.
        m_gui->GetIngameMenu().SetFontSize(0.0375f);
        m_capture.Clear();
        EXPECT_EQ(Execute(c.command, c.arguments), c.answer);
        EXPECT_FLOAT_EQ(m_gui->GetIngameMenu().GetFontSize(), c.fontSize);
        if (*c.logged)
            EXPECT_TRUE(m_capture.Contains(c.logged));
        else
            EXPECT_TRUE(m_capture.Lines().empty()) << m_capture.Lines().front().text;
    }
}

TEST_F(GUISystem, ANumberFromLuaThatIsNoNumberRefusesTheCommandWithOneLineNamingIt)
{
    const struct
    {
        const char* lua;
        const char* refusal;
    } cases[] = {
        {"sendcmd('gui', 'setfontsize', 0/0)", "'setfontsize': the argument 'number size' is nan"},
        {"sendcmd('gui', 'setfontsize', -math.huge)", "'setfontsize': the argument 'number size' is -inf"},
        {"sendcmd('gui', 'bindkey', 0/0, 'bound = true')", "'bindkey': the argument 'int key' is nan"},
        {"sendcmd('gui', 'addCustomOverlay', 'panel', 'dimout', 0, math.huge, 1, 1)",
         "'addCustomOverlay': the argument 'number top' is inf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lua);
        m_gui->GetIngameMenu().SetFontSize(0.0375f);
        m_capture.Clear();
        Run(c.lua);
        EXPECT_FLOAT_EQ(m_gui->GetIngameMenu().GetFontSize(), 0.0375f);
        ASSERT_EQ(m_capture.Lines().size(), 1u);
        // Only the part before the arrow is compared, so what the log adds after it can change
        // freely.
        EXPECT_EQ(m_capture.Lines()[0].text.substr(0, m_capture.Lines()[0].text.find(" -> ")),
                  std::string("Receiver 'gui' refused the command ") + c.refusal + ", no number it can use.");
    }
    // Had the refused key been stored as 0, this would run its Lua and set the global. An unset
    // global reads as "nil".
    m_gui->ExecuteKeyBinding(0);
    EXPECT_EQ(Value("bound"), "nil") << "no key is bound";
}

TEST_F(GUISystem, BoundKeysRunTheirLuaOnlyWhenAsked)
{
    EXPECT_FALSE(Execute("bindkey", {Int(59), Text("bound = 'first'")}));
    // Binding a key again replaces its command, so key 59 ends up with 'second'.
    EXPECT_FALSE(Execute("bindkey", {Int(59), Text("bound = 'second'")}));
    // A key code given as a number with a fraction is cut to a whole one.
    Execute("bindkey", {Double(60.9), Text("other = true")});
    // A command that is no text binds nothing that runs (the argument's warning says why).
    Execute("bindkey", {Int(61), Int(7)});
    EXPECT_TRUE(m_capture.Contains("Stored data-type is not a 'string'."));
    // Missing the command: refused.
    Execute("bindkey", {Int(62)});
    EXPECT_TRUE(m_capture.Contains("the argument 'string command' is missing"));
    EXPECT_EQ(Value("bound"), "nil") << "binding runs nothing";

    // 63 was never bound and 62 was refused, so running them has to do nothing.
    for (int key : {59, 60, 61, 62, 63})
        m_gui->ExecuteKeyBinding(key);
    EXPECT_EQ(Value("bound"), "second");
    EXPECT_TRUE(IsTrue("other"));
}

TEST_F(GUISystem, KeysAndTypedTextReachTheShownMainMenu)
{
    // The key comes first and its text after it. 0xFC needs two bytes in UTF-8: its upper bits
    // give 0xC3 and its lower six 0xBC. Number-pad keys also produce a digit from the key code
    // itself, so key 79 with the text '1' types twice. For key 82 the expected "text 0" is that
    // digit, while the 0 in the event means that it carries no text.
    const struct
    {
        const char* name;
        int key;
        unsigned int text;
        Calls seen;
    } cases[] = {
        {"a letter", 30, 'a', {"key 30", "text a"}},
        {"a letter beyond ASCII, as UTF-8", 26, 0xFC, {"key 26", "text \xC3\xBC"}},
        {"a number-pad digit reaches the entry twice", 79, '1', {"key 79", "text 1", "text 1"}},
        {"a number-pad digit without text once", 82, 0, {"key 82", "text 0"}},
        {"a key without text", 14, 0, {"key 14"}},
        {"a control character types nothing", 28, 13, {"key 28"}},
        // X reports Delete with the character DEL: it went into the save name, unseen.
        {"Delete's control character types nothing", 211, 0x7F, {"key 211"}},
        {"nor one of the controls above ASCII, such as a line break", 28, 0x85, {"key 28"}},
    };
    // Creating the scene is what makes the menu count as shown; after DestroyScene the same input
    // no longer reaches it.
    m_gui->GetMainMenu().CreateScene("");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_mainMenu.clear();
        m_gui->KeyPressed(OIS::KeyEvent(nullptr, static_cast<OIS::KeyCode>(c.key), c.text));
        EXPECT_EQ(m_mainMenu, c.seen);
    }

    m_gui->GetMainMenu().DestroyScene();
    m_mainMenu.clear();
    m_gui->KeyPressed(OIS::KeyEvent(nullptr, OIS::KC_A, 'a'));
    EXPECT_EQ(m_mainMenu, Calls{}) << "a hidden main menu gets nothing";
}

TEST_F(GUISystem, SpaceHoldsTheHotspotMarkersWhileTheInGameMenuIsShown)
{
    cl_IngameMenu& menu = m_gui->GetIngameMenu();
    const OIS::KeyEvent space(nullptr, OIS::KC_SPACE, ' ');
    // The in-game menu is shown from the start, so nothing has to be called before Space works.
    m_gui->KeyPressed(space);
    EXPECT_TRUE(menu.AreHotspotsShown());
    // Moves the timer away from zero; otherwise a repeat that started the markers again could not
    // be told from one that did nothing.
    m_gui->Update(0.3f);
    m_gui->KeyPressed(space); // held: the key repeats
    EXPECT_FLOAT_EQ(menu.GetHotspotTimer(), 0.3f) << "a repeated press starts nothing anew";
    m_gui->KeyReleased(OIS::KeyEvent(nullptr, OIS::KC_A, 'a'));
    EXPECT_TRUE(menu.AreHotspotsShown()) << "only Space's release ends them";
    m_gui->KeyReleased(space);
    EXPECT_FALSE(menu.AreHotspotsShown());

    menu.Hide();
    m_gui->KeyPressed(space);
    EXPECT_FALSE(menu.AreHotspotsShown());
}

TEST_F(GUISystem, TheMouseReachesTheMainMenuElseTheRunningMinigame)
{
    Calls seen;
    // Nothing here passes the manager to the GUI system; constructing it is enough for input to
    // reach its minigame. As a local it is destroyed before TearDown, so the GUI system outlives
    // it.
    cl_MinigameManager minigames;
    minigames.ReplaceMinigame("puzzle", std::make_unique<RecordingMinigame>("puzzle", seen));
    minigames.StartMinigame("puzzle", nullptr);
    // Drops whatever the minigame noted while it was being started.
    seen.clear();

    m_gui->GetMainMenu().CreateScene("");
    m_gui->MouseMoved(Mouse(200, 300, 120));
    m_gui->MousePressed(Mouse(200, 300), OIS::MB_Right);
    m_gui->MouseReleased(Mouse(200, 300), OIS::MB_Right);
    // 200 / 800 = 0.25 and 300 / 600 = 0.5, while the wheel's 120 is passed on unscaled. The right
    // button is 1 in OIS.
    EXPECT_EQ(m_mainMenu, (Calls{"moved 0.25 0.5 120", "released 1"}));
    EXPECT_EQ(seen, Calls{"puzzle pressed 0.25 0.5 1"})
        << "presses reach the minigame also under the main menu";
    EXPECT_FLOAT_EQ(m_gui->GetMouseX(), 0.25f);
    EXPECT_FLOAT_EQ(m_gui->GetMouseY(), 0.5f);
    EXPECT_FLOAT_EQ(m_gui->GetMouseDX(), 0.01f);
    EXPECT_FLOAT_EQ(m_gui->GetMouseDY(), -0.01f);

    m_gui->GetMainMenu().DestroyScene();
    m_mainMenu.clear();
    seen.clear();
    m_gui->MouseMoved(Mouse(400, 150));
    m_gui->MouseReleased(Mouse(400, 150), OIS::MB_Left);
    EXPECT_EQ(m_mainMenu, Calls{});
    // With the main menu gone the move goes to the minigame, and the release adds nothing to its
    // list.
    EXPECT_EQ(seen, Calls{"puzzle moved 0.5 0.25"});
}

// A button read before its frame's move brings the menus' pointer to it, once and without the wheel's turn;
// the minigame gets the position with the button.
TEST_F(GUISystem, AButtonBeforeItsFramesMoveBringsTheMenusPointerToIt)
{
    Calls seen;
    cl_MinigameManager minigames;
    minigames.ReplaceMinigame("puzzle", std::make_unique<RecordingMinigame>("puzzle", seen));
    minigames.StartMinigame("puzzle", nullptr);
    m_gui->GetMainMenu().CreateScene("");
    m_gui->MouseMoved(Mouse(200, 300, 120));
    m_mainMenu.clear();
    seen.clear();

    // The same position as the last move, so no call may follow although the state still carries a
    // wheel turn.
    m_gui->PointAt(Mouse(200, 300, 120).state);
    EXPECT_EQ(m_mainMenu, Calls{}) << "already there";
    m_gui->PointAt(Mouse(400, 150, 120).state);
    // The first of these two calls moves the pointer to 400 / 800 = 0.5 and 150 / 600 = 0.25; the
    // second finds it there and adds nothing. The wheel is reported as 0 despite the 120 in the
    // state.
    m_gui->PointAt(Mouse(400, 150, 120).state);
    EXPECT_EQ(m_mainMenu, Calls{"moved 0.5 0.25 0"});
    EXPECT_EQ(seen, Calls{});
    EXPECT_FLOAT_EQ(m_gui->GetMouseX(), 0.5f);
    EXPECT_FLOAT_EQ(m_gui->GetMouseY(), 0.25f);
    m_gui->GetMainMenu().DestroyScene();
}
} // namespace
