/*
 * Joins the player's mouse, the script commands sent to the receiver "game" and the game state's
 * notices to the components that play sequences, run dialogs and keep items, party and quests.
 * Clicks pass a check that interaction is possible and then go to the dialog, the portrait or the
 * object under the mouse; commands are looked up in a table and run by small handlers that turn
 * ids into pool assets. All of them share four raw pointers: the hovered object, the hovered
 * portrait, the held item and the controlled character, which have to be dropped before the assets
 * or the character behind them go. Chapter starts and game overs are merely noted when asked for
 * and carried out later by the per-frame update, once nothing blocks the player.
 */
#include "gamecomponents/cl_GameComponents.h"

#include "TarqApp.h"
#include "assets/cl_AssetLogic.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_CharacterPool.h"
#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SceneAsset.h"
#include "assets/cl_ScenePool.h"
#include "assets/cl_TextPool.h"
#include "assets/cl_TopicAsset.h"
#include "assets/cl_TopicPool.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/CommandArguments.h"
#include "common/LogCall.h"
#include "common/StringHelpers.h"
#include "common/cl_Command.h"
#include "common/cl_GameTime.h"
#include "common/cl_Localizer.h"
#include "common/cl_ScriptSystem.h"
#include "common/cl_TarqdataLoader.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "gamecomponents/cl_Inventory.h"
#include "gamecomponents/cl_Party.h"
#include "gamecomponents/cl_QuestSystem.h"
#include "gamecomponents/cl_SaveGameManager.h"
#include "gamecomponents/cl_VideoPlayer.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "minigames/cl_MinigameManager.h"

#include <OgreSceneNode.h>
#include <tinyxml.h>

namespace
{
// Names the group both when the hub joins the game time and when the group's flow and cap are set;
// the two uses must agree, or the settings would apply to a group the hub does not run in.
const char* const TIME_GROUP = "gamecomponents";
// Scene-query flags: the controlled character is never picked, the others are.
const uint32_t QUERY_CONTROLLED_CHARACTER = 0;
// Given back to a character when the player leaves it or the hub is reset; without that it would
// stay impossible to pick.
const uint32_t QUERY_CHARACTER = 2;

// The scene asset of the scene the character's asset is in; null when any of them is missing.
cl_SceneAsset* SceneOfCharacter(const std::string& characterId)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools)
        return nullptr;
    const auto* character =
        dynamic_cast<cl_CharacterAsset*>(pools->GetCharacterPool()->FindAsset(characterId));
    if (!character)
        return nullptr;
    // A dynamic_cast of null gives null, so an unknown scene id and an asset of another class both
    // end as "no scene".
    return dynamic_cast<cl_SceneAsset*>(pools->GetScenePool()->FindAsset(character->GetCurrentScene()));
}

// The logic of the asset with that id, searched across the pools; null when either is missing.
cl_AssetLogic* FindLogic(const std::string& assetId)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_Asset* asset = pools ? pools->FindAsset(assetId) : nullptr;
    return asset ? asset->GetLogic() : nullptr;
}

std::string CurrentCharacterId()
{
    const cl_GameState* gameState = cl_GameState::GetInstance();
    return gameState ? gameState->GetCurrentCharacterId() : std::string();
}

TarqApp* Application()
{
    return dynamic_cast<TarqApp*>(BaseApplication::GetInstance());
}

// The receiver's reader of the command's arguments.
CommandArguments Arguments(const cl_Command& cmd)
{
    return CommandArguments(cmd, "game");
}

void AddResult(cl_Command& cmd, const std::string& text)
{
    cmd.m_results.GetArg(-1)->SetString(text);
}

// A string literal would pick this overload, because pointer to bool is a standard conversion and
// beats the one to std::string; text therefore has to be passed as a std::string.
void AddResult(cl_Command& cmd, bool value)
{
    cmd.m_results.GetArg(-1)->SetBool(value);
}

// The id that the caller's logic parameter param holds; empty when the caller is not found or has no logic.
std::string ParamOfCaller(const std::string& callerId, const std::string& param)
{
    const cl_AssetLogic* logic = FindLogic(callerId);
    return logic ? logic->GetParam(param) : std::string();
}

// The asset of the id in the pool; null for an empty id, and null with a warning naming the command, the
// pool and the id when the pool has no such asset, as the data then names something the chapter lacks.
template <class Asset, class Pool>
Asset* FindIn(const cl_Command& cmd, Pool* (cl_PoolManager::*pool)() const, const std::string& id)
{
    // An empty id ends here without a log line, so callers that want a warning for it must write
    // it themselves, as StartSequence and CmdAddCharacterToParty do.
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools || id.empty())
        return nullptr;
    const Pool* found = (pools->*pool)();
    // An asset that exists but is of another class is turned into null by the cast, and gets the
    // same warning as an id the pool does not know.
    auto* asset = dynamic_cast<Asset*>(found->FindAsset(id));
    if (!asset)
        LOG_WARNING("%s: the pool '%s' has no asset '%s'; nothing done", cmd.GetName().c_str(),
                    found->GetName().c_str(), id.c_str());
    return asset;
}

