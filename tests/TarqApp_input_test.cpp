/*
 * Checks where the application sends key and mouse events, and in which order: to the menus, a
 * running minigame, the hub, the loaded scene or the hero's logic. The fixture builds the
 * application over a copy of the demo and puts recorders where the events end up; they append
 * short texts to two shared lists. A table case calls Arrange, which rebuilds the application and
 * empties the lists, then sends events through the OIS listener interfaces and compares the lists
 * with the expected texts. The hover cases also set a camera and run a frame, since a frame looks
 * for the object under the mouse.
 */
#include "TarqApp.h"

#include "assets/cl_Asset.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "common/FileHelpers.h"
#include "common/cl_Command.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_VideoPlayer.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "minigames/cl_MinigameManager.h"
#include "platform/HardwareCursor.h"
#include "support/DemoWorkingFolder.h"
#include "support/FunctionReceiver.h"
#include "support/GameComponentsStandIns.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/RecordingMinigame.h"

#include <OIS.h>
#include <OgreCamera.h>
#include <OgreFrameListener.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int WIDTH = 640;
const int HEIGHT = 480;

// "0.25 0.5": a normalised point as the records show it.
std::string Point(float x, float y)
{
    // Streamed floats carry no trailing zeros, so 0.25f gives "0.25" and 1.0f gives "1". The
    // expected texts in the tables are written that way; std::to_string would give "0.250000"
    // instead.
    std::ostringstream text;
    text << x << ' ' << y;
    return text.str();
}

// A loaded scene whose queries answer as the test sets them, and note where they were asked.
class ProbeScene final : public cl_Scene
{
public:
    // The list is kept by reference and has to outlive the scene, which the scene manager owns
    // once it is loaded.
    ProbeScene(Calls& seen, bool hasBackdrop)
        : cl_Scene(TiXmlElement("scene")), m_hasBackdrop(hasBackdrop), m_seen(seen)
    {
    }

    bool HasBackdrop() const override { return m_hasBackdrop; }

    // The query is const, yet it can note the call: the list is a reference member, and constness
    // does not reach through it.
    cl_ItemAsset* PickItem(float x, float y) const override
    {
        m_seen.push_back("pick " + Point(x, y));
        return picked;
    }
    // The mask is noted as a plain number, so a change of what a ground click asks for shows up in
    // the expected texts. The position is written on a hit only; on a miss the caller's value
    // stays as it was.
    bool RayQuery(float x, float y, uint32_t mask, Ogre::Vector3& position) const override
    {
        m_seen.push_back("ray " + Point(x, y) + " mask " + std::to_string(mask));
        if (groundHit)
            position = Ogre::Vector3(1, 0, 2);
        return groundHit;
    }
    // Answering true ends the routing of the click here: the "exit" case expects no ray after it.
    bool HandleExitClick(float x, float y) override
    {
        m_seen.push_back("exit " + Point(x, y));
        return exitTakesClick;
    }

    // Borrowed from the asset pool, not owned. Tests may change it while the scene is loaded, and
    // the next pick returns the new value.
    cl_ItemAsset* picked = nullptr;
    bool groundHit = false;
    bool exitTakesClick = false;

private:
    bool m_hasBackdrop;
    Calls& m_seen;
};

// The hero's chart of the demo, reduced to passing on the events the input routing sends him.
const char* const HERO_CHART = R"(<?xml version="1.0" encoding="UTF-8"?>
<scxml initialstate="here">
  <state id="here">
    <transition event="character.Move"><script>sendcmd("probe", "character.Move")</script></transition>
    <transition event="character.Moved"><script>sendcmd("probe", "character.Moved")</script></transition>
    <transition event="character.Interact"><script>sendcmd("probe", "character.Interact")</script></transition>
  </state>
</scxml>
)";

// How a case finds the game before its input, as words of SETTING_WORDS.
using Setting = std::vector<std::string>;
// Arrange checks each word against this list. Without that check a misspelt setting would be
// ignored, and the case would run with the default arrangement.
const Setting SETTING_WORDS = {
    "main menu",
    "no scene",
    "no backdrop",
    "minigame",
    "video",
    "dialog",
    "interaction blocked",
    "scene switch",
    "door under the mouse",
    "key held",
    "exit",
    "no ground",
    "nobody controlled",
    "blocking sequence on move",
};

