/*
 * Counts cheat-key releases, sends event words to the starting logic and tells whether a run
 * outlived what it triggered. Update feeds time and KeyReleased feeds releases into one counter,
 * so an override of either has to call CountCheat itself.
 */
#include "minigames/cl_Minigame.h"

#include "assets/cl_AssetLogic.h"
#include "minigames/MinigameServices.h"
#include "minigames/cl_MinigameManager.h"

namespace
{
// Three releases inside this window fire "_cheat"; single precision, as the window has always been counted.
constexpr float CHEAT_WINDOW = 2.6f;
constexpr int CHEAT_RELEASES = 3;
} // namespace

bool cl_Minigame::Update(float dt)
{
    CountCheat(false, dt);
    return true;
}

void cl_Minigame::KeyReleased(int key)
{
    if (key == CHEAT_KEY)
        CountCheat(true, 0.0f);
}

void cl_Minigame::CountCheat(bool keyReleased, float dt)
{
    if (keyReleased)
    {
        if (++m_cheatCount < CHEAT_RELEASES)
            return;
        // Cleared before the event, as the chart may end or restart this minigame on the word.
        ResetCheat();
        FireEvent("_cheat");
        return;
    }
    // Time runs even before a first release: releases at 2.5, 2.7 and 2.8 s straddle a reset and
    // fire nothing.
    m_cheatTimer += dt;
    if (m_cheatTimer > CHEAT_WINDOW)
        ResetCheat();
}

void cl_Minigame::ResetCheat()
{
    m_cheatTimer = 0.0f;
    m_cheatCount = 0;
}

void cl_Minigame::FireEvent(const std::string& word)
{
    if (m_startingLogic && m_startingLogic->HasStateChart())
        m_startingLogic->SendEvent(word, nullptr);
}

bool cl_Minigame::FireEventAndGoOn(const std::string& word)
{
    const int run = m_starts;
    FireEvent(word);
    return IsRunning() && m_starts == run;
}

bool cl_Minigame::RunLuaAndGoOn(const std::string& script)
{
    const int run = m_starts;
    MinigameServices::RunLua(script);
    return IsRunning() && m_starts == run;
}

bool cl_Minigame::IsRunning() const
{
    const cl_MinigameManager* manager = cl_MinigameManager::GetInstance();
    return manager && manager->GetCurrentMinigame() == this;
}