// The text id that the caller's logic parameter param names; empty unless the texts pool has that text.
std::string TextOfCaller(const cl_Command& cmd, const std::string& callerId, const std::string& param)
{
    // Two lookups in a row: the parameter gives an id, the pool confirms it. A missing caller or
    // an unset parameter yields an empty id, which FindIn passes over silently; an id without a
    // text is logged.
    const cl_Asset* text =
        FindIn<cl_Asset>(cmd, &cl_PoolManager::GetTextPool, ParamOfCaller(callerId, param));
    return text ? text->GetId() : std::string();
}

cl_IngameMenu* CurrentIngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}
} // namespace

// An empty Components has three null pointers, so the delegated constructor makes each of those
// parts itself.
cl_GameComponents::cl_GameComponents(cl_CommandDistributor& distributor)
    : cl_GameComponents(distributor, Components())
{
}

cl_GameComponents::cl_GameComponents(cl_CommandDistributor& distributor, Components components)
    : m_receiver(distributor, "game", this)
{
    // Created before the hub joins the game-state listeners, so they are told before it.
    m_inventory = std::make_unique<cl_Inventory>(distributor);
    m_party = std::make_unique<cl_Party>();
    // Has to exist before the dialog system, which is given its raw pointer just below.
    m_sequencePlayer = components.sequencePlayer ? std::move(components.sequencePlayer)
                                                 : std::make_unique<cl_SequencePlayer>();
    // A dialog system handed in is used as it came: the hub's sequence player is not passed to it
    // here.
    m_dialogSystem = components.dialogSystem ? std::move(components.dialogSystem)
                                             : std::make_unique<cl_DialogSystem>(m_sequencePlayer.get());
    m_questSystem = std::make_unique<cl_QuestSystem>();
    m_videoPlayer =
        components.videoPlayer ? std::move(components.videoPlayer) : std::make_unique<cl_VideoPlayer>();

    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
    {
        gameTime->AddListener(this, TIME_GROUP, 0);
        // Taken by reference, so the two assignments below change the group itself and not a copy.
        TimeGroup& group = gameTime->GetTimeGroup(TIME_GROUP);
        group.timeFlow = 1.0f;
        group.maxCap = 0.1f;
    }
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->AddListener(this);
    // The player and the inventory get a raw pointer to the hub, which the destructor has to take
    // back before it destroys them.
    m_sequencePlayer->AddListener(this);
    m_inventory->AddListener(this);
}

cl_GameComponents::~cl_GameComponents()
{
    // The singletons are asked for again instead of being remembered, since either may have been
    // absent at construction or be gone by now.
    if (cl_GameTime* gameTime = cl_GameTime::GetInstance())
        gameTime->RemoveListener(this);
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->RemoveListener(this);
    // The hub leaves both listener lists while all components still exist, so nothing they tell
    // while being destroyed can reach a hub with half its parts gone.
    m_sequencePlayer->RemoveListener(this);
    m_inventory->RemoveListener(this);
    m_videoPlayer.reset();
    m_questSystem.reset();
    m_inventory.reset();
    m_party.reset();
    // Goes before the sequence player, because an ordinary dialog system was given a raw pointer
    // to it.
    m_dialogSystem.reset();
    m_sequencePlayer.reset();
}

void cl_GameComponents::SetMouseOverObject(cl_ItemAsset* object)
{
    // During a dialog even null is refused, so the object stays as it was when the dialog began.
    // Code that wants it gone must call this before the dialog starts, as CmdStartDialog does, or
    // use ClearMouseOverObject.
    if (m_dialogSystem->IsDialogActive() || object == m_mouseOverObject)
        return;
    m_mouseOverObject = object;
    UpdateMouseOverText();
    // The lambda holds its own copy of the pointer: each listener is told the object of this call,
    // even if an earlier listener has set another one meanwhile.
    m_listeners.Tell([object](IGameComponentListener& listener) { listener.OnInteractionChanged(object); });
}

void cl_GameComponents::ClearMouseOverObject()
{
    // Unlike SetMouseOverObject this does not ask about a dialog, which lets a cleared state or a
    // changed chapter drop the object at any time. The early return spares the listeners a second
    // null.
    if (!m_mouseOverObject)
        return;
    m_mouseOverObject = nullptr;
    UpdateMouseOverText();
    m_listeners.Tell([](IGameComponentListener& listener) { listener.OnInteractionChanged(nullptr); });
}

void cl_GameComponents::SetMouseOverPortrait(cl_CharacterAsset* portrait)
{
    if (portrait == m_mouseOverPortrait)
        return;
    m_mouseOverPortrait = portrait;
    UpdateMouseOverText();
}

void cl_GameComponents::SetSelectedItem(cl_ItemAsset* item)
{
    // There is deliberately no test for the same item: OnItemIconTagChanged sets the held item
    // again just to have the listeners told, and a shortcut here would leave the pointer with the
    // old icon.
    m_selectedItem = item;
    m_listeners.Tell([item](IGameComponentListener& listener) { listener.OnItemSelected(item); });
}

void cl_GameComponents::OnItemRemoved(const std::string& itemId, bool forCurrentCharacter)
{
    // The same item id may be removed from a character the player does not control; the held one
    // must survive that.
    if (forCurrentCharacter && m_selectedItem && m_selectedItem->GetId() == itemId)
        SetSelectedItem(nullptr);
}

