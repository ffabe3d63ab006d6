#pragma once

#include <cstdint>

class cl_IngameMenu;
class cl_Scene;
class cl_SequencePlayer;

// What the minigames played in a game scene reach of the running game; each gives null while that part
// does not exist (a test without a GUI or without a loaded scene).
namespace MinigameScene
{
// The scene manager's loaded scene.
cl_Scene* LoadedScene();
// Whether the loaded scene is another build than the one noted (by its serial, 0 while it is not built), and
// notes it: a load under a run makes the scene's nodes, objects and patches anew, often where the old ones
// lay, so that only this tells them apart. False, noting nothing, while no scene is loaded.
bool NoteBuild(std::uint64_t& noted);
// The in-game menu, whose pointer flags and inventory row the minigames steer.
cl_IngameMenu* IngameMenu();
// The sequence player, only while a foreground sequence plays (a press then skips it instead).
cl_SequencePlayer* PlayingForegroundSequence();
} // namespace MinigameScene