// The application over the demo's new game, in the game mode, with the hero as the controlled character.
// Its hub has recording stand-ins for the sequence player and the dialog system. What the minigame, the
// scene's queries and the hero's logic saw goes to m_seen in order; what the hub asked of its stand-ins
// to m_hubCalls.
class Input : public testing::Test
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }

    // Builds the whole world of a case. The order matters: the chart is in the folder before
    // anything is loaded from it, the application exists before its singletons are used, and the
    // hero is added before he is made the current character.
    void Start()
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the application is built.
        std::ofstream(m_game.PathOf("pimb/chapter1/charts/hero.scxml")) << HERO_CHART;
        cl_GameComponents::Components components;
        components.sequencePlayer = std::make_unique<RecordingSequencePlayer>(m_hubCalls);
        components.dialogSystem = std::make_unique<RecordingDialogSystem>(m_hubCalls);
        components.videoPlayer = std::make_unique<RecordingVideoPlayer>();
        m_app = std::make_unique<TarqApp>(std::move(components));
        m_log = std::make_unique<LogCapture>();
        // Registers under the name the hero's chart sends to. It needs the script system, so it
        // can only be made after the application and has to go before it.
        m_probe = std::make_unique<FunctionReceiver>(*cl_ScriptSystem::GetInstance(), "probe",
                                                     [this](cl_Command& command)
                                                     {
                                                         m_seen.push_back("event " + command.m_name);
                                                         // The event is noted before the hook runs, so
                                                         // whatever the hook causes comes later in the record
                                                         // than the event itself.
                                                         if (m_onEvent)
                                                             m_onEvent(command.m_name);
                                                         return true;
                                                     });

        cl_GameState& gameState = *cl_GameState::GetInstance();
        gameState.SwitchChapter(m_game.PathOf("pimb/chapter1/"), "", nullptr);
        TiXmlDocument document;
        document.Parse(ReadTextFile(m_game.PathOf("pimb/chapter1/gamestate.xml")).c_str());
        // The ASSERT macros return without a value, so this function has to be void. A failure
        // here leaves Start only; when it was called from SetUp, gtest then skips the test body.
        ASSERT_TRUE(document.RootElement() && gameState.ReplaceTree(*document.RootElement()));
        cl_CharacterManager::GetInstance()->AddCharacter(
            std::make_unique<cl_Character>(m_ogre.SceneManager(), nullptr, HERO));
        Hub().SetCurrentCharacter(HERO);
        ASSERT_NE(Hub().GetCurrentCharacter(), nullptr);
        m_app->SetMode(TarqApp::MODE_INGAME);
    }

    // Takes things down in the reverse order of Start: the receiver and the log capture go while
    // the application they are attached to still exists. Calling it again does nothing, because
    // resetting an empty pointer is allowed; Arrange and TearDown rely on that.
    void Stop()
    {
        m_onEvent = nullptr;
        m_probe.reset();
        m_log.reset();
        m_app.reset();
    }

    // A new application in the mode, with a loaded scene (with a backdrop, ground under the mouse and the
    // key as its pick) unless the setting says otherwise; the records are emptied.
    void Arrange(int mode, const Setting& setting)
    {
        // SetUp has already started an application, and the previous case of a table has left one
        // behind. Both are replaced, so no mode, held item or blocked flag carries over into this
        // case.
        Stop();
        Start();
        const auto has = [&setting](const char* word)
        { return std::find(setting.begin(), setting.end(), word) != setting.end(); };
        for (const std::string& word : setting)
        {
            // Reported as a non-fatal failure: the case still runs, and the unknown word is named
            // in the output.
            if (std::find(SETTING_WORDS.begin(), SETTING_WORDS.end(), word) == SETTING_WORDS.end())
                ADD_FAILURE() << "no such setting: " << word;
        }

        // Added first, so that the splash and "easy" modes start it in their own way.
        if (has("minigame"))
        {
            // The "default" minigame serves names that have no entry of their own, such as
            // "puzzle" below. "easy" gets its own recorder for the mode that starts it by that
            // name.
            for (const char* name : {"default", "easy"})
                cl_MinigameManager::GetInstance()->ReplaceMinigame(
                    name, std::make_unique<RecordingMinigame>("minigame", m_seen));
        }
        // The word "main menu" wins over the mode argument. The button table relies on this: it
        // passes MODE_INGAME for all its cases and moves two of them to the menu by their setting.
        m_app->SetMode(has("main menu") ? TarqApp::MODE_MAINMENU : mode);
        // The splash and "easy" modes have started the minigame on entry. Starting a second one
        // here would replace the one the case is about, so this is only for modes that start none.
        if (has("minigame") && !cl_MinigameManager::GetInstance()->GetCurrentMinigame())
            cl_MinigameManager::GetInstance()->StartMinigame("puzzle", nullptr);
        if (!has("no scene"))
        {
            ProbeScene& scene = LoadScene(!has("no backdrop"));
            scene.groundHit = !has("no ground");
            scene.exitTakesClick = has("exit");
        }
        // The pointer was last seen, in an earlier frame, where the cases click.
        MouseMoved(WIDTH / 4, HEIGHT / 2);
        // The hub's state is set after the mode change, the scene and the mouse move, so that none
        // of those steps can replace what the case asked for.
        if (has("door under the mouse"))
            Hub().SetMouseOverObject(Item("items_door"));
        if (has("key held"))
            Hub().SetSelectedItem(Item("items_key"));
        if (has("video"))
            Hub().GetVideoPlayer().Play("intro.ogv");
        Dialogs().queryPending = has("dialog");
        Scenes().SetInteractionBlocked(has("interaction blocked"));
        Scenes().SetChangePending(has("scene switch"));
        // Start has made the hero the current character; unloading the characters leaves the hub
        // with nobody to send walking.
        if (has("nobody controlled"))
            cl_CharacterManager::GetInstance()->UnloadCharacters();
        // Runs while the hero's logic is still handling the move event, so the blocking sequence
        // begins between "character.Move" and the walk. The expected record then lacks
        // "character.Moved".
        if (has("blocking sequence on move"))
            m_onEvent = [this](const std::string& event)
            {
                if (event == "character.Move")
                    Sequences().Play("cutscene", false);
            };
        // Emptied last, because arranging writes into the records too: starting the minigame, for
        // one, is noted.
        m_seen.clear();
        m_hubCalls.clear();
    }

    static cl_GameComponents& Hub() { return *cl_GameComponents::GetInstance(); }
    RecordingSequencePlayer& Sequences()
    {
        return static_cast<RecordingSequencePlayer&>(Hub().GetSequencePlayer());
    }
    RecordingDialogSystem& Dialogs() { return static_cast<RecordingDialogSystem&>(Hub().GetDialogSystem()); }
    static cl_IngameMenu& IngameMenu() { return cl_GUISystem::GetInstance()->GetIngameMenu(); }
    static cl_SceneManager& Scenes() { return *cl_SceneManager::GetInstance(); }
    // Gives null when the asset found is not an item, so a wrong id in a table shows up as "null"
    // in the comparison.
    static cl_ItemAsset* Item(const std::string& id)
    {
        return dynamic_cast<cl_ItemAsset*>(cl_PoolManager::GetInstance()->FindAsset(id));
    }
    // Puts a probe scene in place as the loaded scene, with the key as its pick, and returns it.
    ProbeScene& LoadScene(bool hasBackdrop)
    {
        auto scene = std::make_unique<ProbeScene>(m_seen, hasBackdrop);
        // Taken before the scene is moved into the scene manager. The reference stays good until
        // another scene is loaded or the application goes.
        ProbeScene& probe = *scene;
        probe.picked = Item("items_key");
        Scenes().SetLoadedScene(std::move(scene));
        return probe;
    }

