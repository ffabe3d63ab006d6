#include "gamecomponents/cl_GameComponents.h"

#include "TarqApp.h"
#include "assets/ISceneStateListener.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_SceneAsset.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "common/StringHelpers.h"
#include "common/cl_Command.h"
#include "common/cl_Config.h"
#include "common/cl_GameTime.h"
#include "common/cl_Localizer.h"
#include "common/cl_Logger.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/cl_Inventory.h"
#include "gamecomponents/cl_Party.h"
#include "gamecomponents/cl_VideoPlayer.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "minigames/cl_Minigame.h"
#include "minigames/cl_MinigameManager.h"
#include "statechart/StateChartTemplate.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/DemoWorkingFolder.h"
#include "support/GameComponentsStandIns.h"
#include "support/HeadlessOgre.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"
#include "support/SceneDefinition.h"
#include "support/TemporaryFolder.h"
#include "support/TestMeshes.h"
#include "support/TriangleMesh.h"

#include <OgreEntity.h>
#include <OgreFrameListener.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Goes from "listening" to "heard" at the first click it is told of.
const char* const LISTENING_HERO = R"(<scxml initialstate="listening">
  <state id="listening"><transition event="character.Interact" target="heard"/></state>
  <state id="heard"/>
</scxml>)";

// The hub over the demo chapter's new game, with recording stand-ins for its sequence player and dialog
// system, and the scene manager, the GUI and the localizer it reaches through their singletons.
class HubTest : public testing::Test
{
protected:
    // The chapter comes before the game state, whose ids refer to the chapter's assets. The
    // listener is added last, so m_heard holds nothing of this set-up when a test begins.
    HubTest()
    {
        m_world.LoadChapter(DemoChapterFolder());
        EXPECT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // Restart and the click tests reach this curtain through GetCurtain, so it has to exist
        // before the first of them runs.
        m_scenes.CreateCurtain(nullptr, nullptr);
        ParseScenes(m_scenes, {"scenes_tower"});
        m_hub.AddListener(&m_listener);
    }

    // Back to the new game with nothing under the mouse, held or playing, and the scene manager idle.
    void Restart()
    {
        // The partner goes before the game state is loaded: a load during a dialog leaves the
        // object under the mouse in place, and the object of the last case would then stay for the
        // next one.
        m_dialogs.partner = nullptr;
        m_dialogs.queryPending = false;
        EXPECT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        m_scenes.SetChangePending(false);
        m_scenes.SetCharacterSwitchPending(false);
        m_scenes.SetInteractionBlocked(false);
        m_scenes.SetExitArmed(false);
        m_scenes.SetTargetScene("");
        // A case may have left the curtain closing or black. A fade of length zero opens it at
        // once, so a later IsFading tells of the click under test and not of the case before.
        m_scenes.GetCurtain()->FadeFromBlack(0.0f);
        m_hub.GetVideoPlayer().Stop();
        DialogGui().SetHoveredEntry(-1);
        DialogGui().SetMouseOverPanel(false);
        // The logs are emptied last because loading the state resets the hub, which itself records
        // "AbortAll" and "OnItemSelected null".
        m_calls.clear();
        m_heard.clear();
    }

    // Puts object under the mouse and held on the pointer ("" for none) and, with dialog, then starts a
    // dialog with the keeper (while one runs nothing new is taken under the mouse).
    void Arrange(const std::string& object, const std::string& held, bool dialog)
    {
        // An empty id leaves the present object or held item as it is instead of clearing it, so a
        // case that wants nothing there needs a Restart before this call.
        if (!object.empty())
            m_hub.SetMouseOverObject(Item(object));
        if (!held.empty())
            m_hub.SetSelectedItem(Item(held));
        if (dialog)
            m_dialogs.partner = Character("characters_keeper");
    }
    // The stand-ins' calls since the last Restart, joined by "; ".
    std::string CallsMade() const
    {
        std::string joined;
        for (const std::string& call : m_calls)
            joined += (joined.empty() ? "" : "; ") + call;
        return joined;
    }

    // The cast gives null for an asset of another kind. Characters pass it too, as a character
    // asset can be put under the mouse like an item.
    cl_ItemAsset* Item(const std::string& id) { return dynamic_cast<cl_ItemAsset*>(&m_world.Asset(id)); }
    cl_CharacterAsset* Character(const std::string& id)
    {
        return dynamic_cast<cl_CharacterAsset*>(&m_world.Asset(id));
    }
    cl_DialogGui& DialogGui() { return m_gui.GetIngameMenu().GetDialogGui(); }
    const std::string& Label() { return m_gui.GetIngameMenu().GetMouseOverText(); }
    // The name at the head of the foreground queue, or an empty string when nothing plays there.
    std::string FrontSequence() const
    {
        return m_sequences.foreground.empty() ? "" : m_sequences.foreground.front().name;
    }

    AssetWorld m_world;
    cl_SceneManager m_scenes{m_world.script};
    cl_GUISystem m_gui{m_world.script};
    cl_Localizer m_localizer;
    Calls m_calls;
    Calls m_heard;
    RecordingListener m_listener{"listener", m_heard};
    cl_GameComponents m_hub{m_world.script, RecordingComponents(m_calls)};
    RecordingSequencePlayer& m_sequences = static_cast<RecordingSequencePlayer&>(m_hub.GetSequencePlayer());
    RecordingDialogSystem& m_dialogs = static_cast<RecordingDialogSystem&>(m_hub.GetDialogSystem());
};

// The fixture sets up neither the time group nor the receiver by hand, so building the hub has to
// do both. An unknown command answers false and logs no warning. False alone does not mean
// unknown: GameOver, for one, does its work and answers false as well.
TEST_F(HubTest, RunsInItsOwnTimeGroupAndAnswersAsGame)
{
    const TimeGroup& group = m_world.gameTime.GetTimeGroup("gamecomponents");
    EXPECT_EQ(group.timeFlow, 1.0f);
    EXPECT_EQ(group.maxCap, 0.1f);
    EXPECT_EQ(group.minCap, -1.0f);

    cl_Command command("NoSuchCommand");
    EXPECT_FALSE(m_world.script.SendCmd("game", command));
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u) << "an unknown command is no fault";
}

// Each row after the first puts up a single obstacle, so every one of the six is shown to be
// enough by itself. A condition dropped from CanInteract fails just its own row.
TEST_F(HubTest, InteractionNeedsAllSixConditions)
{
    const struct
    {
        const char* name;
        bool uninterruptibleSequence;
        bool changePending;
        bool characterSwitchPending;
        bool interactionBlocked;
        bool switching;
        bool video;
    } cases[] = {
        {"nothing in the way", false, false, false, false, false, false},
        {"a sequence that may not be interrupted", true, false, false, false, false, false},
        {"a scene change pending", false, true, false, false, false, false},
        {"a character switch pending", false, false, true, false, false, false},
        {"interaction blocked", false, false, false, true, false, false},
        {"a switch made behind the curtain, fading in", false, false, false, false, true, false},
        {"a video playing", false, false, false, false, false, true},
    };
    for (const auto& c : cases)
    {
        Restart();
        if (c.uninterruptibleSequence)
            m_sequences.Play("cutscene", false);
        m_scenes.SetChangePending(c.changePending);
        m_scenes.SetCharacterSwitchPending(c.characterSwitchPending);
        m_scenes.SetInteractionBlocked(c.interactionBlocked);
        if (c.switching)
        {
            // The black curtain carries the pending change out at once.
            m_scenes.SetTargetScene("scenes_tower");
            // The target scene is named before the change is made pending, because closing the
            // curtain with a length of zero carries the change out on the spot and needs to know
            // where to go.
            m_scenes.SetChangePending(true);
            m_scenes.GetCurtain()->FadeToBlack(0.0f);
        }
        if (c.video)
            m_hub.GetVideoPlayer().Play("intro.ogv");
        // True for the first row alone. The video row, for example, gives !(false || ... || true),
        // which is false.
        const bool free = !(c.uninterruptibleSequence || c.changePending || c.characterSwitchPending ||
                            c.interactionBlocked || c.switching || c.video);
        EXPECT_EQ(m_hub.CanInteract(), free) << c.name;
    }
    Restart();
    // What blocks the player is the flag of the sequence and not that one is playing: the second
    // argument of Play is true here and false in the table above.
    m_sequences.Play("cutscene", true);
    EXPECT_TRUE(m_hub.CanInteract()) << "a sequence that may be interrupted";
}