void cl_GameComponents::OnInventoryChanged()
{
    // A load or a chapter change tells it too; the reset that follows drops the held item then.
    if (m_stateLoading || !m_inventory->HasInventoryElement())
        return;
    // Asks by id in the inventory's own current character, because this notice does not say which
    // items went.
    if (m_selectedItem && !m_inventory->FindItem(m_inventory->GetCurrentCharacter(), m_selectedItem->GetId()))
        SetSelectedItem(nullptr);
}

void cl_GameComponents::OnItemIconTagChanged(const std::string& itemId)
{
    if (m_selectedItem && m_selectedItem->GetId() == itemId)
        SetSelectedItem(m_selectedItem);
}

void cl_GameComponents::UpdateMouseOverText()
{
    if (cl_IngameMenu* menu = CurrentIngameMenu())
        menu->SetMouseOverText(MouseOverText());
}

std::string cl_GameComponents::MouseOverText() const
{
    if (!m_sequencePlayer->IsForegroundInterruptible())
        return std::string();
    // Comes before the dialog test, so a portrait keeps its text during a dialog, whereas an
    // object's text is hidden then.
    if (m_mouseOverPortrait)
    {
        // For a character with the id "anna" the token is "play_with_anna"; without a localizer
        // the label shows that token as it is.
        const std::string token = "play_with_" + m_mouseOverPortrait->GetId();
        const cl_Localizer* localizer = cl_Localizer::GetInstance();
        return localizer ? localizer->FindToken(token) : token;
    }
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!m_mouseOverObject || m_dialogSystem->IsDialogActive() || !pools)
        return std::string();
    // The held item is passed along, null when there is none, so the text can differ between
    // looking at the object and using something on it.
    return pools->GetTextPool()->GetText(m_mouseOverObject->GetCurrentMouseOverTextId(m_selectedItem));
}

bool cl_GameComponents::CanInteract() const
{
    if (!m_sequencePlayer->IsForegroundInterruptible())
        return false;
    // Without a scene manager nothing in this block can forbid interaction, and the sequence and
    // the video alone decide.
    if (const cl_SceneManager* scenes = cl_SceneManager::GetInstance())
    {
        if (scenes->IsChangePending() || scenes->IsCharacterSwitchPending() ||
            scenes->IsInteractionBlocked() || scenes->IsSwitching())
            return false;
    }
    return !m_videoPlayer->IsPlaying();
}

void cl_GameComponents::SetCurrentCharacter(const std::string& characterId)
{
    // An id that no scene character has gives null. If no character is controlled either, the two
    // nulls are equal and the call ends at the comparison below, before the game state, the
    // listeners or the inventory are touched.
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    cl_Character* character = characters ? characters->GetCharacter(characterId) : nullptr;
    if (character == m_currentCharacter)
        return;

    // Dropped while the old character is still the current one, as the item was taken from that
    // character's inventory and must not be used by the next.
    SetSelectedItem(nullptr);
    cl_GameState* gameState = cl_GameState::GetInstance();
    if (cl_Character* old = m_currentCharacter)
    {
        old->SetQueryFlags(QUERY_CHARACTER);
        if (character)
        {
            // The count moves, it is not added: with 2 on the old character and 1 on the new, the
            // new one ends with 2 and the old with 0. Without a new character the old one keeps
            // its count.
            character->SetBusyCount(old->GetBusyCount());
            // Whatever the new character did before, it is the player's now and has just been busy.
            character->SetIdleTime(0.0f);
            old->SetBusyCount(0);
            old->SetIdleTime(0.0f);
            // The sequence player learns both names after the counts have moved, so it can tell
            // which character now carries the count.
            m_sequencePlayer->OnBusyCountHandedOver(old->GetName(), character->GetName());
        }
        // The game state still names the old character.
        const std::string oldId = CurrentCharacterId();
        // A character outside the party is not parked: it gets no puppet and its transform is not
        // stored.
        if (m_party->IsMember(oldId))
        {
            if (cl_SceneAsset* scene = SceneOfCharacter(oldId))
            {
                scene->AddPuppet(oldId, "positions_inactive_pc_" + oldId, false);
                old->StoreTransform();
            }
        }
    }

    // An empty id skips this whole block: the controlled character is let go, but the game state
    // and the inventory stay with the old id and no listener is told.
    if (!characterId.empty())
    {
        if (gameState)
            gameState->SetCurrentCharacterId(characterId);
        // Listeners told here already read the new id from the game state, while
        // GetCurrentCharacter and the inventory still answer with the old character; a listener
        // should rely on the id it is given.
        m_listeners.Tell([&characterId](IGameComponentListener& listener)
                         { listener.OnActiveCharacterChanged(characterId); });
        m_inventory->SetCurrentCharacter(characterId);
        if (m_inventory->HasInventoryElement())
            m_inventory->TellInventoryChanged();
    }

    m_currentCharacter = character;
    if (character)
    {
        character->SetQueryFlags(QUERY_CONTROLLED_CHARACTER);
        // Read a second time on purpose: the game state has taken the new id by now, so the puppet
        // removed is the one of the character being taken over. Read before the block above, it
        // would name the old one.
        const std::string currentId = CurrentCharacterId();
        if (cl_SceneAsset* scene = SceneOfCharacter(currentId))
            scene->RemovePuppet(currentId, false);
    }
}

