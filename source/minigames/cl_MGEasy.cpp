#include "minigames/cl_MGEasy.h"

namespace
{
constexpr int EASY_KEY_ESCAPE = 1; // OIS::KC_ESCAPE
}

void cl_MGEasy::Start(const std::string& name)
{
    CreateScene(name);
    m_done = false;
}

bool cl_MGEasy::Update(float)
{
    return !m_done;
}

void cl_MGEasy::KeyPressed(int key)
{
    if (key == EASY_KEY_ESCAPE)
        m_done = true;
}

void cl_MGEasy::End()
{
    DestroyScene();
}
