#pragma once

#include "ISingleton.h"
#include "common/IGameTimeListener.h"
#include "common/ITarqdataParser.h"
#include "common/NestingCap.h"
#include "common/cl_GameTimeRegistration.h"
#include "common/cl_ParserRegistration.h"

#include <map>
#include <memory>
#include <set>
#include <string>

class cl_AssetLogic;
class cl_Minigame;

// Knows the minigames by name and runs at most one at a time with the game time of the group "minigame"
// (time flow 1.0, at most 0.1 s a frame). It makes the built-in minigames at construction and the others
// from the data files' `minigame` elements by their type word (MinigameFactory).
class cl_MinigameManager : public ISingleton<cl_MinigameManager>,
                           public IGameTimeListener,
                           public ITarqdataParser
{
public:
    // How deep starts may nest, each asked for from inside another (by a minigame's data that its Start or
    // End runs).
    static constexpr int MAX_START_DEPTH = 16;

    cl_MinigameManager();
    ~cl_MinigameManager() override;

    // A known name: that minigame's Reset and LoadFromXml (its type is not read). A new name: the minigame
    // of its type word, configured by LoadFromXml. Elements without name, without a type or with a type no
    // minigame has are passed over (a type word whose minigame is not built in this program is logged).
    void ParseElement(const TiXmlElement* element, const std::string& group, bool skip) override;
    // Minigames stay registered when their chapter is unloaded; reading it again reloads them in place.
    void UnloadGroup(const std::string& group) override;

    // Adds the minigame under the name. A name registered already keeps its first minigame: the error is
    // logged, the new one is destroyed and null returned; otherwise the minigame, now owned here.
    cl_Minigame* RegisterMinigame(const std::string& name, std::unique_ptr<cl_Minigame> minigame);
    // The minigame of the type word, registered under the name; null (and nothing registered) for a word no
    // minigame has.
    cl_Minigame* CreateMinigame(const std::string& type, const std::string& name);
    // For tests: puts the minigame under the name in place of whatever stood there (ended first when it
    // runs).
    void ReplaceMinigame(const std::string& name, std::unique_ptr<cl_Minigame> minigame);

    // Whether a minigame is registered under the name (a built-in one or one from the data).
    bool IsRegistered(const std::string& name) const;
    // The minigame registered under the name; null when none is.
    cl_Minigame* FindMinigame(const std::string& name) const;

    // Ends the current minigame, then starts the one of that name (the built-in "default" for a name no
    // minigame has, started under the asked name) with logic (not owned, may be null) for its events. While
    // starts are refused, the name is logged and nothing changes. A start nested MAX_START_DEPTH deep in
    // others is refused with a warning naming it, and so is every start until the outermost one returns:
    // the minigame running then goes on. The warning is given once for a name until a start goes through
    // without a cut.
    void StartMinigame(const std::string& name, cl_AssetLogic* logic);
    // For the application's start-up Lua, which runs before the window opens and the data's minigames are
    // read: a minigame it starts would have nothing to draw in, or be the default one in place of a name the
    // data has not brought yet.
    void RefuseStarts(bool refused) { m_startsRefused = refused; }
    // Ends the current minigame when there is one, and one that its end started; nothing while called from
    // the current minigame's End.
    void StopMinigame();
    // StopMinigame for the game that is closing (a game over, a load, a chapter start): a minigame played in
    // a scene of its own does not go back to the scene it came from, which belongs to the closing game.
    void StopMinigameOfClosingGame();
    // The running minigame; null when none runs.
    cl_Minigame* GetCurrentMinigame() const { return m_current; }
    bool IsMinigameActive() const { return m_current != nullptr; }
    // The logic given to the last StartMinigame; null when none runs.
    cl_AssetLogic* GetCurrentLogic() const { return m_currentLogic; }

    // The application leaves game mode (the main menu comes): the minigame's time stops and it hides what it
    // shows. ShowCurrent undoes it when the game mode comes back.
    void HideCurrent();
    void ShowCurrent();
    // Whether the current minigame is hidden (from HideCurrent to ShowCurrent or its end): the player's keys
    // and presses are the menu's then.
    bool IsHidden() const { return m_hiddenTimeFlow >= 0.0f; }

    // The current minigame's update; a minigame whose Update returns false is ended, when it is still the
    // current one.
    void Update(float dt) override;

private:
    // Ends the current minigame and forgets it, unless its End started another; gives back its time when
    // it was hidden.
    void EndCurrent();

    std::map<std::string, std::unique_ptr<cl_Minigame>> m_registry;
    cl_Minigame* m_current = nullptr;
    cl_Minigame* m_ending = nullptr; // whose End runs; null outside of one
    cl_AssetLogic* m_currentLogic = nullptr;
    float m_hiddenTimeFlow = -1.0f; // the "minigame" flow while hidden; negative when shown
    bool m_startsRefused = false;
    NestingCap m_nestedStarts{MAX_START_DEPTH};
    // The names whose cut starts were told since the last start that went through uncut.
    std::set<std::string> m_cutStartsTold;
    cl_GameTimeRegistration m_timeRegistration;
    cl_ParserRegistration m_minigameParser;
};
