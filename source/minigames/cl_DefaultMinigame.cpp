/*
 * Keeps an otherwise empty scene running until Escape sets a flag, which the next Update turns
 * into the end.
 */
#include "minigames/cl_DefaultMinigame.h"

void cl_DefaultMinigame::Start(const std::string& name)
{
    CreateScene(name);
    m_left = false;
}

bool cl_DefaultMinigame::Update(float dt)
{
    return cl_FullscreenMinigame::Update(dt) && !m_left;
}

void cl_DefaultMinigame::KeyPressed(int key)
{
    if (key == KEY_ESCAPE)
        m_left = true;
}

void cl_DefaultMinigame::End()
{
    DestroyScene();
}
