#pragma once

#include "support/DemoWorkingFolder.h"

#include <memory>

class TarqApp;

// The built demo's chapter 1 as a new game in the tower hall, drawn in a window of the application as the
// program sets it up: for tests of what plays over the game or instead of it. Fails the test when the hall
// does not come.
class HallGame
{
public:
    HallGame();
    ~HallGame();
    HallGame(const HallGame&) = delete;
    HallGame& operator=(const HallGame&) = delete;

    // Draws count frames of a thirtieth of a second.
    void Frames(int count);
    // As a change of the quality setting in the main menu over the running game does: the current scene is
    // built again under what runs in it.
    void ChangeQuality();
    TarqApp& App() const { return *m_app; }

private:
    DemoWorkingFolder m_game;
    std::unique_ptr<TarqApp> m_app;
};