public:
    // The events as the devices send them, with the mouse at (x, y) in a window of WIDTH x HEIGHT.
    void KeyPressed(OIS::KeyCode key) { Keys().keyPressed(OIS::KeyEvent(nullptr, key, 0)); }
    // These senders are public because the lambdas of the idle time table call them through an
    // Input reference, and C++ does not let a derived test class reach protected members that way.
    void KeyReleased(OIS::KeyCode key) { Keys().keyReleased(OIS::KeyEvent(nullptr, key, 0)); }
    void MouseMoved(int x, int y) { Mouse().mouseMoved(MouseEvent(x, y)); }
    void MousePressed(int x, int y, OIS::MouseButtonID button)
    {
        Mouse().mousePressed(MouseEvent(x, y), button);
    }
    void MouseReleased(int x, int y, OIS::MouseButtonID button)
    {
        Mouse().mouseReleased(MouseEvent(x, y), button);
    }

protected:
    // Runs one frame by hand, with the other fields of the event zeroed. The result tells whether
    // the program goes on.
    bool Frame(float seconds)
    {
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = seconds;
        return m_app->UpdateFrame(event);
    }

    static const char* const HERO;

    // The hero and the hover pass's cameras need OGRE.
    HeadlessOgre m_ogre;
    DemoWorkingFolder m_game{QUILLMERE_DEMO_DIR};
    Calls m_seen;
    Calls m_hubCalls;
    // Run by the probe after noting an event that reached the hero's logic.
    std::function<void(const std::string& event)> m_onEvent;
    std::unique_ptr<TarqApp> m_app;

    const LogCapture& Log() const { return *m_log; }

