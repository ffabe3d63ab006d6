#pragma once

#include "minigames/cl_FullscreenMinigame.h"

// An empty fullscreen scene that runs until it is stopped: stands in for every name no minigame has.
class cl_DefaultMinigame : public cl_FullscreenMinigame
{
public:
    void Start(const std::string& name) override;
    void End() override;
};
