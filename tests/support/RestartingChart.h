#pragma once

#include "assets/cl_AssetLogic.h"
#include "support/FunctionReceiver.h"

#include <string>

class AssetWorld;
class cl_MinigameManager;

// A minigame's starting logic whose chart waits for "done" twice: its reaction to the first starts the
// minigame of that name again for itself (sendcmd("game", "StartMinigame")), the second takes it to the
// state "over". It binds the world's game state, loaded empty, and is started.
class RestartingChart
{
public:
    RestartingChart(AssetWorld& world, cl_MinigameManager& minigames, const std::string& minigame);

    cl_AssetLogic& Logic() { return m_logic; }

private:
    cl_AssetLogic m_logic;
    FunctionReceiver m_game;
};