private:
    OIS::KeyListener& Keys() { return *m_app; }
    OIS::MouseListener& Mouse() { return *m_app; }
    // The event keeps a reference to the state it was made of.
    OIS::MouseEvent MouseEvent(int x, int y)
    {
        // The application divides the position by this width and height, so without them there
        // would be no normalised point. Each call overwrites the one shared state, so an event has
        // to be used up before the next is made.
        m_mouseState.width = WIDTH;
        m_mouseState.height = HEIGHT;
        m_mouseState.X.abs = x;
        m_mouseState.Y.abs = y;
        return OIS::MouseEvent(nullptr, m_mouseState);
    }

    OIS::MouseState m_mouseState;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<FunctionReceiver> m_probe;
};

const char* const Input::HERO = "characters_hero";

TEST_F(Input, EscapeStopsAVideoOrSwitchesBetweenGameAndMainMenu)
{
    // The rows show the order in which Escape is used up. A playing video is stopped first and
    // keeps the mode and a dialog as they are; a minigame still hears the key; only with neither
    // of them does Escape leave a dialog or switch between modes 1 and 3. The 1 in "key pressed 1"
    // is the OIS code of Escape, not a mode.
    const struct
    {
        const char* name;
        int mode;
        Setting setting;
        int modeAfter;
        Calls seen; // by the minigame
        Calls hubCalls;
    } cases[] = {
        {"main menu with a loaded scene: back to the game", 1, {}, 3, {}, {}},
        {"main menu without a scene stays", 1, {"no scene"}, 1, {}, {}},
        {"game: to the main menu", 3, {}, 1, {}, {}},
        {"game during a dialog: out of the dialog", 3, {"dialog"}, 3, {}, {"ChooseExitTopic"}},
        {"game with a minigame running", 3, {"minigame"}, 3, {"minigame key pressed 1"}, {}},
        {"game while the player may not interact", 3, {"interaction blocked"}, 3, {}, {}},
        {"video in the game: only the video stops", 3, {"video"}, 3, {}, {}},
        {"video in the main menu: only the video stops", 1, {"video"}, 1, {}, {}},
        {"video during a dialog: the dialog goes on", 3, {"video", "dialog"}, 3, {}, {}},
        {"video with a minigame: the minigame still gets the key",
         3,
         {"video", "minigame"},
         3,
         {"minigame key pressed 1"},
         {}},
        {"loading", 2, {}, 2, {}, {}},
        {"start splash", 5, {"minigame"}, 5, {"minigame key pressed 1"}, {}},
        {"end splash", 6, {"minigame"}, 6, {"minigame key pressed 1"}, {}},
        {"easy minigame", 7, {"minigame"}, 7, {"minigame key pressed 1"}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Arrange(c.mode, c.setting);
        KeyPressed(OIS::KC_ESCAPE);
        EXPECT_EQ(m_app->GetMode(), c.modeAfter);
        // Checked in all cases: where no video was started it holds anyway, and where one was,
        // Escape must have stopped it whatever else it did.
        EXPECT_FALSE(Hub().GetVideoPlayer().IsPlaying());
        EXPECT_EQ(m_seen, c.seen);
        EXPECT_EQ(m_hubCalls, c.hubCalls);
    }
}

TEST_F(Input, OtherKeysGoToTheMinigameAndChangeNothingElse)
{
    Arrange(TarqApp::MODE_INGAME, {"video", "minigame"});
    KeyPressed(OIS::KC_SPACE);
    KeyReleased(OIS::KC_SPACE);
    // Only the press of Escape stops a video or switches the mode. Its release is an ordinary key
    // for the minigame, noted as code 1, while Space has code 57.
    KeyReleased(OIS::KC_ESCAPE);
    EXPECT_EQ(m_seen,
              (Calls{"minigame key pressed 57", "minigame key released 57", "minigame key released 1"}));
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    EXPECT_TRUE(Hub().GetVideoPlayer().IsPlaying());
}

TEST_F(Input, AMinigameBehindTheMainMenuGetsNoneOfTheMenusInput)
{
    Arrange(TarqApp::MODE_INGAME, {"minigame"});
    // As a load that fails does, the main menu comes over the running minigame.
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    MouseMoved(WIDTH / 2, HEIGHT / 2);
    MousePressed(WIDTH / 2, HEIGHT / 2, OIS::MB_Left);
    MouseReleased(WIDTH / 2, HEIGHT / 2, OIS::MB_Left);
    KeyPressed(OIS::KC_2);
    KeyReleased(OIS::KC_2);
    // The Escape that brings the game back is the menu's too.
    KeyPressed(OIS::KC_ESCAPE);
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);
    KeyPressed(OIS::KC_2);
    // Between "hide" and "show" nothing may appear, although the mouse and the 2 key were used in
    // the menu. No "key pressed 1" follows "show" either, so the Escape was used up by the menu.
    // The last entry is the second press of the 2 key, whose OIS code is 3.
    EXPECT_EQ(m_seen, (Calls{"minigame hide", "minigame show", "minigame key pressed 3"}));
}