void cl_GameComponents::OnCharacterDeleted(const cl_Character& character)
{
    // Compared by address, so the deletion of any other character changes nothing. The pointer
    // alone is cleared; the character is not touched, and the game state keeps its id.
    if (&character == m_currentCharacter)
        m_currentCharacter = nullptr;
}

bool cl_GameComponents::Interact()
{
    if (!CanInteract())
    {
        cl_SceneManager* scenes = cl_SceneManager::GetInstance();
        // Interaction can also be impossible for a reason a click cannot push on, such as a
        // playing video. Then nothing is skipped, yet the click still counts as used.
        if (!scenes || !scenes->IsBusy())
        {
            if (!m_sequencePlayer->IsForegroundInterruptible())
                m_sequencePlayer->SkipForeground();
        }
        else if (scenes->IsChangePending())
        {
            // Repeats the request for the target that is already pending, and does so while the
            // exit is armed; otherwise the click is swallowed and the change goes its own way.
            if (scenes->IsExitArmed())
                scenes->RequestSceneChange(scenes->GetTargetScene());
        }
        else if (scenes->IsCharacterSwitchPending())
            scenes->OnCharacterSwitchPending();
        return true;
    }

    // CanInteract was true, so whatever plays in the foreground may be interrupted. This is a
    // request; the UpdateLayer call at the end of the method lets it take effect within the same
    // click.
    if (m_sequencePlayer->IsForegroundPlaying())
        m_sequencePlayer->RequestAbortForeground();

    bool used = true;
    // The dialog goes first, then the portrait, then the object, so one click has one effect. The
    // result of the choice is ignored: a click beside all entries still counts as used during a
    // dialog.
    if (m_dialogSystem->IsDialogActive())
        ChooseHoveredDialogEntry();
    else if (m_mouseOverPortrait)
    {
        if (cl_AssetLogic* logic = m_mouseOverPortrait->GetLogic())
            logic->SendEvent("character.Activate", nullptr);
    }
    else if (cl_ItemAsset* object = m_mouseOverObject)
    {
        // The character's logic may run commands that change what is under the mouse or take the held item
        // away; the click stays on the object and with the item it was made with.
        cl_ItemAsset* item = m_selectedItem;
        if (cl_AssetLogic* logic = FindLogic(CurrentCharacterId()))
            logic->SendEvent("character.Interact", &object->GetIdArgument());
        const cl_AssetLogic* objectLogic = object->GetLogic();
        // Decided before the interaction plays, so nothing the interaction does to the object's
        // logic can change whether this click's item was accepted.
        const bool accepted = item && objectLogic && objectLogic->HasInteractionItem(item);
        // Plays with or without an item and also when the item was refused. It comes before the
        // held item is dropped, so the pointer is let go once the interaction has been given its
        // item.
        m_sequencePlayer->VisualizeInteraction(object, item);
        if (accepted)
            SetSelectedItem(nullptr);
    }
    else
        used = false;

    m_sequencePlayer->UpdateLayer(cl_SequencePlayer::FOREGROUND);
    return used;
}

bool cl_GameComponents::ChooseHoveredDialogEntry()
{
    cl_IngameMenu* menu = CurrentIngameMenu();
    // A missing menu is treated as -1, the same as no entry under the mouse. Valid entries begin
    // at 0.
    const int entry = menu ? menu->GetDialogGui().GetHoveredEntry() : -1;
    if (entry < 0)
        return false;
    m_dialogSystem->ChooseByIndex(entry);
    return true;
}

void cl_GameComponents::Examine()
{
    if (!CanInteract())
        return;
    if (m_dialogSystem->IsDialogActive())
    {
        if (ChooseHoveredDialogEntry())
            return;
        cl_IngameMenu* menu = CurrentIngameMenu();
        const bool overPanel = menu && menu->GetDialogGui().IsMouseOverPanel();
        // Three cases of a right click in a dialog: on an entry it chooses, on the panel between
        // entries it does nothing, and off the panel it leaves, provided there is a partner to
        // leave.
        if (!overPanel && m_dialogSystem->GetDialogPartner())
            m_dialogSystem->ChooseExitTopic();
    }
    else if (m_selectedItem)
        SetSelectedItem(nullptr);
    else if (m_mouseOverObject)
    {
        if (m_sequencePlayer->IsForegroundPlaying())
            m_sequencePlayer->RequestAbortForeground();
        // Reached when nothing is held: with an item on the pointer the first right click drops
        // it, and a second one examines the object.
        m_sequencePlayer->Examine(m_mouseOverObject);
        m_sequencePlayer->UpdateLayer(cl_SequencePlayer::FOREGROUND);
    }
}

void cl_GameComponents::RequestChapterStart(const std::string& chapterId, int32_t difficulty)
{
    // An empty id is the same as no request, because Update tests the string to see whether a
    // start is waiting.
    m_requestedChapter = chapterId;
    m_requestedDifficulty = difficulty;
}

