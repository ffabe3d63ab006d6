#pragma once

#include "minigames/cl_FullscreenMinigame.h"

// An empty fullscreen scene that runs until it is stopped or the player presses Escape: stands in for every
// name no minigame has, where nothing else would let the player out.
class cl_DefaultMinigame : public cl_FullscreenMinigame
{
public:
    void Start(const std::string& name) override;
    // False from the frame after Escape.
    bool Update(float dt) override;
    void KeyPressed(int key) override;
    void End() override;

protected:
    bool IsLeft() const { return m_left; }

private:
    bool m_left = false;
};