TEST_F(Input, ButtonReleasesGoToTheMinigameTheHubTheExitOrAWalk)
{
    // The cases click at pixel (160, 240) of 640 x 480: 160 / 640 is 0.25 and 240 / 480 is 0.5.
    // The exit is asked first, then the ground, and only a hit on the ground sends the hero off.
    const Calls walk = {"exit 0.25 0.5", "ray 0.25 0.5 mask 4", "event character.Move",
                        "event character.Moved"};
    // The ground is looked for even when nobody is there to walk, so a missed ray and a missing
    // character leave the same record.
    const Calls noWalk = {"exit 0.25 0.5", "ray 0.25 0.5 mask 4"};
    const struct
    {
        const char* name;
        OIS::MouseButtonID button;
        Setting setting;
        Calls seen;
        // The id of the item still held after the click, or "null" for none. It tells a click that
        // used or dropped the item from one that left it alone.
        const char* heldAfter;
    } cases[] = {
        // The press reaches the running minigame through the GUI, also under the main menu.
        {"main menu: the GUI only",
         OIS::MB_Left,
         {"main menu", "minigame", "door under the mouse"},
         {"minigame pressed 0.25 0.5 0"},
         "null"},
        {"main menu, right button: the GUI only", OIS::MB_Right, {"main menu", "key held"}, {}, "items_key"},
        {"a running minigame takes a left click",
         OIS::MB_Left,
         {"minigame", "door under the mouse"},
         {"minigame pressed 0.25 0.5 0", "minigame released 0.25 0.5 0"},
         "null"},
        {"a running minigame takes a right click",
         OIS::MB_Right,
         {"minigame", "key held"},
         {"minigame pressed 0.25 0.5 1", "minigame released 0.25 0.5 1"},
         "items_key"},
        {"an object under the mouse: the hub interacts",
         OIS::MB_Left,
         {"door under the mouse"},
         {"event character.Interact"},
         "null"},
        {"a held item ends a click the hub did not use", OIS::MB_Left, {"key held"}, {}, "items_key"},
        {"the scene's exit takes the click", OIS::MB_Left, {"exit"}, {"exit 0.25 0.5"}, "null"},
        {"a walk on the ground", OIS::MB_Left, {}, walk, "null"},
        {"a blocking sequence: the hero hears of the move but does not walk",
         OIS::MB_Left,
         {"blocking sequence on move"},
         {"exit 0.25 0.5", "ray 0.25 0.5 mask 4", "event character.Move"},
         "null"},
        {"no ground under the mouse", OIS::MB_Left, {"no ground"}, noWalk, "null"},
        {"nobody to walk", OIS::MB_Left, {"nobody controlled"}, noWalk, "null"},
        {"no scene loaded", OIS::MB_Left, {"no scene"}, {}, "null"},
        {"right button: the hub examines, dropping the held item", OIS::MB_Right, {"key held"}, {}, "null"},
        {"middle button: the GUI only",
         OIS::MB_Middle,
         {"door under the mouse", "key held"},
         {},
         "items_key"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Arrange(TarqApp::MODE_INGAME, c.setting);
        // The press is sent as well because the GUI passes it on to a minigame; the hub, the exit
        // and the walk show up after the release. The position is the one Arrange last moved the
        // mouse to.
        MousePressed(WIDTH / 4, HEIGHT / 2, c.button);
        MouseReleased(WIDTH / 4, HEIGHT / 2, c.button);
        EXPECT_EQ(m_seen, c.seen);
        EXPECT_EQ(IdOf(Hub().GetSelectedItem()), c.heldAfter);
    }
}

TEST_F(Input, TheCharactersLinesNameTheWalkOfAGroundClick)
{
    Arrange(TarqApp::MODE_INGAME, {});
    MousePressed(WIDTH / 4, HEIGHT / 2, OIS::MB_Left);
    MouseReleased(WIDTH / 4, HEIGHT / 2, OIS::MB_Left);
    // No frame is run here: the walk begins and ends within the button release, so its log lines
    // are complete by now.
    ASSERT_EQ(m_seen.back(), "event character.Moved") << "the walk has ended";
    EXPECT_TRUE(Log().Contains("action 'walk to the clicked point'"));
    EXPECT_FALSE(Log().Contains("action 'unknown'"));
}

TEST_F(Input, ClicksBeyondTheWindowCountAsOnItsBorder)
{
    Arrange(TarqApp::MODE_INGAME, {"minigame"});
    // OIS on X11 lets the position leave the window while it does not grab the mouse.
    MouseReleased(-6, HEIGHT + 2, OIS::MB_Left);
    MouseReleased(WIDTH + 1, -1, OIS::MB_Right);
    // Points are limited to the range 0 to 1. In the first release -6 becomes 0 and 482 of 480
    // becomes 1; in the second 641 of 640 becomes 1 and -1 becomes 0. The last number is the
    // button, 0 for left and 1 for right.
    EXPECT_EQ(m_seen, (Calls{"minigame released 0 1 0", "minigame released 1 0 1"}));
}

TEST_F(Input, TheEndOfAWalkIsToldToTheCurrentCharactersLogic)
{
    // An aborted walk is reported like a finished one: the hero's chart hears "character.Moved"
    // either way, so it is not left waiting for the end of a move.
    m_app->OnDone(ISyncedActionInitiator::RESULT_ABORTED);
    EXPECT_EQ(m_seen, Calls{"event character.Moved"});

    // A character without asset, and none at all, hear nothing and break nothing.
    for (const char* id : {"characters_nobody", ""})
    {
        m_seen.clear();
        cl_GameState::GetInstance()->SetCurrentCharacterId(id);
        m_app->OnDone(ISyncedActionInitiator::RESULT_FINISHED);
        EXPECT_TRUE(m_seen.empty()) << id;
    }
}

TEST_F(Input, KeyReleasesMouseMovesAndButtonReleasesResetTheIdleTime)
{
    // Presses are listed with false on purpose: they leave the idle time running, and the release
    // that follows a press is what resets it.
    const struct
    {
        const char* name;
        std::function<void(Input&)> event;
        bool resets;
    } cases[] = {
        {"key pressed", [](Input& test) { test.KeyPressed(OIS::KC_A); }, false},
        {"key released", [](Input& test) { test.KeyReleased(OIS::KC_A); }, true},
        {"mouse moved", [](Input& test) { test.MouseMoved(10, 10); }, true},
        {"button pressed", [](Input& test) { test.MousePressed(10, 10, OIS::MB_Left); }, false},
        {"button released", [](Input& test) { test.MouseReleased(10, 10, OIS::MB_Left); }, true},
        {"other button released", [](Input& test) { test.MouseReleased(10, 10, OIS::MB_Button3); }, true},
    };
    for (const int mode : {TarqApp::MODE_MAINMENU, TarqApp::MODE_INGAME})
    {
        m_app->SetMode(mode);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            // The frame makes the idle time positive, so that a reset can be seen. All cases share
            // one application, and after a case without a reset the time keeps growing; that is
            // why the next line asks for more than 0 rather than for exactly 0.5.
            Frame(0.5f);
            ASSERT_GT(m_app->GetIdleTime(), 0.0f);
            c.event(*this);
            EXPECT_EQ(m_app->GetIdleTime() == 0.0f, c.resets);
        }
    }
}

