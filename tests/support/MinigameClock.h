#pragma once

class cl_Minigame;

// Runs a minigame's Update without a game around it: from the clock's time on to the time to, in steps of
// at most step seconds (the last one shorter), moving the clock along; false as soon as an Update returns
// false (the clock stays where that step ended).
bool RunMinigameTo(cl_Minigame& minigame, float& clock, float to, float step);
