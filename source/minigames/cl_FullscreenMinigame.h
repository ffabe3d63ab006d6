#pragma once

#include "minigames/cl_Minigame.h"

namespace Ogre
{
class Camera;
class SceneManager;
class SceneNode;
} // namespace Ogre

// A minigame that draws in an Ogre scene of its own and hides the in-game display while it runs. Derived
// classes call CreateScene from Start and DestroyScene from End.
class cl_FullscreenMinigame : public cl_Minigame
{
public:
    // The game scene lies hidden behind the minigame's own: none of its hotspots is marked.
    void GetHotspots(HotSpots& hotSpots) override { hotSpots.clear(); }

protected:
    // Scene manager "minigame_" + name with camera "MinigameCam_" + name and root node "_root_" + name, shown
    // in the main viewport; saves the "default" time flow and whether the in-game menu was shown, ends a
    // dialog and hides the in-game menu.
    void CreateScene(const std::string& name);
    // Gives the main viewport its previous camera back, destroys the scene manager and restores the in-game
    // menu (and the "default" time flow when both set-up and end were in the game mode). Nothing without a
    // scene.
    void DestroyScene();

    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_rootNode = nullptr;
    float m_savedDefaultTimeFlow = 1.0f;
    // Only a flow saved in play is the game's own; outside it the flow stands still until play gives it back.
    bool m_savedFlowInPlay = false;
    bool m_savedMenuShown = false;
};