TEST_F(Input, TheSystemCursorHidesInsideTheWindowWhileTheMenuDrawsThePointer)
{
    // The rows run in order and build on each other, as the counter may change only when the
    // pointer crosses the border. Inside means strictly between the edges: x = 639 hides the
    // cursor, x = 0 and x = 640 show it. A second move on the same side, such as (321, 240) after
    // (320, 240), must not count again.
    const struct
    {
        int x;
        int y;
        int countAfter; // the display counter: the cursor shows while it is 0 or more
    } moves[] = {
        {320, 240, -1},
        {321, 240, -1}, // no further down while inside
        {0, 240, 0},
        {0, 241, 0},
        {WIDTH, 240, 0},
        {320, 0, 0},
        {320, HEIGHT, 0},
        {WIDTH - 1, 240, -1},
        // OIS on X11 lets the position leave the window: beyond the border is on it.
        {-6, 240, 0},
        {1, 1, -1},
        {WIDTH + 3, 240, 0},
        {1, 1, -1},
        {320, -1, 0},
        {1, 1, -1},
        {320, HEIGHT + 1, 0},
    };
    // Brings the counter to 0 from either side, one step for each call; at most one of the two
    // loops runs. The expected counts are absolute, so they need this fixed start.
    const auto resetCounter = []
    {
        while (platform::CursorDisplayCount() < 0)
            platform::ShowCursor(true);
        while (platform::CursorDisplayCount() > 0)
            platform::ShowCursor(false);
    };

    resetCounter();
    IngameMenu().SetHardwareCursor(false);
    for (const auto& move : moves)
    {
        MouseMoved(move.x, move.y);
        EXPECT_EQ(platform::CursorDisplayCount(), move.countAfter) << move.x << ", " << move.y;
    }

    // With the hardware cursor the counter is left alone.
    resetCounter();
    IngameMenu().SetHardwareCursor(true);
    // The same move took the counter to -1 in the first row of the table, where the menu drew the
    // pointer.
    MouseMoved(320, 240);
    EXPECT_EQ(platform::CursorDisplayCount(), 0);
}

