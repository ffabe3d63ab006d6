#pragma once

#include "minigames/cl_FullscreenMinigame.h"

// The application's "easy" mode: an empty fullscreen scene that ends at the frame after Escape.
class cl_MGEasy : public cl_FullscreenMinigame
{
public:
    void Start(const std::string& name) override;
    bool Update(float dt) override;
    void KeyPressed(int key) override;
    void End() override;

private:
    bool m_done = false;
};
