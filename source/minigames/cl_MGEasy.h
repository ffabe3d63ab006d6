#pragma once

#include "minigames/cl_DefaultMinigame.h"

// The application's "easy" mode: an empty fullscreen scene that ends at the frame after Escape.
class cl_MGEasy : public cl_DefaultMinigame
{
public:
    // Counts no cheat time.
    bool Update(float dt) override;
};