void cl_GameComponents::Update(float)
{
    if (!m_requestedChapter.empty())
    {
        // While a chapter start waits, the method ends here each frame, so a game over requested
        // as well has to wait behind it.
        if (!CanInteract())
            return;
        // Taken before the start, so that a start requested while the chapter starts is kept.
        const std::string chapter = m_requestedChapter;
        m_requestedChapter.clear();
        std::string failure;
        // With no starter set the call is skipped and failure stays empty, in which case
        // OnChapterStartFailed makes up the sentence for the player.
        if (!m_chapterStarter || !m_chapterStarter(chapter, m_requestedDifficulty, failure))
            OnChapterStartFailed(chapter, failure);
        // Ends the frame's work even when the start failed; a game over still requested is looked
        // at in the next update at the earliest.
        return;
    }
    if (!m_gameOverRequested || !CanInteract())
        return;
    // Cleared before the work begins, so one request closes the chapter once, and a request made
    // during the closing is not lost.
    m_gameOverRequested = false;
    // Left behind the menu, a minigame would work on what closing the chapter unloads (the menu's presses
    // and keys still reach it), and a dialog would point at a partner of the closed chapter.
    EndMinigameAndDialog();
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    if (cl_Curtain* curtain = scenes ? scenes->GetCurtain() : nullptr)
        curtain->FadeFromBlack(0.0f);
    // Has to follow EndMinigameAndDialog, since closing the chapter unloads what a minigame or
    // dialog would still point at.
    if (cl_TarqdataLoader* loader = cl_TarqdataLoader::GetInstance())
        loader->CloseChapter();
    if (TarqApp* application = Application())
        application->SetMode(TarqApp::MODE_MAINMENU);
}

void cl_GameComponents::EndMinigameAndDialog()
{
    if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
        minigames->StopMinigameOfClosingGame();
    m_dialogSystem->ExitDialog();
}

void cl_GameComponents::OnChapterStartFailed(const std::string& chapter, const std::string& failure)
{
    // The start logged what it found wrong with the chapter's data.
    const cl_TarqdataLoader* loader = cl_TarqdataLoader::GetInstance();
    // "cannot be started" is used when there is a starter and the loader knows the chapter;
    // without a starter or a loader the log says "not found".
    const char* what =
        m_chapterStarter && loader && loader->HasChapter(chapter) ? "cannot be started" : "not found";
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    // The main menu can exist without its main page, and then it has nowhere to show the message;
    // that case goes on to the quit below.
    if (gui && gui->GetMainMenu().HasMainPage())
    {
        LOG_ERROR("chapter '%s' %s... back to the main menu", chapter.c_str(), what);
        // The reason given by the start is preferred. If it is empty, chapter "two" produces "The
        // chapter 'two' cannot start."
        gui->GetMainMenu().ReturnAfterFailure(
            failure.empty() ? Format("The chapter '%s' cannot start.", chapter.c_str()) : failure);
        return;
    }
    LOG_ERROR("chapter '%s' %s... quitting!", chapter.c_str(), what);
    if (TarqApp* application = Application())
        application->RequestQuitForFailure();
}

void cl_GameComponents::Reset()
{
    // During a dialog the object stays, so callers whose assets are about to go must call
    // ClearMouseOverObject first, as the cleared and chapter-changed notices do.
    if (!m_dialogSystem->IsDialogActive())
        ClearMouseOverObject();
    SetSelectedItem(nullptr);
    if (m_mouseOverPortrait)
    {
        m_mouseOverPortrait = nullptr;
        UpdateMouseOverText();
    }
    // Placed after the pointers are dropped: an abort is reported back to OnSequenceAborted, which
    // works out the mouse-over text anew and should no longer find the old portrait or item.
    m_sequencePlayer->AbortAll();
    // A movie the old game asked for behind the main menu goes with that game, as its sequences do.
    m_videoPlayer->DropWaiting();
    // Bypasses SetCurrentCharacter: nobody is told, no puppet is left behind and no busy count
    // moves. With the pointer null, a later call with the same id is a real switch and not taken
    // for "already current".
    if (cl_Character* character = m_currentCharacter)
    {
        character->SetQueryFlags(QUERY_CHARACTER);
        // The scene node may be missing, in which case there is no scale to restore, but the
        // character is let go all the same.
        if (Ogre::SceneNode* node = character->GetSceneNode())
            node->setScale(Ogre::Vector3::UNIT_SCALE);
        m_currentCharacter = nullptr;
    }
}

bool cl_GameComponents::ExecuteCmd(cl_Command& cmd)
{
    // An unknown name is answered false without a log line.
    const CommandArguments args = Arguments(cmd);
    const CommandEntry* command = args.Find(COMMANDS, false);
    // Both tests come before the handler runs, so a refused command has changed nothing.
    if (!command || !args.AreFinite(command->arguments))
        return false;
    (this->*command->run)(cmd);
    // The answer is fixed per command and says nothing about success: PlaySequence answers true
    // even when its caller names no sequence, and SetCurrentCharacter answers false even after a
    // switch. Values meant for the script travel through AddResult.
    return command->answer;
}

void cl_GameComponents::CmdExitDialog(cl_Command&)
{
    m_dialogSystem->ExitDialog();
}

