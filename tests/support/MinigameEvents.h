#pragma once

#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"

#include "minigames/cl_MinigameManager.h"

#include <memory>
#include <string>
#include <vector>

class cl_AssetLogic;
class cl_Minigame;

// A minigame manager over real Lua and the game logic, with a logic whose state chart notes each of the
// given event words it hears. Run puts a minigame under a name and starts it for that logic.
class MinigameEvents
{
public:
    // chapterFolder (ends in "/"): the pools loaded before the new game starts, so that their logics run.
    explicit MinigameEvents(const std::vector<std::string>& words, const std::string& chapterFolder = "");
    // The same over a world the test keeps (a scene world's).
    MinigameEvents(AssetWorld& shared, const std::vector<std::string>& words);
    ~MinigameEvents();

    // The minigame, now owned by the manager, started under the name; returns it.
    template <class Minigame>
    Minigame& Run(std::unique_ptr<Minigame> minigame, const std::string& name = "mg")
    {
        Minigame& started = *minigame;
        minigames.ReplaceMinigame(name, std::move(minigame));
        m_name = name;
        minigames.StartMinigame(name, m_logic.get());
        return started;
    }
    // The next time the chart hears the word (one of the given words), it notes it and then starts the
    // minigame last run afresh for itself, from inside the word, as a chart's sendcmd("game",
    // "StartMinigame") does; only once, so that a run that fires the word at its start ends.
    void RestartOn(const std::string& word);
    // The words heard so far, in order.
    std::vector<std::string> Heard();

private:
    // Makes the logic that notes the words.
    void Listen(const std::vector<std::string>& words);

    std::unique_ptr<AssetWorld> m_ownWorld;
    std::string m_name;
    std::unique_ptr<FunctionReceiver> m_game;

public:
    AssetWorld& world;
    cl_MinigameManager minigames;

private:
    std::unique_ptr<cl_AssetLogic> m_logic;
};
