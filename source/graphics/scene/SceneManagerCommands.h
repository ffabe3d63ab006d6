#pragma once

class cl_Command;
class cl_SceneManager;

// Runs the command of the receiver "scenemanager" (its table, with the arguments each command reads and
// what it answers, is in the source). An unknown name does nothing and logs nothing; a command missing
// an argument does nothing but warn, and arguments past those a command reads are ignored. True when the
// command was run.
bool RunSceneManagerCommand(cl_SceneManager& scenes, cl_Command& cmd);