void cl_GameComponents::CmdAbortSequence(cl_Command& cmd)
{
    m_sequencePlayer->AbortSequence(Arguments(cmd).Int(0));
}

void cl_GameComponents::CmdAddChoice(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    const std::string textId = TextOfCaller(cmd, args.String(0), args.String(2));
    if (!textId.empty())
        m_dialogSystem->AddChoice(args.String(1), textId);
}

void cl_GameComponents::CmdCharacterInDialog(cl_Command& cmd)
{
    // An unknown character is null, and so may be the dialog partner; the null test in the result
    // keeps those two from comparing equal and reporting a dialog that does not exist.
    const cl_CharacterAsset* character =
        FindIn<cl_CharacterAsset>(cmd, &cl_PoolManager::GetCharacterPool, Arguments(cmd).String(0));
    AddResult(cmd, character && character == m_dialogSystem->GetDialogPartner());
}

void cl_GameComponents::CmdIsDialogActive(cl_Command& cmd)
{
    AddResult(cmd, m_dialogSystem->IsDialogActive());
}

void cl_GameComponents::CmdClearChoices(cl_Command&)
{
    m_dialogSystem->ClearChoices();
}

void cl_GameComponents::CmdGetCurrentCharacter(cl_Command& cmd)
{
    AddResult(cmd, CurrentCharacterId());
}

void cl_GameComponents::CmdGetCurrentScene(cl_Command& cmd)
{
    const cl_GameState* gameState = cl_GameState::GetInstance();
    AddResult(cmd, gameState ? gameState->GetCurrentSceneId() : std::string());
}

void cl_GameComponents::CmdGetCurrentSceneName(cl_Command& cmd)
{
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    // While a scene change is pending the name is empty, so a script does not act on a scene that
    // is being left.
    AddResult(cmd, scenes && !scenes->IsChangePending() ? scenes->GetCurrentSceneName() : std::string());
}

void cl_GameComponents::CmdGetSequenceCaller(cl_Command& cmd)
{
    // With no caller on that layer no result is added at all, which differs from adding an empty
    // text.
    if (const cl_AssetLogic* caller = m_sequencePlayer->GetSequenceCaller(Arguments(cmd).Int(0)))
        AddResult(cmd, caller->GetAssetId());
}

void cl_GameComponents::CmdGetSequenceCallerType(cl_Command& cmd)
{
    const cl_AssetLogic* caller = m_sequencePlayer->GetSequenceCaller(Arguments(cmd).Int(0));
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    // The condition groups as (caller && pools) ? lookup : nullptr, so GetAssetId is not called on
    // a null caller.
    if (const cl_Asset* asset = caller && pools ? pools->FindAsset(caller->GetAssetId()) : nullptr)
        AddResult(cmd, asset->GetType());
}

void cl_GameComponents::CmdPlaySequence(cl_Command& cmd)
{
    StartSequence(cmd, true, false);
}

void cl_GameComponents::CmdPlayBackgroundSequence(cl_Command& cmd)
{
    StartSequence(cmd, false, false);
}

void cl_GameComponents::CmdEnqueueSequence(cl_Command& cmd)
{
    StartSequence(cmd, true, true);
}

void cl_GameComponents::CmdEnqueueBackgroundSequence(cl_Command& cmd)
{
    StartSequence(cmd, false, true);
}

// Finds the sequence through the caller's parameter, prepares the asset and hands it to the
// player. For example, EnqueueBackgroundSequence arrives with foreground false and enqueue true,
// and so is queued on the layer in its third argument.
void cl_GameComponents::StartSequence(cl_Command& cmd, bool foreground, bool enqueue)
{
    const CommandArguments args = Arguments(cmd);
    cl_AssetLogic* caller = FindLogic(args.String(0));
    const std::string sequenceId = caller ? caller->GetParam(args.String(1)) : std::string();
    // Warned about here because FindIn says nothing for an empty id; a non-empty id that the pool
    // lacks is logged there instead.
    if (sequenceId.empty())
        LOG_WARNING("%s: the asset '%s' names no sequence in its parameter '%s'; nothing started",
                    cmd.GetName().c_str(), args.String(0).c_str(), args.String(1).c_str());
    cl_SequenceAsset* sequence = FindIn<cl_SequenceAsset>(cmd, &cl_PoolManager::GetSequencePool, sequenceId);
    if (!sequence)
        return;
    // The asset belongs to the pool and can be started repeatedly, so target, item and caller name
    // are overwritten before each start; otherwise a value set for an earlier interaction could
    // carry over into this one.
    sequence->SetOwnerLogic(caller);
    sequence->SetInteractionTarget(nullptr);
    sequence->SetUsedItem(nullptr);
    sequence->SetCallerName("none");
    sequence->SetBlocking(foreground);
    // The foreground commands declare two arguments, so the third is read for background sequences
    // alone.
    const int layer = foreground ? cl_SequencePlayer::FOREGROUND : args.Int(2);
    if (enqueue)
        m_sequencePlayer->EnqueueSequence(sequence, layer, false);
    else
        m_sequencePlayer->PlaySequence(sequence, layer, false);
}

