#pragma once

class cl_IngameMenu;
class cl_Scene;
class cl_SequencePlayer;

// What the minigames played in a game scene reach of the running game; each gives null while that part
// does not exist (a test without a GUI or without a loaded scene).
namespace MinigameScene
{
// The scene manager's loaded scene.
cl_Scene* LoadedScene();
// The in-game menu, whose pointer flags and inventory row the minigames steer.
cl_IngameMenu* IngameMenu();
// The sequence player, only while a foreground sequence plays (a press then skips it instead).
cl_SequencePlayer* PlayingForegroundSequence();
} // namespace MinigameScene