// A click at such a time still returns true, so the caller must not pass it on, yet it does not
// reach the door under the mouse or the key on the pointer. Blocked interaction goes before
// skipping: the last row has a waiting sequence too, and no "SkipForeground" is recorded.
TEST_F(HubTest, ALeftClickWhileInteractionIsImpossibleIsUsedAndOnlyPushesTheWaitOn)
{
    const struct
    {
        const char* name;
        bool waiting; // a sequence that may not be interrupted plays
        bool video;
        bool changePending;
        bool exitArmed;
        bool characterSwitchPending;
        bool interactionBlocked;
        const char* calls;
        bool changeRequested; // the curtain closed for the change or the switch
    } cases[] = {
        {"a sequence that may not be interrupted is skipped", true, false, false, false, false, false,
         "SkipForeground", false},
        {"a video only takes the click", false, true, false, false, false, false, "", false},
        {"a change with an armed exit goes at once", false, false, true, true, false, false, "", true},
        {"a change without an armed exit waits", false, false, true, false, false, false, "", false},
        {"a character switch is pushed on behind the curtain", false, false, false, false, true, false, "",
         true},
        {"blocked interaction skips no sequence", true, false, false, false, false, true, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Arrange("items_door", "items_key", false);
        if (c.waiting)
            m_sequences.Play("cutscene", false);
        if (c.video)
            m_hub.GetVideoPlayer().Play("intro.ogv");
        m_scenes.SetChangePending(c.changePending);
        m_scenes.SetExitArmed(c.exitArmed);
        // Set in every row, so that a change which the click does send off has a scene to go to.
        // Without a pending change the name has no effect on the row.
        m_scenes.SetTargetScene("scenes_tower");
        m_scenes.SetCharacterSwitchPending(c.characterSwitchPending);
        m_scenes.SetInteractionBlocked(c.interactionBlocked);
        // Only what the click itself causes may count, so the calls made while arranging the case
        // are dropped here.
        m_calls.clear();

        EXPECT_TRUE(m_hub.Interact());
        EXPECT_EQ(CallsMade(), c.calls);
        // The curtain stood open and still after Restart, so a fade now can only come from the
        // click. It is the visible sign that the change or the switch was asked to go at once.
        EXPECT_EQ(m_scenes.GetCurtain()->IsFading(), c.changeRequested)
            << "the curtain closes for the change";
        // Only the third row arms the exit. There this shows that the click used the arming up; in
        // the other rows it shows that the click did not arm it.
        EXPECT_FALSE(m_scenes.IsExitArmed());
        EXPECT_EQ(m_hub.GetSelectedItem(), Item("items_key"));
        EXPECT_TRUE(m_world.Logic("characters_hero").IsInState("standing")) << "no event was sent";
    }
}

// The first thing that applies takes the click: the hovered dialog entry, then the dialog as a
// whole, then the object. The second row has the door under the mouse and entry 2 hovered, and
// only "ChooseByIndex 2" is recorded. Once interaction is possible, each click ends with an update
// of layer -1, the foreground, even when it found nothing to use.
TEST_F(HubTest, ALeftClickUsesTheDialogEntryOrTheObjectUnderTheMouse)
{
    const struct
    {
        const char* name;
        const char* object; // "" for none
        const char* held;   // "" for none
        bool dialog;        // with the keeper
        int hoveredEntry;
        bool runningSequence;
        bool used;
        // Compared as one text, so the order is tested too: a running sequence is asked to abort
        // before the new interaction is shown, and the layer is updated after both.
        const char* calls;
        // The held item leaves the pointer only when the object takes it. The door takes
        // items_key, so "null" follows; it does not take items_lamp, which stays held although the
        // interaction is shown with it.
        const char* heldAfter;
        bool heroInteracted;
    } cases[] = {
        {"nothing under the mouse is no use", "", "", false, -1, false, false, "UpdateLayer -1", "null",
         false},
        {"the dialog entry under the mouse is chosen", "items_door", "", true, 2, false, true,
         "ChooseByIndex 2; UpdateLayer -1", "null", false},
        {"a dialog takes a click between its entries", "items_door", "", true, -1, false, true,
         "UpdateLayer -1", "null", false},
        {"an object is interacted with", "items_door", "", false, -1, false, true,
         "VisualizeInteraction items_door null; UpdateLayer -1", "null", true},
        {"an item the object takes is used up", "items_door", "items_key", false, -1, false, true,
         "VisualizeInteraction items_door items_key; UpdateLayer -1", "null", true},
        {"an item the object does not take stays held", "items_door", "items_lamp", false, -1, false, true,
         "VisualizeInteraction items_door items_lamp; UpdateLayer -1", "items_lamp", true},
        {"an object without logic takes no item", "items_lamp", "items_key", false, -1, false, true,
         "VisualizeInteraction items_lamp items_key; UpdateLayer -1", "items_key", true},
        {"a running sequence is asked to abort first", "items_door", "", false, -1, true, true,
         "RequestAbortForeground; VisualizeInteraction items_door null; UpdateLayer -1", "null", true},
    };
    // A hero who shows by his state that he heard of the click: the demo's hero answers only some clicks.
    m_world.Asset("characters_hero")
        .SetLogic(std::make_unique<cl_AssetLogic>(StateChartTemplate::LoadFromText(LISTENING_HERO, "hero"),
                                                  "characters_hero"));
    for (const auto& c : cases)
    {
        // Names the row in the message of a failed check, which would otherwise give the same line
        // for all rows.
        SCOPED_TRACE(c.name);
        Restart();
        Arrange(c.object, c.held, c.dialog);
        DialogGui().SetHoveredEntry(c.hoveredEntry);
        if (c.runningSequence)
            m_sequences.Play("cutscene", true);
        m_calls.clear();

        EXPECT_EQ(m_hub.Interact(), c.used);
        EXPECT_EQ(CallsMade(), c.calls);
        EXPECT_EQ(IdOf(m_hub.GetSelectedItem()), c.heldAfter);
        EXPECT_EQ(m_world.Logic("characters_hero").IsInState("heard"), c.heroInteracted);
    }
}

// No frame runs between the click and the check. The click asks the cutscene to abort and then
// updates the foreground layer itself, which brings the interaction to the front. Without that
// update the old sequence would still be in front here.
TEST_F(HubTest, AClickOnAnObjectStartsItsInteractionInTheSameFrame)
{
    m_sequences.Play("cutscene", true);
    m_hub.SetMouseOverObject(Item("items_door"));
    EXPECT_TRUE(m_hub.Interact());
    EXPECT_EQ(FrontSequence(), "interaction items_door");
}

TEST_F(HubTest, AnAcceptedItemIsDroppedAfterItsInteractionStarted)
{
    RecordingListener inOrder("listener", m_calls);
    m_hub.AddListener(&inOrder);
    Arrange("items_door", "items_key", false);
    m_calls.clear();
    EXPECT_TRUE(m_hub.Interact());
    EXPECT_EQ(CallsMade(),
              "VisualizeInteraction items_door items_key; listener OnItemSelected null; UpdateLayer -1");
    // The listener is local and dies before the hub, which would otherwise keep a pointer to it.
    m_hub.RemoveListener(&inOrder);
}

// The rows follow the order in which a right click is decided: no reaction while interaction is
// impossible, then the dialog, then dropping the held item, then examining. A click does only one
// of these, so with the key held over the door the key is dropped and the door is not examined;
// that takes a second click. Unlike a left click, choosing an entry here brings no "UpdateLayer
// -1".
TEST_F(HubTest, ARightClickChoosesDropsOrExamines)
{
    const struct
    {
        const char* name;
        const char* object; // "" for none
        const char* held;   // "" for none
        bool dialog;        // with the keeper
        bool choiceQuery;   // a dialog without partner
        int hoveredEntry;
        // Decides what a click beside the entries means during a dialog: off the panel it leaves
        // by the exit topic, on the panel it is ignored, so a near miss does not end the talk.
        bool overPanel;
        bool runningSequence;
        bool video;
        const char* calls;
        const char* heldAfter;
    } cases[] = {
        {"nothing while interaction is impossible", "items_door", "items_key", false, false, -1, false, false,
         true, "", "items_key"},
        {"the dialog entry under the mouse is chosen", "items_door", "", true, false, 1, false, false, false,
         "ChooseByIndex 1", "null"},
        {"off the dialog panel the dialog is left", "items_door", "", true, false, -1, false, false, false,
         "ChooseExitTopic", "null"},
        {"on the panel between entries nothing happens", "items_door", "", true, false, -1, true, false,
         false, "", "null"},
        {"a choice query has no exit", "items_door", "", false, true, -1, false, false, false, "", "null"},
        {"a held item is only dropped", "items_door", "items_key", false, false, -1, false, false, false, "",
         "null"},
        {"the object is examined", "items_door", "", false, false, -1, false, false, false,
         "Examine items_door; UpdateLayer -1", "null"},
        {"a running sequence is asked to abort first", "items_door", "", false, false, -1, false, true, false,
         "RequestAbortForeground; Examine items_door; UpdateLayer -1", "null"},
        {"nothing under the mouse", "", "", false, false, -1, false, false, false, "", "null"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Arrange(c.object, c.held, c.dialog);
        // Set on its own and not by Arrange, as a choice query has no partner. Leaving by a right
        // click needs a partner, so the query row expects no "ChooseExitTopic" even off the panel.
        m_dialogs.queryPending = c.choiceQuery;
        DialogGui().SetHoveredEntry(c.hoveredEntry);
        DialogGui().SetMouseOverPanel(c.overPanel);
        if (c.runningSequence)
            m_sequences.Play("cutscene", true);
        if (c.video)
            m_hub.GetVideoPlayer().Play("intro.ogv");
        m_calls.clear();

        m_hub.Examine();
        EXPECT_EQ(CallsMade(), c.calls);
        EXPECT_EQ(IdOf(m_hub.GetSelectedItem()), c.heldAfter);
    }
}

TEST_F(HubTest, TheMouseOverTextFollowsWhatIsPointedAt)
{
    TiXmlElement language("language");
    TiXmlElement tokens("tokens");
    // The part before the bar is the token and the part after it the text. Only the hero gets one,
    // so the portrait of the keeper shows what happens without: the token itself is displayed.
    tokens.InsertEndChild(TiXmlText("play_with_characters_hero|Mit dem Helden spielen"));
    language.InsertEndChild(tokens);
    m_localizer.ParseElement(&language, "GAMEDATA", false);

    const struct
    {
        const char* name;
        const char* object;   // "" for none
        const char* held;     // "" for none
        const char* portrait; // "" for none
        bool dialog;
        bool uninterruptibleSequence;
        const char* text;
    } cases[] = {
        {"an object's own text", "items_door", "", "", false, false, "Turmtür"},
        {"the text for the held item", "items_door", "items_key", "", false, false,
         "Schlüssel an der Tür benutzen"},
        {"a held item the object does not take", "items_door", "items_lamp", "", false, false, ""},
        {"nothing while the player waits", "items_door", "", "", false, true, ""},
        {"a portrait before the object", "items_door", "", "characters_hero", false, false,
         "Mit dem Helden spielen"},
        {"a portrait without its token shows the token", "", "", "characters_keeper", false, false,
         "play_with_characters_keeper"},
        {"nothing under the mouse", "", "", "", false, false, ""},
        {"nothing during a dialog", "items_door", "", "", true, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // The portrait is set before the object, so the row with both shows that the portrait wins
        // by rank and not because it came last.
        if (*c.portrait)
            m_hub.SetMouseOverPortrait(Character(c.portrait));
        Arrange(c.object, c.held, c.dialog);
        if (c.uninterruptibleSequence)
            m_sequences.Play("cutscene", false);

        m_hub.UpdateMouseOverText();
        EXPECT_EQ(Label(), c.text);
    }
}

// SetMouseOverObject refuses a new object and null alike while a dialog runs, and does so
// silently, with no notification for a change that did not happen. The object from before the
// dialog is therefore still the one under the mouse when the dialog ends.
TEST_F(HubTest, DuringADialogTheObjectUnderTheMouseStays)
{
    Arrange("items_door", "", true);
    m_heard.clear();

    m_hub.SetMouseOverObject(Item("items_key"));
    m_hub.SetMouseOverObject(nullptr);
    EXPECT_EQ(m_hub.GetMouseOverObject(), Item("items_door"));
    EXPECT_TRUE(m_heard.empty());
}

// A change of portrait updates the label at once, with no call of UpdateMouseOverText by the test.
// Listeners get no OnInteractionChanged for it, as they do for an object, so they cannot learn of
// a portrait that way.
TEST_F(HubTest, APortraitChangesTheTextButTellsNobody)
{
    m_heard.clear();
    m_hub.SetMouseOverPortrait(Character("characters_keeper"));
    EXPECT_EQ(Label(), "play_with_characters_keeper");
    m_hub.SetMouseOverPortrait(nullptr);
    EXPECT_EQ(Label(), "");
    EXPECT_TRUE(m_heard.empty());
}

TEST_F(HubTest, EverySequenceNotificationUpdatesTheMouseOverText)
{
    using Notify = void (*)(ISequencePlayerListener&);
    // The notifications carry a null sequence on purpose. The hub must take the state from its
    // player and not from the argument, and each of the four has to lead to the same update of the
    // label.
    const std::pair<const char*, Notify> notifications[] = {
        {"started", [](ISequencePlayerListener& listener) { listener.OnSequenceStarted(nullptr, -1); }},
        {"uninterruptible",
         [](ISequencePlayerListener& listener) { listener.OnSequenceUninterruptible(nullptr); }},
        {"aborted", [](ISequencePlayerListener& listener) { listener.OnSequenceAborted(nullptr); }},
        {"finished", [](ISequencePlayerListener& listener) { listener.OnSequenceFinished(nullptr); }},
    };
    for (const auto& notification : notifications)
    {
        SCOPED_TRACE(notification.first);
        Restart();
        m_hub.SetMouseOverObject(Item("items_door"));
        EXPECT_EQ(Label(), "Turmtür");
        m_sequences.Play("cutscene", false);
        m_sequences.TellListeners(notification.second);
        EXPECT_EQ(Label(), "");
        // Emptied behind the hub's back; the notification that follows makes it look again and
        // show the door's text. So each notification is seen to hide the label as well as to bring
        // it back.
        m_sequences.foreground.clear();
        m_sequences.TellListeners(notification.second);
        EXPECT_EQ(Label(), "Turmtür");
    }
}

// A request is only noted and is carried out by the hub's own frame, once CanInteract is true.
// Here a pending scene change holds it back.
TEST_F(HubTest, ARequestedChapterStartsInTheFirstFrameThatAllowsInteraction)
{
    std::vector<std::pair<std::string, int32_t>> started;
    m_hub.SetChapterStarter(
        [&started](const std::string& chapter, int32_t difficulty, std::string&)
        {
            started.emplace_back(chapter, difficulty);
            return true;
        });
    m_scenes.SetChangePending(true);
    m_hub.RequestChapterStart("chapter2", 1);
    // A second request replaces the first one, its difficulty included, so "chapter2" with 1 is
    // forgotten.
    m_hub.RequestChapterStart("chapter1", 2);
    m_world.Frames(2, 0.5f);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(m_hub.GetRequestedChapter(), "chapter1");

    m_scenes.SetChangePending(false);
    m_world.Frames(2, 0.5f);
    // Two frames have run since the way became free, and the chapter started once: the request is
    // cleared when it is carried out, or the second frame would start it again.
    EXPECT_EQ(started, (std::vector<std::pair<std::string, int32_t>>{{"chapter1", 2}}));
    EXPECT_EQ(m_hub.GetRequestedChapter(), "");
    EXPECT_FALSE(m_world.log.Contains("not found"));
}

// Whatever causes the reset, the held item, the portrait and the sequences go. The object under
// the mouse is the exception: a game loaded during a dialog keeps it, while clearing the game or
// loading another chapter drops it in spite of the dialog.
TEST_F(HubTest, ResetForgetsThePointerHeldAndPlayingButADialogKeepsTheObject)
{
    const struct
    {
        const char* name;
        void (*trigger)(AssetWorld&);
        bool dialog;
        bool objectKept;
    } cases[] = {
        {"a loaded game", [](AssetWorld& world) { world.LoadGameState(DemoNewGameState()); }, false, false},
        {"a loaded game during a dialog", [](AssetWorld& world) { world.LoadGameState(DemoNewGameState()); },
         true, true},
        {"a cleared game during a dialog", [](AssetWorld& world) { world.gameState.Clear(); }, true, false},
        {"another chapter during a dialog",
         [](AssetWorld& world) { world.LoadChapter(QUILLMERE_TEST_DATA "gamecomponents/party/"); }, true,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last trigger loads another chapter, in which the ids used below need not exist, so
        // each case first loads the demo chapter again.
        m_world.LoadChapter(DemoChapterFolder());
        Restart();
        m_hub.SetMouseOverPortrait(Character("characters_keeper"));
        Arrange("items_door", "items_key", c.dialog);
        m_sequences.Play("cutscene", true);
        m_heard.clear();
        m_calls.clear();

        c.trigger(m_world);
        m_dialogs.partner = nullptr;
        EXPECT_EQ(m_hub.GetMouseOverObject() != nullptr, c.objectKept);
        EXPECT_EQ(m_hub.GetSelectedItem(), nullptr);
        EXPECT_EQ(m_hub.GetMouseOverPortrait(), nullptr);
        EXPECT_EQ(m_calls, Calls{"AbortAll"});
        Calls heard = {"listener OnItemSelected null"};
        // The object is given up before the held item, hence the insertion at the front. When the
        // object is kept, listeners hear only about the item.
        if (!c.objectKept)
            heard.insert(heard.begin(), "listener OnInteractionChanged null");
        EXPECT_EQ(m_heard, heard);
    }
}

// Counts what a scene asset tells its loaded scene.
class SceneStateCounter final : public ISceneStateListener
{
public:
    void NotifyItemEntered(const TiXmlElement&) override { ++told; }
    void NotifyItemLeft(const TiXmlElement&) override { ++told; }
    void NotifyCharacterEntered(const TiXmlElement&) override { ++told; }
    void NotifyCharacterLeft(const TiXmlElement&) override { ++told; }
    void NotifySpawn() override { ++told; }
    void NotifyDespawn() override { ++told; }
    void NotifySavePlacements() override { ++told; }
    void NotifyItemMoved(const std::string&, const std::string&, const std::string&) override { ++told; }
    void NotifyCharacterMoved(const std::string&, const std::string&, const std::string&) override { ++told; }

    // One sum is enough for all kinds of news, because the tests expect it to stay 0: the hub
    // changes the placements in the scene's state without telling the loaded scene.
    int told = 0;
};

// Counts the inventory's calls to show itself anew.
class InventoryChangeCounter final : public IInventoryListener
{
public:
    void OnItemAdded(const std::string&, bool) override {}
    void OnItemRemoved(const std::string&, bool) override {}
    void OnItemIconTagChanged(const std::string&) override {}
    // Only the call that makes a view build itself anew is counted. A change of character has to
    // come as one such call and not as a row of single items added and removed, which the empty
    // methods above would swallow.
    void OnInventoryChanged() override { ++told; }

    int told = 0;
};

// The hub over a small party (the hero and the companion, each in a scene of its own; the keeper is no
// member) whose characters stand in the scene as entities on nodes.
class PartyTest : public testing::Test
{
protected:
    // The characters are made after the game state is loaded and no character is controlled yet,
    // so each test makes its first switch itself. A reset during the set-up therefore has no
    // character to undo.
    PartyTest()
    {
        m_world.LoadChapter(QUILLMERE_TEST_DATA "gamecomponents/party/");
        EXPECT_TRUE(
            m_world.LoadGameState(ReadTextFile(QUILLMERE_TEST_DATA "gamecomponents/party/gamestate.xml")));
        // One triangle is all the body needs: the tests read the query flags of its entity and the
        // transform of its node, not its shape. m_body keeps a reference to the mesh for as long
        // as the fixture lives.
        m_body = MakeTestMesh("body", {}, {{{{{0, 0, 0}, {}}, {{1, 0, 0}, {}}, {{0, 1, 0}, {}}}, {0, 1, 2}}});
        for (const char* id : {"characters_hero", "characters_companion", "characters_keeper"})
        {
            cl_Character* character =
                m_characters.AddCharacter(std::make_unique<cl_Character>(m_ogre.SceneManager(), id));
            EXPECT_TRUE(character->GetPuppet()->AddSubMesh("body", "body"));
            character->SetLocation(st_ObjectPlacement{m_ogre.SceneManager().getRootSceneNode()});
        }
        m_hub.AddListener(&m_listener);
    }

    // Dereferences the result of the lookup, so it is only for ids added in the constructor. The
    // test with the unknown id calls GetCharacter itself and compares pointers.
    cl_Character& Character(const std::string& id) { return *m_characters.GetCharacter(id); }
    static Ogre::Entity& Entity(cl_Character& character)
    {
        // The query flags read here decide whether a scene query finds the entity: Ogre compares
        // them with the query's mask bit by bit, so 0 is never found.
        return *character.GetPuppet()->GetSubMesh("body").entity;
    }
    static Ogre::SceneNode& Node(cl_Character& character) { return *character.GetSceneNode(); }
    cl_SceneAsset& Scene(const std::string& id) { return dynamic_cast<cl_SceneAsset&>(m_world.Asset(id)); }
    // Where the character's puppet stands in the scene's state; empty when it has none there.
    std::string Location(const std::string& sceneId, const std::string& characterId)
    {
        return Scene(sceneId).FindObjectLocation(characterId);
    }

    // Ogre stands first and is thus destroyed last, after the characters whose entities and nodes
    // live in its scene manager. The hub stands last and goes first, while the characters it may
    // control still exist.
    HeadlessOgre m_ogre;
    Ogre::MeshPtr m_body;
    AssetWorld m_world;
    cl_SceneManager m_scenes{m_world.script};
    cl_GUISystem m_gui{m_world.script};
    cl_CharacterManager m_characters{m_world.script};
    Calls m_heard;
    RecordingListener m_listener{"listener", m_heard};
    // Built without the recording components, so clicks and switches here run through the hub's
    // default ones and are judged by their results.
    cl_GameComponents m_hub{m_world.script};
};

// Taking control has several marks: the hub knows the character, the name "avatar" resolves to it,
// its entity cannot be picked, and its placement leaves the state of its scene. The keeper, placed
// in the same scene, stays at positions_desk, so only the one entry is removed.
TEST_F(PartyTest, TheControlledCharacterLeavesItsScenesPuppetsAndCannotBePicked)
{
    SceneStateCounter hall;
    Scene("scenes_hall").AddSceneStateListener(&hall);
    m_hub.SetCurrentCharacter("characters_hero");

    EXPECT_EQ(m_hub.GetCurrentCharacter(), &Character("characters_hero"));
    EXPECT_EQ(cl_SceneObject::ResolveByName("avatar"), &Character("characters_hero"));
    EXPECT_EQ(Entity(Character("characters_hero")).getQueryFlags(), 0u);
    EXPECT_EQ(Location("scenes_hall", "characters_hero"), "");
    EXPECT_EQ(Location("scenes_hall", "characters_keeper"), "positions_desk");
    // The placement was taken out without a word to the scene's listeners, since the character is
    // still to be seen there and must not be removed from view.
    EXPECT_EQ(hall.told, 0);
    EXPECT_EQ(m_world.gameState.GetCurrentCharacterId(), "characters_hero");
    // The held item is let go before the new character is announced, and this is told even though
    // nothing was held. Listeners of the second call can rely on an empty pointer.
    EXPECT_EQ(m_heard,
              (Calls{"listener OnItemSelected null", "listener OnActiveCharacterChanged characters_hero"}));
    Scene("scenes_hall").RemoveSceneStateListener(&hall);
}

// Both sides of a switch are checked. The new character takes over the busy count of 2, starts
// with an idle time of 0 and can no longer be picked. The old one goes back to a count of 0 and
// query flags of 2, gets a placement named positions_inactive_pc_ plus its id, and has its
// transform stored.
TEST_F(PartyTest, ASwitchParksThePartyMemberAndHandsOverTheBusyCount)
{
    m_hub.SetCurrentCharacter("characters_hero");
    cl_Character& hero = Character("characters_hero");
    cl_Character& companion = Character("characters_companion");
    hero.SetBusyCount(2);
    hero.SetIdleTime(5.0f);
    companion.SetIdleTime(7.0f);
    Node(hero).setPosition(3, 0, 4);
    Node(hero).setScale(2, 2, 2);
    SceneStateCounter hall;
    SceneStateCounter garden;
    // The counters are attached after the first switch, so the sum of 0 below speaks of the second
    // switch alone.
    Scene("scenes_hall").AddSceneStateListener(&hall);
    Scene("scenes_garden").AddSceneStateListener(&garden);

    m_hub.SetCurrentCharacter("characters_companion");
    EXPECT_EQ(m_hub.GetCurrentCharacter(), &companion);
    EXPECT_EQ(Entity(hero).getQueryFlags(), 2u);
    EXPECT_EQ(Entity(companion).getQueryFlags(), 0u);
    EXPECT_EQ(companion.GetBusyCount(), 2);
    EXPECT_EQ(companion.GetIdleTime(), 0.0f);
    EXPECT_EQ(hero.GetBusyCount(), 0);
    EXPECT_EQ(hero.GetIdleTime(), 0.0f);
    // Each placement changes in the scene where that character belongs: the hero is parked in the
    // hall, while the companion's entry is taken out of the garden.
    EXPECT_EQ(Location("scenes_hall", "characters_hero"), "positions_inactive_pc_characters_hero");
    EXPECT_EQ(Location("scenes_garden", "characters_companion"), "");
    EXPECT_EQ(hall.told + garden.told, 0);
    // ASSERT, because the position and scale read next mean nothing unless a transform was stored.
    // The values 3, 0, 4 and the scale of 2 were chosen to differ from an untouched node.
    ASSERT_TRUE(hero.HasStoredTransform());
    EXPECT_EQ(hero.GetStoredPosition(), Ogre::Vector3(3, 0, 4));
    EXPECT_EQ(hero.GetStoredScale(), Ogre::Vector3(2, 2, 2));
    EXPECT_EQ(m_world.gameState.GetCurrentCharacterId(), "characters_companion");
    // The counters are local, while the scene assets live on in the fixture, so they have to be
    // taken off the lists before the test returns.
    Scene("scenes_hall").RemoveSceneStateListener(&hall);
    Scene("scenes_garden").RemoveSceneStateListener(&garden);

    // The same count handed over is no change of it, yet the new character has just been taken over.
    companion.SetBusyCount(0);
    hero.SetIdleTime(4.0f);
    m_hub.SetCurrentCharacter("characters_hero");
    EXPECT_EQ(hero.GetBusyCount(), 0);
    EXPECT_EQ(hero.GetIdleTime(), 0.0f);
    EXPECT_EQ(Location("scenes_garden", "characters_companion"),
              "positions_inactive_pc_characters_companion");
}

// Whatever way the command takes, it must end with nothing pending. A pending switch or scene
// change makes CanInteract false, and one that can never finish would lock the player out for
// good.
TEST_F(PartyTest, TheCommandHandsOverControlAndLeavesNothingPendingForAnUnknownScene)
{
    const std::string command = R"(sendcmd("game", "SetCurrentCharacter", "characters_companion"))";
    EXPECT_TRUE(m_world.script.ExecuteString(command));
    EXPECT_EQ(m_hub.GetCurrentCharacter(), &Character("characters_companion")) << "no scene: at once";

    EXPECT_TRUE(m_world.script.ExecuteString(R"(sendcmd("game", "SetCurrentCharacter", "characters_hero"))"));
    EXPECT_EQ(m_hub.GetCurrentCharacter(), &Character("characters_hero"));
    EXPECT_FALSE(m_scenes.IsCharacterSwitchPending());

    // The companion stands in the garden, which the scene manager does not know: he takes over, and no
    // scene change keeps the game waiting.
    m_scenes.SetLoadedScene(MakeScene("scenes_hall"));
    EXPECT_TRUE(m_world.script.ExecuteString(command));
    EXPECT_EQ(m_hub.GetCurrentCharacter(), &Character("characters_companion"));
    EXPECT_FALSE(m_scenes.IsCharacterSwitchPending());
    EXPECT_FALSE(m_scenes.IsChangePending());
}

// The inventory follows the controlled character and tells its view once for each switch, but only
// while a game state is there to read the items from.
TEST_F(PartyTest, TheInventoryShowsTheNewCharactersItems)
{
    InventoryChangeCounter view;
    m_hub.GetInventory().AddListener(&view);
    m_hub.SetCurrentCharacter("characters_companion");
    EXPECT_EQ(m_hub.GetInventory().GetCurrentCharacter(), "characters_companion");
    EXPECT_EQ(view.told, 1);

    // Without a game state there is nothing to show, but the character is taken.
    m_world.gameState.Clear();
    m_hub.SetCurrentCharacter("characters_hero");
    EXPECT_EQ(m_hub.GetInventory().GetCurrentCharacter(), "characters_hero");
    // Still 1, so neither clearing the state nor the switch after it asked the view to show itself
    // anew.
    EXPECT_EQ(view.told, 1);
    m_hub.GetInventory().RemoveListener(&view);
}

// The keeper is no member in the loaded state and joins through the party object. Parking is
// decided when a character is left, so the second switch is the one that puts the keeper at the
// inactive position.
TEST_F(PartyTest, OnlyMembersOfThePartyObjectAreParked)
{
    m_hub.GetParty().AddMember("characters_keeper");
    m_hub.SetCurrentCharacter("characters_keeper");
    m_hub.SetCurrentCharacter("characters_hero");
    EXPECT_EQ(Location("scenes_hall", "characters_keeper"), "positions_inactive_pc_characters_keeper");
}

// The counterpart of the test before. Taking control removes the keeper's placement from the hall
// as for a member, but leaving does not give it a parking position, nor is a transform stored.
// Being pickable again does not depend on the party: the flags return to 2 all the same.
TEST_F(PartyTest, ACharacterOutsideThePartyIsNotParked)
{
    m_hub.SetCurrentCharacter("characters_keeper");
    EXPECT_EQ(Location("scenes_hall", "characters_keeper"), "");
    m_hub.SetCurrentCharacter("characters_hero");
    EXPECT_EQ(Location("scenes_hall", "characters_keeper"), "");
    EXPECT_FALSE(Character("characters_keeper").HasStoredTransform());
    EXPECT_EQ(Entity(Character("characters_keeper")).getQueryFlags(), 2u);
}

// Covers switches whose target is the present character or has no character in the scene. An
// unknown id still counts as a switch when somebody was controlled: the hero is parked, listeners
// are told and the game state records the id. The empty id parks him too, yet it is not announced
// and leaves the recorded id alone.
TEST_F(PartyTest, SwitchesThatFindNoNewCharacter)
{
    const struct
    {
        const char* name;
        const char* from; // "" for none
        const char* to;
        Calls heard;
        const char* currentIdAfter;
        bool heroParked;
    } cases[] = {
        {"the current character again changes nothing",
         "characters_hero",
         "characters_hero",
         {},
         "characters_hero",
         false},
        {"an id no scene character has is still announced",
         "characters_hero",
         "characters_ghost",
         {"listener OnItemSelected null", "listener OnActiveCharacterChanged characters_ghost"},
         "characters_ghost",
         true},
        {"the empty id lets go of the character",
         "characters_hero",
         "",
         {"listener OnItemSelected null"},
         "characters_hero",
         true},
        {"an unknown id while none is controlled changes nothing",
         "",
         "characters_ghost",
         {},
         "characters_hero",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            m_world.LoadGameState(ReadTextFile(QUILLMERE_TEST_DATA "gamecomponents/party/gamestate.xml")));
        if (*c.from)
            m_hub.SetCurrentCharacter(c.from);
        // The item is put on the pointer after the first switch, which would have dropped it. A
        // case that changes nothing must leave it held and silent; the others show OnItemSelected
        // null.
        m_hub.SetSelectedItem(dynamic_cast<cl_ItemAsset*>(&m_world.Asset("characters_keeper")));
        m_heard.clear();

        m_hub.SetCurrentCharacter(c.to);
        EXPECT_EQ(m_heard, c.heard);
        // GetCharacter finds nobody for the unknown and the empty id, so in the last three rows
        // this asks for null and in the first for the hero.
        EXPECT_EQ(m_hub.GetCurrentCharacter(), m_characters.GetCharacter(c.to));
        EXPECT_EQ(m_world.gameState.GetCurrentCharacterId(), c.currentIdAfter);
        EXPECT_EQ(Location("scenes_hall", "characters_hero") == "positions_inactive_pc_characters_hero",
                  c.heroParked);
    }
}

// The portrait takes the click although the keeper is under the mouse: the companion's logic
// changes state while the hero's stays "idle". Once the portrait is gone, the same click reaches
// the hero. The object was thus neither used nor lost by the first click.
TEST_F(PartyTest, AClickOnAPortraitActivatesThatCharacter)
{
    m_hub.SetCurrentCharacter("characters_hero");
    m_hub.SetMouseOverObject(dynamic_cast<cl_ItemAsset*>(&m_world.Asset("characters_keeper")));
    m_hub.SetMouseOverPortrait(dynamic_cast<cl_CharacterAsset*>(&m_world.Asset("characters_companion")));
    EXPECT_TRUE(m_hub.Interact());
    EXPECT_TRUE(m_world.Logic("characters_companion").IsInState("activated"));
    EXPECT_TRUE(m_world.Logic("characters_hero").IsInState("idle")) << "the object under the mouse waits";

    m_hub.SetMouseOverPortrait(nullptr);
    EXPECT_TRUE(m_hub.Interact());
    EXPECT_TRUE(m_world.Logic("characters_hero").IsInState("interacting"));
}

// A reset hands the character back as the scene expects it, able to be picked and at unit scale.
// Without that, a hero scaled in one game would keep the size and stay impossible to pick in the
// next.
TEST_F(PartyTest, ResetLetsGoOfTheCharacterAndUndoesItsLook)
{
    m_hub.SetCurrentCharacter("characters_hero");
    Node(Character("characters_hero")).setScale(2, 2, 2);
    m_world.gameState.Clear();
    EXPECT_EQ(m_hub.GetCurrentCharacter(), nullptr);
    EXPECT_EQ(Entity(Character("characters_hero")).getQueryFlags(), 2u);
    EXPECT_EQ(Node(Character("characters_hero")).getScale(), Ogre::Vector3::UNIT_SCALE);
}

TEST_F(PartyTest, ACharacterThatIsDeletedIsNoLongerControlled)
{
    m_hub.SetCurrentCharacter("characters_hero");
    m_characters.UnloadCharacters();
    EXPECT_EQ(m_hub.GetCurrentCharacter(), nullptr);
    // A reset or a switch must not touch the deleted character (the sanitizers watch).
    m_world.gameState.Clear();
    // By now there is no old character to leave and no new one to find, so the hub has to come
    // through with nobody on either side.
    m_hub.SetCurrentCharacter("characters_companion");
}

// Notifications go round by round: all listeners hear of the dropped item before the first one
// hears of the new character. The fixture's own listener was added in the constructor and
// therefore comes first.
TEST_F(PartyTest, ListenersAreToldInTheOrderTheyCameAndOnlyWhileListed)
{
    RecordingListener second("second", m_heard);
    RecordingListener third("third", m_heard);
    m_hub.AddListener(&second);
    m_hub.AddListener(&third);
    // Adding a listener again is not refused. It takes one more place in the list and is told once
    // for each place, which is why "second" appears before and after "third".
    m_hub.AddListener(&second);
    cl_ItemAsset* keeper = dynamic_cast<cl_ItemAsset*>(&m_world.Asset("characters_keeper"));
    m_heard.clear();

    m_hub.SetMouseOverObject(keeper);
    m_hub.SetCurrentCharacter("characters_hero");
    EXPECT_EQ(m_heard, (Calls{
                           "listener OnInteractionChanged characters_keeper",
                           "second OnInteractionChanged characters_keeper",
                           "third OnInteractionChanged characters_keeper",
                           "second OnInteractionChanged characters_keeper",
                           "listener OnItemSelected null",
                           "second OnItemSelected null",
                           "third OnItemSelected null",
                           "second OnItemSelected null",
                           "listener OnActiveCharacterChanged characters_hero",
                           "second OnActiveCharacterChanged characters_hero",
                           "third OnActiveCharacterChanged characters_hero",
                           "second OnActiveCharacterChanged characters_hero",
                       }));

    // One removal takes the listener out of both its places, so a listener that was added twice is
    // gone after a single call.
    m_hub.RemoveListener(&second);
    m_heard.clear();
    m_hub.SetSelectedItem(keeper);
    EXPECT_EQ(m_heard,
              (Calls{"listener OnItemSelected characters_keeper", "third OnItemSelected characters_keeper"}));
    m_hub.RemoveListener(&third);
}

// The hub inside the application, which it asks to quit or to go to the main menu.
class HubInApplication : public testing::Test
{
protected:
    HubInApplication() { Restart(); }

    void Restart()
    {
        // The log capture goes before the application whose messages it records, and the old
        // application goes before the new one is built, because its parts are reached as
        // singletons and two sets must not exist together. The same order holds at the end of the
        // test, as m_log is declared after m_app.
        m_log.reset();
        m_app.reset();
        m_app = std::make_unique<TarqApp>();
        m_log = std::make_unique<LogCapture>();
        // The hub's requests are tested from within the game, so a later MODE_MAINMENU can only
        // come from the hub sending the application there.
        m_app->SetMode(TarqApp::MODE_INGAME);
    }

    // False when the program ends at the end of the frame.
    bool Frame()
    {
        Ogre::FrameEvent event{};
        event.timeSinceLastFrame = 0.25f;
        return m_app->UpdateFrame(event);
    }

    // Looked up at each call, since Restart replaces the application and a kept reference would
    // point to the hub of the old one.
    static cl_GameComponents& Hub() { return *cl_GameComponents::GetInstance(); }

    // Stands first so that the working folder is in place before the application is built and
    // until it is gone. The relative paths in the tests, such as data/common/quillmere.tdf, are
    // resolved against it.
    DemoWorkingFolder m_game{QUILLMERE_DEMO_DIR};
    std::unique_ptr<TarqApp> m_app;
    std::unique_ptr<LogCapture> m_log;
};

// Only the list of chapters is read and not the main menu's data, so there is nowhere to go back
// to. The message depends on whether the chapter is in that list: chapter9 is "not found" and
// chapter1 "cannot be started", though the starter fails for both.
TEST_F(HubInApplication, WithoutAMainMenuAChapterThatCannotStartEndsTheProgramWithAFailure)
{
    const auto fails = [](const std::string&, int32_t, std::string&) { return false; };
    const struct
    {
        const char* name;
        const char* chapter;
        // May be empty: the row with nullptr leaves the hub without anything to call, which has to
        // count as a failed start and not throw std::bad_function_call.
        cl_GameComponents::ChapterStarter starter;
        const char* logged;
    } cases[] = {
        {"the chapter does not exist", "chapter9", fails, "chapter 'chapter9' not found... quitting!"},
        {"nothing can start a chapter", "chapter9", nullptr, "chapter 'chapter9' not found... quitting!"},
        {"the chapter's data is broken", "chapter1", fails,
         "chapter 'chapter1' cannot be started... quitting!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        cl_TarqdataLoader::GetInstance()->ParseTdf("GAMEDATA", ReadTextFile("data/common/quillmere.tdf"),
                                                   "quillmere.tdf", false);
        // Set in each case after Restart, which has just built a new hub that knows nothing of the
        // starter given to the last one.
        Hub().SetChapterStarter(c.starter);
        Hub().RequestChapterStart(c.chapter, 1);
        EXPECT_FALSE(Frame());
        EXPECT_TRUE(m_app->IsQuitRequested());
        EXPECT_EQ(m_app->GetExitCode(), EXIT_FAILURE);
        EXPECT_TRUE(m_log->Contains(c.logged, cl_Logger::LEVEL_ERROR));
        // A failed request is cleared like a successful one, so it is not tried again in the next
        // frame.
        EXPECT_EQ(Hub().GetRequestedChapter(), "");
    }
}

// With the main menu's data loaded, the same failures do not end the program: the frame returns
// true, the exit code stays EXIT_SUCCESS and the menu shows the reason. No starter is set here, so
// the application's own one runs and finds the fault in the chapter's file.
TEST_F(HubInApplication, AChapterThatCannotStartGoesBackToTheMainMenuWhichSaysWhy)
{
    // Read before the loop, because the first case overwrites the file and the other needs the
    // good contents back.
    const std::string newGame = ReadTextFile("pimb/chapter1/gamestate.xml");
    const struct
    {
        const char* name;
        const char* chapter;
        // An empty string and null differ: the first writes an empty file, the second the contents
        // read above.
        const char* gamestate;
        const char* shown;
        const char* logged;
    } cases[] = {
        {"an empty gamestate.xml", "chapter1", "",
         "The chapter 'chapter1' cannot start: its gamestate.xml is empty.",
         "chapter 'chapter1' cannot be started... back to the main menu"},
        {"no such chapter", "chapter9", nullptr, "There is no chapter 'chapter9'.",
         "chapter 'chapter9' not found... back to the main menu"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        WriteTextFile("pimb/chapter1/gamestate.xml", c.gamestate ? c.gamestate : newGame);
        cl_TarqdataLoader& loader = *cl_TarqdataLoader::GetInstance();
        loader.ParseTdf("GAMEDATA", ReadTextFile("data/common/quillmere.tdf"), "quillmere.tdf", false);
        loader.ParseTdf("INTERFACEDATA", ReadTextFile("data/interface/mainmenu.tdf"), "mainmenu.tdf", false);
        // The pieces join to sendcmd("game", "StartChapter", "chapter9"), so the request takes the
        // way a button's script would take.
        ASSERT_TRUE(cl_ScriptSystem::GetInstance()->ExecuteString(
            std::string(R"(sendcmd("game", "StartChapter", ")") + c.chapter + "\")"));

        EXPECT_TRUE(Frame());
        EXPECT_FALSE(m_app->IsQuitRequested());
        EXPECT_EQ(m_app->GetExitCode(), EXIT_SUCCESS);
        EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
        const cl_MainMenu& menu = cl_GUISystem::GetInstance()->GetMainMenu();
        EXPECT_TRUE(menu.IsShown());
        EXPECT_EQ(menu.GetPageStack(), (std::vector<std::string>{"MainPage_left", "MainPage"}));
        EXPECT_EQ(menu.GetFailureMessage(), c.shown);
        EXPECT_TRUE(m_log->Contains(c.logged, cl_Logger::LEVEL_ERROR));
        // The two ends of a failed start have different last words, "quitting!" and "back to the
        // main menu"; exactly one of them may be logged.
        EXPECT_FALSE(m_log->Contains("quitting!"));
        EXPECT_EQ(Hub().GetRequestedChapter(), "");
    }
}

// The command only leaves a request, and the next frame builds the new game from the chapter's
// data. Since no starter is set in the test, this runs the application's own way from the script
// to the loaded game state.
TEST_F(HubInApplication, AChapterStartedFromLuaIsTheNewGameOfALaterFrame)
{
    // The chapters the game has, as the start-up reads them.
    cl_TarqdataLoader::GetInstance()->ParseTdf("GAMEDATA", ReadTextFile("data/common/quillmere.tdf"),
                                               "quillmere.tdf", false);
    cl_GameState& gameState = *cl_GameState::GetInstance();
    // The table _globals is kept if there is one, so only the difficulty in it is changed.
    // StartChapter takes the difficulty from there and not from an argument.
    ASSERT_TRUE(cl_ScriptSystem::GetInstance()->ExecuteString(R"(
        _globals = _globals or {}
        _globals.difficulty = 1
        sendcmd("game", "StartChapter", "chapter1"))"));
    EXPECT_EQ(gameState.GetRoot(), nullptr) << "nothing starts before the frame";

    EXPECT_TRUE(Frame());
    EXPECT_EQ(Hub().GetRequestedChapter(), "");
    EXPECT_EQ(gameState.GetCurrentChapter(), "chapter1");
    EXPECT_EQ(gameState.GetCurrentSceneId(), "scenes_tower");
    EXPECT_EQ(cl_ScriptSystem::GetInstance()->GetDifficulty(), 1);
    EXPECT_FALSE(m_app->IsQuitRequested());
}

// The key in the settings is "unlocked_" followed by the argument, and the value is the text
// "true". The chapter need not exist: no list of chapters is loaded here.
TEST_F(HubInApplication, UnlockChapterGoesToTheSettings)
{
    ASSERT_TRUE(
        cl_ScriptSystem::GetInstance()->ExecuteString(R"(sendcmd("game", "UnlockChapter", "chapter7"))"));
    EXPECT_EQ(cl_Config::GetInstance()->GetValue("unlocked_chapter7"), "true");
}

// Both requests are made in the same frame and are worked off one at a time. Frame one is blocked
// and does nothing, frame two starts the chapter, and frame three, with no chapter requested any
// more, ends the game.
TEST_F(HubInApplication, GameOverWaitsForTheChapterStartAndForInteraction)
{
    cl_GameState& gameState = *cl_GameState::GetInstance();
    TiXmlDocument document;
    document.Parse(DemoNewGameState().c_str());
    // Gives the game state a tree of its own without starting a chapter, so the null root at the
    // end shows that the game over closed it.
    ASSERT_TRUE(gameState.ReplaceTree(*document.RootElement()));
    int starts = 0;
    Hub().SetChapterStarter(
        [&starts](const std::string&, int32_t, std::string&)
        {
            ++starts;
            return true;
        });
    cl_SceneManager::GetInstance()->SetInteractionBlocked(true);
    Hub().RequestGameOver();
    Hub().RequestChapterStart("chapter1", 1);

    Frame();
    EXPECT_EQ(starts, 0);
    cl_SceneManager::GetInstance()->SetInteractionBlocked(false);
    Frame();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Hub().IsGameOverRequested()) << "only looked at while no chapter is requested";
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_INGAME);

    Frame();
    EXPECT_FALSE(Hub().IsGameOverRequested());
    EXPECT_EQ(gameState.GetRoot(), nullptr) << "the chapter was closed";
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    EXPECT_FALSE(m_app->IsQuitRequested());
}

TEST_F(HubInApplication, GameOverEndsARunningMinigameWhileItsChapterIsStillOpen)
{
    // Notes whether the chapter's game state was still there when it ended.
    class Puzzle : public cl_Minigame
    {
    public:
        // The minigame manager owns the puzzle and lives longer than the test's body. The shared
        // pointer keeps the list alive for an End that comes as late as the taking down of the
        // application.
        explicit Puzzle(std::shared_ptr<std::vector<bool>> endedWithChapter)
            : m_endedWithChapter(std::move(endedWithChapter))
        {
        }
        void End() override
        {
            // Adds an entry at each call, so the list tells both how often the game was ended and
            // whether the chapter was open at that moment.
            m_endedWithChapter->push_back(cl_GameState::GetInstance()->GetRoot() != nullptr);
        }

    private:
        std::shared_ptr<std::vector<bool>> m_endedWithChapter;
    };
    cl_GameState& gameState = *cl_GameState::GetInstance();
    TiXmlDocument document;
    document.Parse(DemoNewGameState().c_str());
    ASSERT_TRUE(gameState.ReplaceTree(*document.RootElement()));
    const auto endedWithChapter = std::make_shared<std::vector<bool>>();
    cl_MinigameManager& minigames = *cl_MinigameManager::GetInstance();
    minigames.ReplaceMinigame("puzzle", std::make_unique<Puzzle>(endedWithChapter));
    minigames.StartMinigame("puzzle", nullptr);

    Hub().RequestGameOver();
    Frame();
    EXPECT_EQ(m_app->GetMode(), TarqApp::MODE_MAINMENU);
    // Left running behind the menu, it would work on the scene that closing the chapter unloaded.
    EXPECT_EQ(minigames.GetCurrentMinigame(), nullptr);
    // One entry, and it is true: the minigame was ended once, and before the game state was
    // cleared.
    EXPECT_EQ(*endedWithChapter, std::vector<bool>{true});
}
// The receiver "game" driven from Lua over a small chapter: the hero's logic names a sequence, a text and
// a minigame; the keeper has a topic for the hero. The tower scene is loaded with its navmesh.
class GameCommandTest : public testing::Test
{
protected:
    // The tower's walkable floor: one triangle around (1 2 3.5), one far off.
    static std::string TowerNavmeshMesh()
    {
        // Called several times for each case, while a mesh name may be taken only once in Ogre's
        // mesh manager. The mesh is therefore created at the first call and only named afterwards.
        const std::string name = "navmesh_tower.mesh";
        if (!Ogre::MeshManager::getSingleton().resourceExists(name))
        {
            // The triangles share no corner. A box around (1, 2, 3.5) with extents 0.5, 0.5 and 1
            // meets the first, and the second starts at x = 10, far outside. So a surface id set
            // in that box changes one of the two and the output reads "7 -1".
            CreateTriangleMesh(name,
                               {{0.5f, 1.5f, 3.5f},
                                {1.5f, 1.5f, 3.5f},
                                {1.0f, 2.5f, 3.5f},
                                {10, 0, 0},
                                {11, 0, 0},
                                {10, 1, 0}},
                               {0, 1, 2, 3, 4, 5});
        }
        return name;
    }

    GameCommandTest()
    {
        // Loads the chapter only. The game state and the tower scene come with Restart, which each
        // test has to call first, since Probes uses the loaded scene without checking for it.
        m_world.LoadChapter(QUILLMERE_TEST_DATA "gamecomponents/commands/");
        m_hub.AddListener(&m_listener);
    }

    // The new state, and what the words of arrange name: "dialog" (the keeper is the partner), "query" (a
    // choice query waits), "hover" (the key under the mouse), "held" (the key on the pointer), "video"
    // (a video plays), "front" (the hero's talk sequence is the foreground's front).
    void Restart(const std::string& arrange)
    {
        EXPECT_TRUE(
            m_world.LoadGameState(ReadTextFile(QUILLMERE_TEST_DATA "gamecomponents/commands/gamestate.xml")));
        auto scene = MakeScene("scenes_tower");
        // The mesh goes into the scene before SetNavmesh names it: a scene without a navmesh of
        // that name leaves its characters with none.
        scene->AddEnvironment(TowerNavmeshMesh(), Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion::IDENTITY);
        scene->SetNavmesh(TowerNavmeshMesh());
        m_scenes.SetLoadedScene(std::move(scene));
        m_dialogs.ClearChoices();
        // One choice is there from the start, so that adding can be told from replacing and
        // clearing has something to clear.
        m_dialogs.AddChoice("old", "texts_choice");
        // The words are looked for as parts of the text, so several can be given in one string, in
        // whatever order.
        m_dialogs.queryPending = arrange.find("query") != std::string::npos;
        // The partner must be gone before the mouse-over object is cleared, because during a
        // dialog the hub refuses the change. For the same reason "dialog" is arranged after
        // "hover".
        m_dialogs.partner = nullptr;
        m_hub.SetSelectedItem(nullptr);
        m_hub.SetMouseOverObject(nullptr);
        if (arrange.find("hover") != std::string::npos)
            m_hub.SetMouseOverObject(Item("items_key"));
        if (arrange.find("held") != std::string::npos)
            m_hub.SetSelectedItem(Item("items_key"));
        if (arrange.find("dialog") != std::string::npos)
            m_dialogs.partner = dynamic_cast<cl_CharacterAsset*>(&m_world.Asset("characters_keeper"));
        m_hub.GetVideoPlayer().Stop();
        if (arrange.find("video") != std::string::npos)
            m_hub.GetVideoPlayer().Play("old.ogv");
        // A sequence that showed an interaction of an item before.
        auto& talk = dynamic_cast<cl_SequenceAsset&>(m_world.Asset("sequences_talk"));
        // These leftovers differ on purpose from what the sequence commands must set. A command
        // that forgets to write one of them shows it, for instance as "caller item" in place of
        // "caller none".
        talk.SetOwnerLogic(nullptr);
        talk.SetUsedItem(Item("items_key"));
        talk.SetInteractionTarget(Item("items_key"));
        talk.SetCallerName("item");
        talk.SetBlocking(false);
        m_sequences.fronts.clear();
        if (arrange.find("front") != std::string::npos)
        {
            talk.SetOwnerLogic(&m_world.Logic("characters_hero"));
            m_sequences.fronts[cl_SequencePlayer::FOREGROUND] = &talk;
        }
        // The newest request wins, so an empty one replaces what a StartChapter of the case before
        // left, and the update has no chapter to start.
        m_hub.RequestChapterStart("", 0);
        m_hub.Update(0.0f);
        EXPECT_TRUE(m_world.script.ExecuteString("_globals = {difficulty = 2}"));
        m_calls.clear();
        m_heard.clear();
        m_world.log.Clear();
        // Taken last, when the arrangement is complete: Effects reports only what differs from
        // this picture.
        m_before = Probes();
    }

    // What can be seen of the game, by name.
    std::map<std::string, std::string> Probes()
    {
        // The surface ids are joined in the order of the triangles, with a space before each but
        // the first, as in "-1 -1" for the untouched floor.
        std::string surfaces;
        const cl_Navmesh* navmesh = m_scenes.GetLoadedScene()->FindNavmesh(TowerNavmeshMesh());
        for (int i = 0; i < navmesh->GetTriangleCount(); ++i)
            surfaces += Format(i ? " %d" : "%d", navmesh->GetTriangle(i).localSurfaceId);
        std::string choices;
        for (const auto& choice : m_dialogs.GetChoices())
            choices += choice.first + ":" + choice.second + " ";
        const TiXmlElement* root = m_world.gameState.GetRoot();
        // Being a map, the result is sorted by name. Changed probes therefore appear in that order
        // in the effects, "scene navmesh" before "tower navmesh". A new probe has to give the same
        // text after each Restart, or it would turn up in cases it has nothing to do with.
        return {
            {"selected", IdOf(m_hub.GetSelectedItem())},
            {"hover", IdOf(m_hub.GetMouseOverObject())},
            {"partner", IdOf(m_dialogs.GetDialogPartner())},
            {"choices", choices},
            {"video", static_cast<RecordingVideoPlayer&>(m_hub.GetVideoPlayer()).video},
            {"requested", m_hub.GetRequestedChapter() + " " + std::to_string(m_hub.GetRequestedDifficulty())},
            {"gameover", m_hub.IsGameOverRequested() ? "true" : "false"},
            {"chapter", m_world.gameState.GetCurrentChapter()},
            {"character", m_world.gameState.GetCurrentCharacterId()},
            {"hint", PrintedXml(root ? root->FirstChildElement("currenthint") : nullptr)},
            {"scene navmesh", m_scenes.GetLoadedScene()->GetNavmeshName()},
            {"tower navmesh", SceneAsset("scenes_tower").GetNavMesh()},
            {"garden navmesh", SceneAsset("scenes_garden").GetNavMesh()},
            {"surfaces", surfaces},
            {"switch", m_scenes.IsCharacterSwitchPending() ? m_scenes.GetSwitchTarget() : ""},
            {"quests", PrintedXml(root ? root->FirstChildElement("questlog") : nullptr)},
            {"party", PrintedXml(root ? root->FirstChildElement("party") : nullptr)},
        };
    }

    // The calls, what the listener heard, the log lines and the probes that changed since Restart.
    std::string Effects()
    {
        // The effects are grouped by kind: calls, notifications, log lines, changed probes. Order
        // counts within the first three groups, but the text does not tell whether a log line came
        // before or after a call.
        std::vector<std::string> effects = m_calls;
        effects.insert(effects.end(), m_heard.begin(), m_heard.end());
        // The part of a log line from " -> " on is cut off; a line without it stays whole, as find
        // then returns npos and substr takes everything.
        for (const LogCapture::Line& line : m_world.log.Lines())
            effects.push_back("log " + line.text.substr(0, line.text.find(" -> ")));
        for (const auto& probe : Probes())
        {
            if (probe.second != m_before[probe.first])
                effects.push_back(probe.first + "=" + probe.second);
        }
        std::string joined;
        for (const std::string& effect : effects)
            joined += (joined.empty() ? "" : "; ") + effect;
        return joined;
    }

    // The answer of the command whose name and arguments are the Lua values of arguments.
    bool Answer(const std::string& arguments)
    {
        // The text is run as a Lua return statement, so the arguments get the types that Lua gives
        // them, such as 0/0 or true. The values arrive last first: for "AbortSequence", 2 the
        // number is at index 0 and the name at index 1.
        cl_ArgList values;
        EXPECT_TRUE(m_world.script.ExecuteString("return " + arguments, values));
        // The last value comes first.
        cl_Command command(values.GetArg(values.GetSize() - 1)->GetString());
        // Goes down from the value next to the name, and each GetArg(-1) opens a new place at the
        // end, so the command has its arguments in the order written.
        for (int i = values.GetSize() - 2; i >= 0; --i)
            *command.m_arguments.GetArg(-1) = *values.GetArg(i);
        return m_world.script.SendCmd("game", command);
    }

    cl_ItemAsset* Item(const std::string& id) { return dynamic_cast<cl_ItemAsset*>(&m_world.Asset(id)); }
    cl_SceneAsset& SceneAsset(const std::string& id)
    {
        return dynamic_cast<cl_SceneAsset&>(m_world.Asset(id));
    }

    HeadlessOgre m_ogre;
    AssetWorld m_world;
    cl_SceneManager m_scenes{m_world.script};
    cl_MinigameManager m_minigames;
    Calls m_calls;
    Calls m_heard;
    RecordingListener m_listener{"listener", m_heard};
    cl_GameComponents m_hub{m_world.script, RecordingComponents(m_calls)};
    RecordingSequencePlayer& m_sequences = static_cast<RecordingSequencePlayer&>(m_hub.GetSequencePlayer());
    RecordingDialogSystem& m_dialogs = static_cast<RecordingDialogSystem&>(m_hub.GetDialogSystem());
    std::map<std::string, std::string> m_before;
};

// Each row runs twice from a fresh start. The first run takes the bool that the receiver answers,
// the second sends the command from Lua and takes the returned values and the effects. The bool is
// no sign of success: GameOver answers false and sets its request, while a PlaySequence that
// starts nothing answers true.
TEST_F(GameCommandTest, EachCommandReadsItsArgumentsAndAnswersItsValue)
{
    const char* const talk = "layer -1 owner characters_hero caller none blocking item null target null";
    // A background sequence keeps the layer it was given and does not block.
    const char* const talkOn2 =
        "layer 2 owner characters_hero caller none not blocking item null target null";
    // The loaded tower has only the navmesh of its mesh; the name is recorded all the same.
    const std::string UNKNOWN_TOWER_NAVMESH =
        "log The scene 'scenes_tower' has no navmesh 'navmesh_b'; the characters have none now.; "
        "scene navmesh=navmesh_b; tower navmesh=navmesh_b";
    const struct
    {
        const char* arrange;
        // Words such as "text", "sequence" and "game" are no ids but parameters of the caller's
        // logic, which hold the ids. With "characters_hero", "sequence" names sequences_talk,
        // while his "nothing" names sequences_none, which is in no pool. That is why messages
        // quote an id that the command does not contain.
        const char* arguments; // after "game"
        bool answer;
        // What Lua gets back, each value with its type in front. An empty text means that nothing
        // was returned, which differs from a returned false: that reads "bool false".
        const char* results;
        // The whole outcome and not a part of it, so a command that changes something besides its
        // task fails its row. Empty means no call, no notification, no log line and no changed
        // probe.
        std::string effects;
    } cases[] = {
        {"", R"("NoSuchCommand")", false, "", ""},
        {"", R"("AddQuestText", "characters_hero", "quests_old", "text")", true, "",
         "quests=<questlog><quest id=\"quests_old\" titleref=\"texts_choice\"><texts><text "
         "textref=\"texts_choice\" /></texts></quest></questlog>"},
        {"", R"("AddQuestText", "characters_hero", "quests_old", "nothing")", true, "",
         "log AddQuestText: the pool 'texts' has no asset 'sequences_none'; nothing done"},
        {"", R"("DeleteQuest", "quests_old")", true, "", "quests=<questlog />"},
        {"", R"("DeleteQuest", "quests_none")", true, "", ""},
        {"", R"("SetQuestSlotText", "characters_hero", "quests_new", "slot1", "text", true)", false, "",
         "quests=<questlog><quest id=\"quests_old\" titleref=\"texts_choice\" /><quest "
         "id=\"quests_new\"><slots><slot id=\"slot1\" textref=\"texts_choice\" done=\"true\" "
         "/></slots></quest></questlog>"},
        {"", R"("SetQuestSlotText", "characters_nobody", "quests_new", "slot1", "text", true)", false, "",
         ""},
        {"", R"("SetQuestTitle", "characters_hero", "quests_new", "text")", false, "",
         "quests=<questlog><quest id=\"quests_old\" titleref=\"texts_choice\" /><quest id=\"quests_new\" "
         "titleref=\"texts_choice\" /></questlog>"},
        {"", R"("SetQuestTitle", "characters_mute", "quests_new", "text")", false, "", ""},
        {"", R"("AddCharacterToParty", "characters_hero")", false, "",
         "party=<party><member characterid=\"characters_keeper\" tag=\"first\" /><member "
         "characterid=\"characters_hero\" /></party>"},
        {"", R"("RemoveCharacterFromParty", "characters_keeper")", false, "", "party=<party />"},
        {"", R"("SetPartyTag", "characters_keeper", "leader")", false, "",
         "party=<party><member characterid=\"characters_keeper\" tag=\"leader\" /></party>"},
        {"", R"("ExitDialog")", true, "", "ExitDialog"},
        {"", R"("AbortSequence", 2)", true, "", "AbortSequence 2"},
        {"", R"("AddChoice", "characters_hero", "yes", "text")", true, "",
         "choices=old:texts_choice yes:texts_choice "},
        {"", R"("AddChoice", "characters_hero", "yes", "nothing")", true, "",
         "log AddChoice: the pool 'texts' has no asset 'sequences_none'; nothing done"},
        {"", R"("AddChoice", "characters_nobody", "yes", "text")", true, "", ""},
        {"", R"("AddChoice", "characters_mute", "yes", "text")", true, "", ""},
        {"", R"("CharacterInDialog", "characters_keeper")", true, "bool false", ""},
        {"dialog", R"("CharacterInDialog", "characters_keeper")", true, "bool true", ""},
        {"dialog", R"("CharacterInDialog", "characters_hero")", true, "bool false", ""},
        {"", R"("IsDialogActive")", false, "bool false", ""},
        {"query", R"("IsDialogActive")", false, "bool true", ""},
        {"", R"("ClearChoices")", true, "", "choices="},
        {"", R"("GetCurrentCharacter")", true, "string characters_hero", ""},
        {"", R"("GetCurrentScene")", true, "string scenes_tower", ""},
        {"", R"("GetCurrentSceneName")", true, "string scenes_tower", ""},
        {"front", R"("GetSequenceCaller", -1)", true, "string characters_hero", ""},
        {"front", R"("GetSequenceCallerType", -1)", true, "string character", ""},
        {"front", R"("GetSequenceCaller", 3)", true, "", ""},
        {"", R"("GetSequenceCallerType", -1)", true, "", ""},
        {"", R"("PlaySequence", "characters_hero", "sequence")", true, "",
         std::string("PlaySequence sequences_talk ") + talk},
        {"", R"("EnqueueSequence", "characters_hero", "sequence")", true, "",
         std::string("EnqueueSequence sequences_talk ") + talk},
        {"", R"("PlayBackgroundSequence", "characters_hero", "sequence", 2)", true, "",
         std::string("PlaySequence sequences_talk ") + talkOn2},
        {"", R"("EnqueueBackgroundSequence", "characters_hero", "sequence", 2)", true, "",
         std::string("EnqueueSequence sequences_talk ") + talkOn2},
        {"", R"("PlaySequence", "characters_hero", "nothing")", true, "",
         "log PlaySequence: the pool 'sequences' has no asset 'sequences_none'; nothing done"},
        {"", R"("PlaySequence", "characters_nobody", "sequence")", true, "",
         "log PlaySequence: the asset 'characters_nobody' names no sequence in its parameter 'sequence'; "
         "nothing started"},
        {"", R"("EnqueueSequence", "characters_mute", "sequence")", true, "",
         "log EnqueueSequence: the asset 'characters_mute' names no sequence in its parameter 'sequence'; "
         "nothing started"},
        {"", R"("QueryChoice", "characters_hero")", true, "", "QueryChoice characters_hero"},
        {"", R"("QueryChoice", "characters_nobody")", true, "", ""},
        {"", R"("SetNavmesh", "navmesh_b")", false, "", UNKNOWN_TOWER_NAVMESH},
        {"", R"("SetNavmesh", "navmesh_b", "scenes_tower")", false, "", UNKNOWN_TOWER_NAVMESH},
        {"", R"("SetNavmesh", "navmesh_b", "scenes_garden")", false, "", "garden navmesh=navmesh_b"},
        {"", R"("SetNavmesh", "navmesh_b", "scenes_none")", false, "",
         "log SetNavmesh: the pool 'scenes' has no asset 'scenes_none'; nothing done"},
        {"", R"("SetLocalSurfaceId", "navmesh_tower.mesh", 7, 1, 2, 3.5, 0.5, 0.5, 1)", false, "",
         "surfaces=7 -1"},
        {"", R"("SetLocalSurfaceId", "navmesh_none", 7, 1, 2, 3.5, 0.5, 0.5, 1)", false, "", ""},
        {"", R"("UseItem", "items_key")", true, "", "listener OnItemSelected items_key; selected=items_key"},
        {"held", R"("UseItem", "items_none")", true, "",
         "listener OnItemSelected null; log UseItem: the pool 'items' has no asset 'items_none'; nothing "
         "done; "
         "selected=null"},
        {"hover", R"("StartDialog", "characters_keeper")", true, "",
         "StartSubDialog characters_keeper null; listener OnInteractionChanged null; hover=null"},
        {"hover", R"("StartDialog", "characters_mute")", true, "",
         "StartSubDialog characters_mute null; listener OnInteractionChanged null; hover=null"},
        {"", R"("StartDialog", "characters_nobody")", true, "",
         "log StartDialog: the pool 'characters' has no asset 'characters_nobody'; nothing done"},
        {"", R"("StartSubDialog", "characters_keeper", "sub")", true, "",
         "StartSubDialog characters_keeper topics_tower"},
        {"", R"("StartSubDialog", "characters_keeper", "none")", true, "",
         "StartSubDialog characters_keeper null"},
        {"", R"("StartSubDialog", "characters_mute", "sub")", true, "",
         "StartSubDialog characters_mute null"},
        {"", R"("StartSubDialog", "characters_nobody", "sub")", true, "",
         "log StartSubDialog: the pool 'characters' has no asset 'characters_nobody'; nothing done"},
        // No minigame is registered here: the default one runs, named.
        {"", R"("StartMinigame", "maze")", true, "",
         "ExitDialog; log There is no minigame 'maze'; the default minigame runs in its place."},
        {"", R"("StartMinigame", "characters_hero", "game")", true, "",
         "ExitDialog; log There is no minigame 'puzzle'; the default minigame runs in its place."},
        // An extra argument is ignored: with two or more, the caller's param names the minigame.
        {"", R"("StartMinigame", "characters_hero", "game", 3)", true, "",
         "ExitDialog; log There is no minigame 'puzzle'; the default minigame runs in its place."},
        {"", R"("StartMinigame", "characters_nobody", "game")", true, "",
         "log StartMinigame: the asset 'characters_nobody' names no minigame in its parameter 'game'; "
         "nothing started"},
        {"", R"("StopMinigame")", true, "", ""},
        {"", R"("IsMinigameActive")", true, "bool false", ""},
        {"", R"("StartMovie")", true, "", "video=welk_teaser_high.ogv"},
        {"", R"("StartMovie", "intro.ogv", 3)", true, "", "video=welk_teaser_high.ogv"},
        {"video", R"("StopMovie")", true, "", "video="},
        {"", R"("StartChapter", "chapter2")", false, "", "requested=chapter2 2"},
        {"", R"("GameOver")", false, "", "gameover=true"},
        {"", R"("SetCurrentChapter", "chapter2")", false, "",
         "log Entering chapter/section 'chapter2'; chapter=chapter2"},
        {"", R"("SetCurrentHint", "characters_hero", "texts_choice")", false, "",
         "hint=<currenthint><characters_hero>texts_choice</characters_hero></currenthint>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        Restart(c.arrange);
        EXPECT_EQ(Answer(c.arguments), c.answer);
        // The first run has already changed the game, and DeleteQuest, for one, would find nothing
        // left to delete, so the second run starts afresh.
        Restart(c.arrange);
        EXPECT_EQ(ReturnedText(std::string("return sendcmd(\"game\", ") + c.arguments + ")"), c.results);
        EXPECT_EQ(Effects(), c.effects);
    }
}

// Too many arguments do no harm, and one of the wrong kind reads as the default of its type, with
// a warning: 0 for an int, an empty string, or false. The command then runs with that value.
// Fractions lose their decimals towards zero, so 1.5 becomes layer 1 and -2.5 becomes -2, without
// a warning.
TEST_F(GameCommandTest, ExtraArgumentsAreIgnoredAndOtherKindsReadAsTheGettersDefault)
{
    // The getter's warning about the command's argument of that position.
    const auto unread = [](const std::string& command, int argument, const char* warning)
    {
        // The position counts from 1 and leaves out the command's name: in "StartMinigame",
        // "characters_hero", 4 the number is argument 2.
        return "log Receiver 'game', command '" + command + "', argument " + std::to_string(argument) + ": " +
               warning;
    };
    const char* const notInt = "Stored data-type is not an 'int' (nor a 'double').";
    const char* const notString = "Stored data-type is not a 'string'.";
    const struct
    {
        const char* arguments; // after "game"
        bool answer;
        // The warning stands after the call it belongs to, as in "AbortSequence 0; log ...",
        // because Effects lists calls before log lines and not because it was logged later.
        std::string effects;
    } cases[] = {
        {R"("ExitDialog", 1)", true, "ExitDialog"},
        {R"("AbortSequence", 1.5)", true, "AbortSequence 1"},
        {R"("AbortSequence", -2.5)", true, "AbortSequence -2"},
        {R"("AbortSequence", "two")", true, "AbortSequence 0; " + unread("AbortSequence", 1, notInt)},
        {R"("PlaySequence", "characters_hero", "sequence", 2)", true,
         "PlaySequence sequences_talk layer -1 owner characters_hero caller none blocking item null target "
         "null"},
        {R"("SetNavmesh", "navmesh_b", "scenes_garden", "x")", false, "garden navmesh=navmesh_b"},
        {R"("StartMinigame", 4)", true,
         unread("StartMinigame", 1, notString) +
             "; log StartMinigame without a minigame name starts nothing"},
        {R"("StartMinigame", "characters_hero", 4)", true,
         unread("StartMinigame", 2, notString) + "; log StartMinigame: the asset 'characters_hero' names no "
                                                 "minigame in its parameter ''; nothing "
                                                 "started"},
        {R"("StartChapter", "chapter2", 1)", false, "requested=chapter2 2"},
        {R"("GameOver", true)", false, "gameover=true"},
        {R"("SetCurrentHint", "characters_hero", true)", false,
         unread("SetCurrentHint", 2, notString) +
             "; hint=<currenthint><characters_hero></characters_hero></currenthint>"},
        {R"("SetQuestSlotText", "characters_hero", "quests_new", "slot1", "text", "yes")", false,
         unread("SetQuestSlotText", 5, "Stored data-type is not a 'bool'.") +
             "; quests=<questlog><quest id=\"quests_old\" titleref=\"texts_choice\" /><quest "
             "id=\"quests_new\"><slots><slot id=\"slot1\" textref=\"texts_choice\" done=\"false\" "
             "/></slots></quest></questlog>"},
        {R"("DeleteQuest", false)", true, unread("DeleteQuest", 1, notString)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        Restart("");
        EXPECT_EQ(Answer(c.arguments), c.answer);
        EXPECT_EQ(Effects(), c.effects);
    }
}

// A missing argument is treated more strictly than one of the wrong kind: the command does not run
// at all, it answers false and returns nothing. The refusal gives the type and the name of the
// argument, so "int layer" tells the script's writer what to add.
TEST_F(GameCommandTest, AMissingRequiredArgumentRefusesTheCommandWithOneLineNamingIt)
{
    const struct
    {
        const char* arguments; // after "game"
        const char* missing;
    } cases[] = {
        {R"("AddChoice", "characters_hero", "yes")", "string param"},
        {R"("PlayBackgroundSequence", "characters_hero", "sequence")", "int layer"},
        {R"("SetNavmesh")", "string navmesh"},
        {R"("SetLocalSurfaceId", "navmesh_tower", 7, 1, 2, 3, 0.5, 0.5)", "number extent z"},
        {R"("UseItem")", "string item id"},
        {R"("StartMinigame")", "string name or caller"},
        {R"("SetPartyTag", "characters_keeper")", "string tag"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // The key is held so that a UseItem that ran in spite of the refusal would show: with an
        // id it cannot find, that command drops the held item.
        Restart("held");
        EXPECT_FALSE(Answer(c.arguments));
        Restart("held");
        EXPECT_EQ(ReturnedText(std::string("return sendcmd(\"game\", ") + c.arguments + ")"), "");
        // Cuts the command's name out of the row. In "UseItem" with its quotes the closing quote
        // is at index 8, so substr(1, 7) gives the seven letters between.
        const std::string name =
            std::string(c.arguments).substr(1, std::string(c.arguments).find('"', 1) - 1);
        EXPECT_EQ(Effects(), "log Receiver 'game' refused the command '" + name + "': the argument '" +
                                 c.missing + "' is missing.");
    }
}

// Lua's 0/0 and math.huge are of type number and would pass a check of the type alone. Turning
// them into an int is undefined behaviour in C++, so they must be refused before the conversion.
// The refusal holds for plain numbers too, as the x of SetLocalSurfaceId shows.
TEST_F(GameCommandTest, ANumberThatIsNoNumberRefusesTheCommandWithOneLineNamingIt)
{
    const struct
    {
        const char* arguments; // after "game"
        const char* refusal;
    } cases[] = {
        {R"("AbortSequence", 0/0)", "the argument 'int layer' is nan"},
        {R"("GetSequenceCaller", math.huge)", "the argument 'int layer' is inf"},
        {R"("PlayBackgroundSequence", "characters_hero", "sequence", -math.huge)",
         "the argument 'int layer' is -inf"},
        {R"("SetLocalSurfaceId", "navmesh_tower", 7, 0/0, 2, 3, 0.5, 0.5, 0.5)",
         "the argument 'number x' is nan"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // With the hero's sequence in front, a layer wrongly read as the foreground would find a
        // caller, so the refusal is not hidden by an empty player.
        Restart("front");
        EXPECT_FALSE(Answer(c.arguments));
        const std::string name =
            std::string(c.arguments).substr(1, std::string(c.arguments).find('"', 1) - 1);
        EXPECT_EQ(Effects(), "log Receiver 'game' refused the command '" + name + "': " + c.refusal +
                                 ", no number it can use.");
    }
}

// The id has to be in the pool of characters. items_key is an asset of the chapter but in another
// pool, and is turned away like an unknown id; the empty id has a message of its own.
TEST_F(GameCommandTest, OnlyACharacterOfTheChapterJoinsTheParty)
{
    const struct
    {
        const char* id;
        std::string effects;
    } cases[] = {
        {"", "log AddCharacterToParty: no character id; nothing done"},
        {"characters_nobody",
         "log AddCharacterToParty: the pool 'characters' has no asset 'characters_nobody'; nothing done"},
        {"items_key",
         "log AddCharacterToParty: the pool 'characters' has no asset 'items_key'; nothing done"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        Restart("");
        EXPECT_FALSE(Answer(std::string(R"("AddCharacterToParty", ")") + c.id + "\""));
        // The answer is false for an accepted character as well, so only this tells them apart:
        // the log line is there and no "party=" follows it.
        EXPECT_EQ(Effects(), c.effects);
    }
}

// The difficulty is read when the command is sent and kept with the request. The first command
// takes the 2 that Restart put into _globals, the second the 3 set in between, and only "chapter3
// 3" is started.
TEST_F(GameCommandTest, TheLastChapterStartOfAFrameWinsWithItsDifficulty)
{
    Restart("");
    EXPECT_TRUE(m_world.script.ExecuteString(R"(
        sendcmd("game", "StartChapter", "chapter2")
        _globals.difficulty = 3
        sendcmd("game", "StartChapter", "chapter3"))"));
    std::vector<std::string> started;
    // Set after both commands were sent, which is early enough because the starter is looked for
    // in the hub's update and not when the request is made.
    m_hub.SetChapterStarter(
        [&started](const std::string& chapter, int32_t difficulty, std::string&)
        {
            started.push_back(chapter + " " + std::to_string(difficulty));
            return true;
        });
    EXPECT_TRUE(started.empty()) << "nothing starts before the hub's frame";
    m_hub.Update(0.0f);
    // A second update with nothing requested: had the first one left the request in place, the
    // chapter would be listed twice.
    m_hub.Update(0.0f);
    EXPECT_EQ(started, std::vector<std::string>{"chapter3 3"});
}
} // namespace