void cl_GameComponents::CmdQueryChoice(cl_Command& cmd)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_Asset* asset = pools ? pools->FindAsset(Arguments(cmd).String(0)) : nullptr;
    if (asset && asset->GetLogic())
        m_dialogSystem->QueryChoice(asset->GetLogic());
}

void cl_GameComponents::CmdSetCurrentCharacter(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    // With a scene loaded and a character under control the scene manager carries out the switch,
    // which can stay pending for a while. Otherwise there is nothing to switch from, and control
    // is given at once.
    if (scenes && scenes->GetLoadedScene() && m_currentCharacter)
        scenes->SwitchToCharacter(args.String(0));
    else
        SetCurrentCharacter(args.String(0));
}

void cl_GameComponents::CmdSetNavmesh(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    cl_Scene* loaded = scenes ? scenes->GetLoadedScene() : nullptr;
    const std::string navmesh = args.String(0);
    // The number of arguments picks the meaning: one addresses the scene that is loaded, and does
    // nothing when none is.
    if (!args.Has(1))
    {
        if (loaded)
            loaded->SetNavmesh(navmesh);
        return;
    }
    const std::string sceneId = args.String(1);
    // The loaded scene may have no asset, so that is tested before its id is compared.
    if (loaded && loaded->GetAsset() && loaded->GetAsset()->GetId() == sceneId)
        loaded->SetNavmesh(navmesh);
    else if (cl_SceneAsset* scene = FindIn<cl_SceneAsset>(cmd, &cl_PoolManager::GetScenePool, sceneId))
        scene->SetNavMesh(navmesh);
}

void cl_GameComponents::CmdSetLocalSurfaceId(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    const cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    const cl_Scene* loaded = scenes ? scenes->GetLoadedScene() : nullptr;
    // Arguments 2 to 4 form the first vector, the position, and 5 to 7 the second, the extent.
    // Without a loaded scene or a navmesh of that name the command does nothing and logs nothing.
    if (cl_Navmesh* navmesh = loaded ? loaded->FindNavmesh(args.String(0)) : nullptr)
        navmesh->SetLocalSurfaceId(args.Int(1), Ogre::Vector3(args.Float(2), args.Float(3), args.Float(4)),
                                   Ogre::Vector3(args.Float(5), args.Float(6), args.Float(7)));
}

void cl_GameComponents::CmdUseItem(cl_Command& cmd)
{
    // An empty or unknown id gives null, so the command then drops the held item instead of
    // leaving it on the pointer.
    SetSelectedItem(FindIn<cl_ItemAsset>(cmd, &cl_PoolManager::GetItemPool, Arguments(cmd).String(0)));
}

void cl_GameComponents::CmdStartDialog(cl_Command& cmd)
{
    // Must come before the dialog starts, because SetMouseOverObject ignores calls while one is
    // active. The object is let go even when the character turns out not to exist.
    SetMouseOverObject(nullptr);
    cl_CharacterAsset* character =
        FindIn<cl_CharacterAsset>(cmd, &cl_PoolManager::GetCharacterPool, Arguments(cmd).String(0));
    // At the top level a sub-dialog is the dialog itself.
    if (character)
        m_dialogSystem->StartSubDialog(character, nullptr);
}

void cl_GameComponents::CmdStartSubDialog(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    SetMouseOverObject(nullptr);
    cl_CharacterAsset* character =
        FindIn<cl_CharacterAsset>(cmd, &cl_PoolManager::GetCharacterPool, args.String(0));
    if (!character)
        return;
    const cl_AssetLogic* logic = character->GetLogic();
    const std::string topicId = logic ? logic->GetParam(args.String(1)) : std::string();
    // A missing parameter or an unknown topic gives null, and the dialog still starts, just as
    // CmdStartDialog starts it without a topic.
    m_dialogSystem->StartSubDialog(character,
                                   FindIn<cl_TopicAsset>(cmd, &cl_PoolManager::GetTopicPool, topicId));
}

void cl_GameComponents::CmdStartMinigame(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    cl_MinigameManager* minigames = cl_MinigameManager::GetInstance();
    if (!minigames)
        return;
    // One argument is the minigame's name; with two the first is the caller, whose parameter holds
    // the name, and whose logic is handed to the minigame.
    if (!args.Has(1))
    {
        // An empty name would start the empty default scene, which the player could not leave.
        if (args.String(0).empty())
            LOG_WARNING("StartMinigame without a minigame name starts nothing");
        else
            minigames->StartMinigame(args.String(0), nullptr);
        return;
    }
    const std::string callerId = args.String(0);
    const std::string parameter = args.String(1);
    cl_AssetLogic* caller = FindLogic(callerId);
    const std::string name = caller ? caller->GetParam(parameter) : std::string();
    if (name.empty())
        LOG_WARNING("StartMinigame: the asset '%s' names no minigame in its parameter '%s'; nothing started",
                    callerId.c_str(), parameter.c_str());
    else
        minigames->StartMinigame(name, caller);
}

void cl_GameComponents::CmdStopMinigame(cl_Command&)
{
    if (cl_MinigameManager* minigames = cl_MinigameManager::GetInstance())
        minigames->StopMinigame();
}

