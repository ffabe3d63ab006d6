/*
 * Steps until the clock is within 0.0001 of the target, so rounding errors add no tiny extra
 * Update.
 */
#include "support/MinigameClock.h"

#include "minigames/cl_Minigame.h"

#include <algorithm>

bool RunMinigameTo(cl_Minigame& minigame, float& clock, float to, float step)
{
    while (clock + 1e-4f < to)
    {
        const float dt = std::min(step, to - clock);
        clock += dt;
        if (!minigame.Update(dt))
            return false;
    }
    return true;
}
