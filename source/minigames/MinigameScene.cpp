/*
 * Looks up parts of the running game through their singletons on each call, so callers see a part
 * as soon as it exists and get null before that.
 */
#include "minigames/MinigameScene.h"

#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"

cl_Scene* MinigameScene::LoadedScene()
{
    cl_SceneManager* scenes = cl_SceneManager::GetInstance();
    return scenes ? scenes->GetLoadedScene() : nullptr;
}

bool MinigameScene::NoteBuild(std::uint64_t& noted)
{
    const cl_Scene* scene = LoadedScene();
    // The noted serial stays as it was, so a new build is still reported once its scene is loaded.
    if (!scene || scene->GetSerial() == noted)
        return false;
    // With 3 noted and serial 4 loaded, this call gives true and the next one false.
    noted = scene->GetSerial();
    return true;
}

cl_IngameMenu* MinigameScene::IngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}

cl_SequencePlayer* MinigameScene::PlayingForegroundSequence()
{
    cl_GameComponents* hub = cl_GameComponents::GetInstance();
    return hub && hub->GetSequencePlayer().IsForegroundPlaying() ? &hub->GetSequencePlayer() : nullptr;
}