void cl_GameComponents::CmdIsMinigameActive(cl_Command& cmd)
{
    const cl_MinigameManager* minigames = cl_MinigameManager::GetInstance();
    AddResult(cmd, minigames && minigames->GetCurrentMinigame());
}

void cl_GameComponents::CmdStartMovie(cl_Command&)
{
    // The only video the game shows.
    m_videoPlayer->PlayWhenTimeFlows("welk_teaser_high.ogv");
}

void cl_GameComponents::CmdStopMovie(cl_Command&)
{
    m_videoPlayer->Stop();
}

void cl_GameComponents::CmdUnlockChapter(cl_Command& cmd)
{
    if (TarqApp* application = Application())
        application->GetSaveGameManager().UnlockChapter(Arguments(cmd).String(0));
}

void cl_GameComponents::CmdStartChapter(cl_Command& cmd)
{
    cl_ScriptSystem* script = cl_ScriptSystem::GetInstance();
    // This only notes the request, with difficulty 0 when there is no script system. The script
    // goes on in the old chapter until Update finds that interaction is possible.
    RequestChapterStart(Arguments(cmd).String(0), script ? script->GetDifficulty() : 0);
}

void cl_GameComponents::CmdGameOver(cl_Command&)
{
    RequestGameOver();
}

void cl_GameComponents::CmdSetCurrentChapter(cl_Command& cmd)
{
    const std::string chapter = Arguments(cmd).String(0);
    LOG_INFO("Entering chapter/section '%s'", chapter.c_str());
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->SetCurrentChapter(chapter);
}

void cl_GameComponents::CmdSetCurrentHint(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->SetCurrentHint(args.String(0), args.String(1));
}

void cl_GameComponents::NotifyGameStateCleared()
{
    // The object's state goes with the tree, and with the chapter the object itself: a dialog must not
    // keep it under the mouse.
    ClearMouseOverObject();
    Reset();
}

void cl_GameComponents::NotifyChapterChanged()
{
    ClearMouseOverObject();
    Reset();
}

void cl_GameComponents::NotifyGameStateLoading()
{
    // While this is set OnInventoryChanged ignores every change, so each loading notice needs a
    // loaded notice after it to switch the check on again.
    m_stateLoading = true;
}

void cl_GameComponents::NotifyGameStateLoaded(cl_GameState*)
{
    m_stateLoading = false;
    Reset();
}

void cl_GameComponents::NotifyGameStateSaving(cl_GameState*) {}

void cl_GameComponents::OnSequenceStarted(cl_SequenceAsset*, int)
{
    // MouseOverText is empty while the foreground may not be interrupted, and a sequence that
    // starts, becomes uninterruptible, is aborted or finishes can change that; hence all four
    // notices work out the text again.
    UpdateMouseOverText();
}

void cl_GameComponents::OnSequenceUninterruptible(cl_SequenceAsset*)
{
    UpdateMouseOverText();
}

void cl_GameComponents::OnSequenceAborted(cl_SequenceAsset*)
{
    UpdateMouseOverText();
}

void cl_GameComponents::OnSequenceFinished(cl_SequenceAsset*)
{
    UpdateMouseOverText();
}

void cl_GameComponents::CmdAddQuestText(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    const std::string textId = TextOfCaller(cmd, args.String(0), args.String(2));
    if (!textId.empty())
        m_questSystem->AddQuestText(args.String(1), textId);
}

void cl_GameComponents::CmdDeleteQuest(cl_Command& cmd)
{
    m_questSystem->DeleteQuest(Arguments(cmd).String(0));
}

void cl_GameComponents::CmdSetQuestSlotText(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    // The parameter name is the fourth argument here, not the third as in the other quest
    // commands, since the slot id stands before it.
    const std::string textId = TextOfCaller(cmd, args.String(0), args.String(3));
    if (!textId.empty())
        m_questSystem->SetQuestSlotText(args.String(1), args.String(2), textId, args.Bool(4));
}

void cl_GameComponents::CmdSetQuestTitle(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    const std::string textId = TextOfCaller(cmd, args.String(0), args.String(2));
    if (!textId.empty())
        m_questSystem->SetQuestTitle(args.String(1), textId);
}

void cl_GameComponents::CmdAddCharacterToParty(cl_Command& cmd)
{
    // A member that is no character of the chapter would be saved and shown as a portrait of nothing.
    const std::string characterId = Arguments(cmd).String(0);
    // Tested apart because FindIn returns null for an empty id without logging, and the mistake
    // would go unnoticed.
    if (characterId.empty())
        LOG_WARNING("%s: no character id; nothing done", cmd.GetName().c_str());
    else if (FindIn<cl_CharacterAsset>(cmd, &cl_PoolManager::GetCharacterPool, characterId))
        m_party->AddMember(characterId);
}

void cl_GameComponents::CmdRemoveCharacterFromParty(cl_Command& cmd)
{
    // No pool lookup on the way out, so a member can be removed even when the current chapter has
    // no such character.
    m_party->RemoveMember(Arguments(cmd).String(0));
}

void cl_GameComponents::CmdSetPartyTag(cl_Command& cmd)
{
    const CommandArguments args = Arguments(cmd);
    m_party->SetMemberTag(args.String(0), args.String(1));
}
