#include "minigames/cl_DefaultMinigame.h"

void cl_DefaultMinigame::Start(const std::string& name)
{
    CreateScene(name);
}

void cl_DefaultMinigame::End()
{
    DestroyScene();
}
