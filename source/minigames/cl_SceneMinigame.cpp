#include "minigames/cl_SceneMinigame.h"

#include "common/LogCall.h"
#include "graphics/scene/cl_SceneManager.h"

#include <tinyxml.h>

namespace
{
// The scene a minigame started now comes from: while a change is pending, the one the change goes to.
std::string SceneBeingLeft(const cl_SceneManager& scenes)
{
    return scenes.IsChangePending() ? scenes.GetTargetScene() : scenes.GetCurrentSceneName();
}
} // namespace

cl_SceneMinigame::~cl_SceneMinigame()
{
    StopListening();
}

void cl_SceneMinigame::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    const char* scene = element->Attribute("scene");
    m_scene = scene ? scene : "";
}

void cl_SceneMinigame::Start(const std::string& name)
{
    m_startedName = name;
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    m_previousScene = scenes ? SceneBeingLeft(*scenes) : std::string();
    if (!scenes || m_previousScene == m_scene)
        return;
    // The change would go nowhere without a word: the minigame would wait for its scene for good.
    if (!scenes->FindScene(m_scene))
        LOG_ERROR("The minigame '%s' is played in the scene '%s', which the game does not have", name.c_str(),
                  m_scene.c_str());
    if (cl_Curtain* curtain = scenes->GetCurtain())
    {
        curtain->AddListener(this);
        m_listening = true;
    }
    scenes->RequestSceneChange(m_scene);
}

void cl_SceneMinigame::End()
{
    // A minigame ended before the curtain turned black (or whose scene never came) must not build later.
    StopListening();
    if (m_previousScene == m_scene)
        return;
    if (cl_SceneManager* scenes = cl_SceneManager::GetInstance())
        scenes->RequestSceneChange(m_previousScene);
}

void cl_SceneMinigame::NotifyFadedToBlack()
{
    StopListening();
    OnSceneReady(m_startedName);
}

void cl_SceneMinigame::StopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    if (cl_SceneManager* scenes = cl_SceneManager::GetInstance())
        if (cl_Curtain* curtain = scenes->GetCurtain())
            curtain->RemoveListener(this);
}