// The hover pass needs cameras.
class Hover : public Input
{
protected:
    // These initialisers run after the members of Input are built, so the scene manager is there,
    // and before SetUp starts the application. The scene manager owns the cameras, so they also
    // survive the new application that Arrange makes.
    Ogre::Camera* m_locationCam = m_ogre.SceneManager().createCamera("LocationCam");
    Ogre::Camera* m_shotCam = m_ogre.SceneManager().createCamera("shot_01");
};

TEST_F(Hover, TheObjectUnderTheMouseIsPickedOnlyThroughTheLocationCamera)
{
    // Each case begins with the door as the object under the mouse while the scene would pick the
    // key. So the result tells three outcomes apart: "items_key" was picked anew, "null" was let
    // go, and "items_door" was left unchanged.
    const struct
    {
        const char* name;
        const char* camera; // "" for none set
        Setting setting;
        const char* underMouse;
        Calls seen; // by the scene
    } cases[] = {
        {"the location camera picks", "LocationCam", {}, "items_key", {"pick 0.5 0.25"}},
        {"a cutscene camera lets go", "shot_01", {}, "null", {}},
        {"no camera lets go", "", {}, "null", {}},
        {"without a backdrop nothing changes", "LocationCam", {"no backdrop"}, "items_door", {}},
        {"a dialog keeps the object", "LocationCam", {"dialog"}, "items_door", {}},
        {"a minigame lets go", "LocationCam", {"minigame"}, "null", {}},
        {"a scene switch lets go", "LocationCam", {"scene switch"}, "null", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Setting setting = c.setting;
        setting.push_back("door under the mouse");
        Arrange(TarqApp::MODE_INGAME, setting);
        // A newly arranged application has no camera set, so the case with the empty name just
        // leaves it that way.
        if (*c.camera)
            m_app->SetCamera(std::string(c.camera) == "LocationCam" ? m_locationCam : m_shotCam);
        MouseMoved(WIDTH / 2, HEIGHT / 4);
        m_seen.clear();

        // The record was emptied after the mouse move, so a pick found in it was made by this
        // frame. Pixel (320, 120) of 640 x 480 is the point 0.5 0.25.
        Frame(0.1f);
        EXPECT_EQ(IdOf(Hub().GetMouseOverObject()), c.underMouse);
        EXPECT_EQ(m_seen, c.seen);
    }
}

// OIS tells of a frame's moves after its buttons: a quick move onto the door and a click on it in one frame
// act on the door, not on the key the pointer left.
TEST_F(Hover, AButtonInTheFrameOfItsMoveActsOnWhatThePointerIsOverNow)
{
    const struct
    {
        const char* name;
        OIS::MouseButtonID button;
        const char* hubCall;
    } cases[] = {
        {"left: the hub interacts with it", OIS::MB_Left, "VisualizeInteraction items_door null"},
        {"right: the hub examines it", OIS::MB_Right, "Examine items_door"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Arrange(TarqApp::MODE_INGAME, {});
        m_app->SetCamera(m_locationCam);
        // This frame puts the key under the mouse in the ordinary way. The click below must then
        // replace it, or the hub would act on the key.
        Frame(0.1f);
        ASSERT_EQ(IdOf(Hub().GetMouseOverObject()), "items_key");
        // The cast holds because Arrange loaded a probe scene. From here on the scene answers with
        // the door, as if the pointer had moved onto it.
        static_cast<ProbeScene*>(Scenes().GetLoadedScene())->picked = Item("items_door");
        m_seen.clear();
        m_hubCalls.clear();

        // Neither a mouse move nor a frame comes before the press, so the press itself has to pick
        // at its own position: 480 / 640 is 0.75. The count below makes sure that the release does
        // not pick a second time.
        MousePressed(WIDTH * 3 / 4, HEIGHT / 2, c.button);
        MouseReleased(WIDTH * 3 / 4, HEIGHT / 2, c.button);
        ASSERT_FALSE(m_seen.empty());
        EXPECT_EQ(m_seen.front(), "pick 0.75 0.5") << "once, at the press";
        EXPECT_EQ(std::count(m_seen.begin(), m_seen.end(), "pick 0.75 0.5"), 1);
        EXPECT_NE(std::find(m_hubCalls.begin(), m_hubCalls.end(), c.hubCall), m_hubCalls.end());
    }
}

TEST_F(Hover, ThePickUsesWhereTheMouseWasLastSeenOverABackdrop)
{
    // This case uses the application from SetUp, without Arrange, and changes scenes itself. Each
    // LoadScene replaces the scene before it.
    m_app->SetCamera(m_locationCam);
    LoadScene(true);
    MouseMoved(WIDTH / 2, HEIGHT / 2);
    LoadScene(false);
    MouseMoved(WIDTH / 4, HEIGHT / 4);
    LoadScene(true);
    m_seen.clear();

    // The move to (160, 120) came while the scene had no backdrop and was not remembered. The pick
    // therefore uses the earlier point (320, 240), which is 0.5 0.5, and not 0.25 0.25.
    Frame(0.1f);
    EXPECT_EQ(m_seen, Calls{"pick 0.5 0.5"});
    EXPECT_EQ(IdOf(Hub().GetMouseOverObject()), "items_key");
}
} // namespace
