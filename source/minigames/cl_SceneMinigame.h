#pragma once

#include "graphics/scene/cl_Curtain.h"
#include "minigames/cl_Minigame.h"

// A minigame played inside a game scene of its own (attribute `scene`): Start switches to that scene behind
// the curtain (a scene the game does not have is logged), OnSceneReady builds on it once the curtain is
// black, End goes back to the scene it came from.
class cl_SceneMinigame : public cl_Minigame, public ICurtainListener
{
public:
    ~cl_SceneMinigame() override;

    void LoadFromXml(const TiXmlElement* element) override;
    void Start(const std::string& name) override;
    void End() override;
    // The next End leaves the current scene as it is instead of going back to the one the run came from,
    // which belongs to the closing game.
    void KeepClosingGameAtEnd() override { m_previousScene = m_scene; }
    // The minigame's scene is current (the scene manager switched before); name: the started name. Not
    // called when that scene was current already at Start.
    virtual void OnSceneReady(const std::string& /*name*/) {}

    void NotifyFadedToBlack() override;
    void NotifyFadedIn() override {}

    const std::string& GetSceneName() const { return m_scene; }

protected:
    std::string m_startedName;
    std::string m_previousScene;
    std::string m_scene;

private:
    void StopListening();
    bool m_listening = false;
};
