#include "graphics/scene/cl_SceneManager.h"

#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_ScenePool.h"
#include "common/DataElementKey.h"
#include "common/LogCall.h"
#include "common/XmlHelpers.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/camera/cl_Camera.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/effects/cl_EffectManager.h"
#include "graphics/scene/SceneManagerCommands.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneLoader.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"

#include <OgreAny.h>
#include <OgreLight.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <tinyxml.h>

#include <algorithm>

namespace
{
// The game-state element of the scene manager and its child.
const char* const STATE_ELEMENT = "scenemanager";
const char* const CAMERA_ELEMENT = "camera";
// The texture units that show a spot light's cookie, and what they show for a light without one.
const char* const COOKIE_UNIT = "cookie_tex";
const char* const NO_COOKIE = "no_cookie.png";
// How long the curtain and the scene's effects take to fade out for a change of scene.
constexpr float SCENE_FADE_SECONDS = 1.0f;
// How far the character handing over control lets his eyes wander while he looks at the one taking it.
constexpr float SWITCH_GLANCE_AMPLITUDE = 40.0f;
// How many switches may run inside one another, each asked for while the scene before was entered, before
// the scenes are taken to ask for each other without end.
constexpr int MAX_NESTED_SWITCHES = 8;

cl_IngameMenu* SceneIngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}
} // namespace

cl_SceneManager::cl_SceneManager(cl_CommandDistributor& distributor)
    : m_sceneParser("scene", this), m_receiver(distributor, "scenemanager", this)
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->AddListener(this);
}

cl_SceneManager::~cl_SceneManager()
{
    if (cl_GameState* gameState = cl_GameState::GetInstance())
        gameState->RemoveListener(this);
    const Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (m_ogreSceneManager && root && root->hasSceneManager(m_ogreSceneManagerName) &&
        root->getSceneManager(m_ogreSceneManagerName) == m_ogreSceneManager)
        m_ogreSceneManager->removeRenderObjectListener(this);
    UnloadScene();
}

void cl_SceneManager::CreateCurtain(Ogre::SceneManager* sceneManager, Ogre::Camera* camera)
{
    if (m_ogreSceneManager)
        m_ogreSceneManager->removeRenderObjectListener(this);
    m_ogreSceneManager = sceneManager;
    m_camera = camera;
    if (sceneManager)
    {
        m_ogreSceneManagerName = sceneManager->getName();
        sceneManager->addRenderObjectListener(this);
    }
    if (m_curtain)
        return;
    m_curtain = std::make_unique<cl_Curtain>(this);
    m_curtain->Create();
}

void cl_SceneManager::notifyRenderSingleObject(Ogre::Renderable*, const Ogre::Pass* pass,
                                               const Ogre::AutoParamDataSource*,
                                               const Ogre::LightList* lights, bool)
{
    if (!pass || !lights || !pass->getIteratePerLight() || pass->getStartLight() >= lights->size())
        return;
    const Ogre::Light* light = (*lights)[pass->getStartLight()];
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    if (!light || light->getType() != Ogre::Light::LT_SPOTLIGHT || !renderSystem)
        return;
    const Ogre::Any& userValue = light->getUserObjectBindings().getUserAny();
    const std::string cookie =
        userValue.type() == typeid(std::string) ? Ogre::any_cast<std::string>(userValue) : NO_COOKIE;
    // The pass of the object's material itself: its units take the cookie, which stays until the next
    // light's.
    Ogre::Pass* writable = pass->getParent()->getPass(pass->getIndex());
    for (unsigned short index = 0; index < writable->getNumTextureUnitStates(); ++index)
    {
        Ogre::TextureUnitState* unit = writable->getTextureUnitState(index);
        if (unit->getName() != COOKIE_UNIT)
            continue;
        if (unit->getTextureName() != cookie)
            unit->setTextureName(cookie);
        renderSystem->_setTextureUnitSettings(index, *unit);
    }
}

void cl_SceneManager::ParseElement(const TiXmlElement* element, const std::string&, bool)
{
    const std::string id = element ? DataElementKey(*element, "assetref") : std::string();
    if (id.empty())
        return;
    std::unique_ptr<cl_Scene>& scene = m_scenes[id];
    if (!scene)
        scene = std::make_unique<cl_Scene>(*element);
    else if (scene.get() == m_currentScene && scene->GetSceneManager())
        RebuildCurrentScene(element);
    else
        scene->SetDefinition(*element);
}

void cl_SceneManager::UnloadGroup(const std::string&)
{
    for (auto& scene : m_scenes)
    {
        if (scene.second)
            scene.second->ClearPreloaded();
    }
}

bool cl_SceneManager::ExecuteCmd(cl_Command& cmd)
{
    return RunSceneManagerCommand(*this, cmd);
}

void cl_SceneManager::GoToScene(const std::string& sceneId)
{
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const cl_GameState* gameState = cl_GameState::GetInstance();
    if (auto* character = dynamic_cast<cl_ItemAsset*>(
            pools && gameState ? pools->FindItemOrCharacter(gameState->GetCurrentCharacterId()) : nullptr))
        character->SetCurrentScene(sceneId);
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    cl_Character* walker = hub ? hub->GetCurrentCharacter() : nullptr;
    // Without a character to walk out nothing would end the wait, and a scene that cannot be entered
    // would leave the change pending for good.
    if (!m_exitArmed || !walker || !CanEnter(sceneId))
    {
        RequestSceneChange(sceneId);
        return;
    }
    m_targetScene = sceneId;
    m_changePending = true;
    // A walk that cannot start ends at once, and its end requests the change all the same.
    walker->WalkToLocation(sceneId, m_location, this);
}

std::string cl_SceneManager::GetName() const
{
    return m_characterSwitchPending ? "turn to the next character" : "walk out of the scene";
}

void cl_SceneManager::OnDone(int)
{
    if (m_changePending && m_exitArmed)
        RequestSceneChange(m_targetScene);
    else if (!m_changePending && m_characterSwitchPending)
        FinishCharacterSwitch(false);
    else
        LOG_WARNING("OnDone received and don't know what to do!");
}

void cl_SceneManager::FadeToBlack(float duration)
{
    m_targetScene.clear();
    if (m_changePending)
    {
        m_changePending = false;
        ShowWaitPointer(false);
    }
    if (m_curtain)
        m_curtain->FadeToBlack(duration);
}

void cl_SceneManager::ShowWaitPointer(bool wait)
{
    if (cl_IngameMenu* menu = SceneIngameMenu())
    {
        menu->m_pointerFlags.wait = wait;
        menu->UpdateMousePointer();
    }
}

void cl_SceneManager::SetQualityLevel(int level)
{
    if (level == m_qualityLevel)
        return;
    m_qualityLevel = level;
    if (!m_currentScene || !m_currentScene->GetSceneManager())
        return;
    RebuildCurrentScene(nullptr);
}

void cl_SceneManager::RebuildCurrentScene(const TiXmlElement* element)
{
    // A script may ask for this while a rebuild runs (the init script is its last step).
    const bool outer = m_rebuilding;
    m_rebuilding = true;
    m_loader.ReloadScene(element, m_qualityLevel);
    m_currentScene->SetShadowsEnabled(m_shadowMode);
    m_rebuilding = outer;
    if (IsBuilding() || !m_changeAskedWhileBuilding)
        return;
    // The scene stands again: a change its scripts asked for meanwhile goes ahead.
    m_changeAskedWhileBuilding = false;
    if (m_changePending)
        CloseCurtainForChange();
}

void cl_SceneManager::SwitchScene(const std::string& target, const std::string& backdrop, bool sendEvents,
                                  bool placeCharacter)
{
    // A change asked for while a scene is entered runs inside the switch entering it.
    ++m_nestedSwitches;
    cl_Scene* scene = FindScene(target);
    if (!scene)
    {
        LOG_WARNING("There is no scene '%s' to change to; the scene stays '%s'.", target.c_str(),
                    m_currentSceneName.c_str());
        if (cl_IngameMenu* menu = SceneIngameMenu())
            menu->SetMouseOverText("Diese Szene gibt es noch nicht!");
    }
    else if (m_nestedSwitches > MAX_NESTED_SWITCHES)
        LOG_ERROR("The scenes ask for each other without end as they are entered: after %d changes in a row, "
                  "each asked for while the scene before was entered, the change to '%s' is dropped and the "
                  "scene stays '%s'.",
                  MAX_NESTED_SWITCHES, target.c_str(), m_currentSceneName.c_str());
    else if (target != m_currentSceneName)
        EnterScene(*scene, target, backdrop, sendEvents, placeCharacter);
    // A loaded game whose scene could not be entered leaves no placement for a later change to restore.
    m_restoreCharacters = false;
    // The next frame's time would count the load.
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->clearEventTimes();
    const bool followUp = m_changeAskedWhileBuilding && m_changePending && !m_targetScene.empty();
    m_changeAskedWhileBuilding = false;
    if (followUp)
    {
        // The curtain is still black: the change asked for during the build runs as if it had just closed.
        NotifyFadedToBlack();
    }
    else
    {
        if (m_curtain)
            m_curtain->FadeFromBlack(1.0f);
        m_changePending = false;
    }
    --m_nestedSwitches;
}

void cl_SceneManager::EnterScene(cl_Scene& scene, const std::string& target, const std::string& backdrop,
                                 bool sendEvents, bool placeCharacter)
{
    if (cl_IngameMenu* menu = SceneIngameMenu())
        menu->HideAllTexts();
    // From here on a change that a script asks for waits: the old scene's "scene.Leave" and exit script
    // run while it is taken down.
    m_entering = true;
    if (m_currentScene)
    {
        if (sendEvents)
            SendToScene(*m_currentScene, "scene.Leave", target);
        m_loader.UnloadScene(*m_currentScene, false);
    }
    const std::string oldScene = m_currentSceneName;
    m_currentSceneName = target;
    m_currentScene = &scene;
    // Without a window (the game logic run alone) there is no location to build.
    if (m_ogreSceneManager)
    {
        scene.SetCamera(m_camera);
        scene.SetSceneManager(m_ogreSceneManager);
        m_loader.LoadScene(scene, m_qualityLevel, false, backdrop);
        scene.SetShadowsEnabled(m_shadowMode);
    }
    // The scene put its characters at its positions for them; a loaded game has them where it was saved.
    if (cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
        characters && m_restoreCharacters)
        characters->RestoreSavedPlacements();
    cl_GameState* gameState = cl_GameState::GetInstance();
    if (gameState)
        gameState->SetCurrentSceneId(target);
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (auto* character = dynamic_cast<cl_ItemAsset*>(
            pools && gameState ? pools->FindItemOrCharacter(gameState->GetCurrentCharacterId()) : nullptr))
        character->SetCurrentScene(target);
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    if (cl_Character* current = hub ? hub->GetCurrentCharacter() : nullptr)
        current->MoveToLocation(m_location, oldScene, placeCharacter);
    m_entering = false;
    m_location = "undefined";
    if (sendEvents)
        SendToScene(scene, "scene.Enter", oldScene);
}

void cl_SceneManager::SendToScene(const cl_Scene& scene, const char* event, const std::string& data)
{
    cl_PoolManager* pools = cl_PoolManager::GetInstance();
    if (!pools)
        return;
    cl_Argument argument;
    argument.SetString(data);
    pools->SendToAsset(pools->FindAsset(scene.GetId()), event, argument, 0.0f);
}

void cl_SceneManager::UnloadScene()
{
    if (m_currentScene)
        m_loader.UnloadScene(*m_currentScene, false);
    m_currentScene = nullptr;
    m_currentSceneName.clear();
}

bool cl_SceneManager::HasLoadedScene() const
{
    return m_currentScene != nullptr;
}

bool cl_SceneManager::CanEnter(const std::string& sceneId) const
{
    const cl_Scene* scene = FindScene(sceneId);
    return scene && !(scene->GetSceneManager() && scene->IsOverlay());
}

cl_Scene* cl_SceneManager::FindScene(const std::string& sceneId) const
{
    const auto found = m_scenes.find(sceneId);
    return found == m_scenes.end() ? nullptr : found->second.get();
}

bool cl_SceneManager::KnowsPatch(const std::string& id) const
{
    return std::any_of(m_scenes.begin(), m_scenes.end(),
                       [&id](const auto& scene) {
                           return scene.second &&
                                  cl_SceneLoader::DefinesPatch(scene.second->GetDefinition(), id);
                       });
}

void cl_SceneManager::SetLoadedScene(std::unique_ptr<cl_Scene> scene)
{
    if (!scene)
    {
        m_scenes.erase(m_currentSceneName);
        m_currentScene = nullptr;
        m_currentSceneName.clear();
        return;
    }
    m_currentSceneName = scene->GetId();
    m_currentScene = scene.get();
    m_scenes[m_currentSceneName] = std::move(scene);
}

void cl_SceneManager::RequestSceneChange(const std::string& targetSceneId)
{
    // A change pending while the exit is armed waits for the walk out alone.
    const bool walkingOut = m_exitArmed && m_changePending;
    if (m_exitArmed)
    {
        // A click during the walk out cuts it short; its end must not request the change again.
        const cl_GameComponents* hub = cl_GameComponents::GetInstance();
        if (cl_Character* walker = hub ? hub->GetCurrentCharacter() : nullptr)
            walker->ReleaseAction(this);
    }
    m_exitArmed = false;
    m_targetScene = targetSceneId;
    if (!CanEnter(targetSceneId))
    {
        // The walk is cut: nothing else would carry the change out.
        if (walkingOut)
            m_changePending = false;
        return;
    }
    m_changePending = true;
    ShowWaitPointer(true);
    // Asked by a script of the scene being built (its triggers, its init script): switching now would
    // unload it under the loader's feet. The switch or rebuild building it follows up once it stands.
    if (IsBuilding())
    {
        m_changeAskedWhileBuilding = true;
        return;
    }
    CloseCurtainForChange();
}

void cl_SceneManager::CloseCurtainForChange()
{
    if (!m_curtain)
        return;
    if (!m_curtain->IsClear())
    {
        m_curtain->FadeToBlack(0.0f);
        return;
    }
    // The scene's sounds and effects fade out with the picture.
    if (cl_EffectManager* effects = cl_EffectManager::GetInstance())
        effects->NotifySceneLeave(SCENE_FADE_SECONDS);
    m_curtain->FadeToBlack(SCENE_FADE_SECONDS);
}

void cl_SceneManager::OnCharacterSwitchPending()
{
    if (!m_characterSwitchPending)
        return;
    ShowWaitPointer(true);
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (cl_Character* current = hub ? hub->GetCurrentCharacter() : nullptr)
    {
        // The turn this manager waits for must not finish the switch in view now.
        current->ReleaseAction(this);
        current->AbortAll();
    }
    if (cl_Character* next = characters ? characters->GetCharacter(m_switchCharacterName) : nullptr)
        next->AbortAll();
    m_targetScene.clear();
    if (m_curtain)
        m_curtain->FadeToBlack(SCENE_FADE_SECONDS);
    else
        FinishCharacterSwitch(true);
}

void cl_SceneManager::SwitchToCharacter(const std::string& characterId)
{
    cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_GameState* gameState = cl_GameState::GetInstance();
    if (!hub || (gameState && gameState->GetCurrentCharacterId() == characterId))
        return;
    cl_SequencePlayer& sequences = hub->GetSequencePlayer();
    m_openCurtainAfterSwitch = false;
    if (sequences.IsForegroundPlaying())
    {
        sequences.RequestAbortForeground();
        m_openCurtainAfterSwitch = m_curtain && m_curtain->IsBlack();
    }
    cl_Character* current = hub->GetCurrentCharacter();
    if (!current || m_changePending)
    {
        m_characterSwitchPending = false;
        hub->SetCurrentCharacter(characterId);
        if (m_currentScene)
            m_currentScene->ApplyNavmesh();
        return;
    }
    m_characterSwitchPending = true;
    m_switchCharacterName = characterId;
    const cl_PoolManager* pools = cl_PoolManager::GetInstance();
    const auto* asset =
        dynamic_cast<const cl_ItemAsset*>(pools ? pools->FindItemOrCharacter(characterId) : nullptr);
    std::string scene = asset ? asset->GetCurrentScene() : std::string();
    if (scene.empty() || scene == "none")
        scene = m_currentSceneName;
    if (scene != m_currentSceneName)
    {
        hub->SetCurrentCharacter(characterId);
        RequestSceneChange(scene);
        // A scene that cannot be entered would keep the game waiting for the switch.
        if (!m_changePending)
            m_characterSwitchPending = false;
        return;
    }
    const Ogre::SceneNode* target =
        m_currentScene ? m_currentScene->ResolveTargetPosition(current->GetName()) : nullptr;
    if (!target)
    {
        FinishCharacterSwitch(false);
        return;
    }
    current->TurnToDirection(target->_getDerivedPosition(), 360.0f, this);
    // After the turn is given: a new action lets go of what the character looked at.
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    if (cl_Character* next = characters ? characters->GetCharacter(characterId) : nullptr)
        current->SetFocusTarget(next, SWITCH_GLANCE_AMPLITUDE);
}

void cl_SceneManager::CancelCharacterSwitch()
{
    if (!m_characterSwitchPending)
        return;
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    if (cl_Character* current = hub ? hub->GetCurrentCharacter() : nullptr)
        current->ReleaseAction(this);
    m_characterSwitchPending = false;
    m_switchCharacterName.clear();
}

void cl_SceneManager::FinishCharacterSwitch(bool behindCurtain)
{
    m_characterSwitchPending = false;
    cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_CharacterManager* characters = cl_CharacterManager::GetInstance();
    cl_Character* previous = hub ? hub->GetCurrentCharacter() : nullptr;
    cl_Character* next = characters ? characters->GetCharacter(m_switchCharacterName) : nullptr;
    Ogre::SceneNode* previousPlace =
        previous && m_currentScene ? m_currentScene->ResolvePosition(previous->GetName()) : nullptr;
    Ogre::SceneNode* nextPlace =
        next && m_currentScene ? m_currentScene->ResolveTargetPosition(m_switchCharacterName) : nullptr;
    if (behindCurtain)
    {
        if (previous)
        {
            // Its turn was the switch in view, which this one replaces.
            previous->ReleaseAction(this);
            previous->AbortAll();
        }
        if (next)
            next->AbortAll();
        if (previous && previousPlace)
            previous->SetLocation(previousPlace);
        if (next && nextPlace)
            next->SetLocation(nextPlace);
    }
    else
    {
        if (previous && previousPlace)
            previous->TurnToDirection(previousPlace->_getDerivedPosition(), 0.0f, nullptr);
        if (next && nextPlace)
            next->TurnToDirection(nextPlace->_getDerivedPosition(), 360.0f, nullptr);
    }
    if (previous && next)
        previous->SetFocusTarget(next, SWITCH_GLANCE_AMPLITUDE);
    if (next)
        next->StopFocus();
    if (hub)
        hub->SetCurrentCharacter(m_switchCharacterName);
    m_switchCharacterName.clear();
    if (m_currentScene)
        m_currentScene->ApplyNavmesh();
    // Only a curtain still black and still: a fade or a change under way decides how it opens.
    if (m_openCurtainAfterSwitch && !behindCurtain && !m_changePending && m_curtain && m_curtain->IsBlack())
        m_curtain->FadeFromBlack(SCENE_FADE_SECONDS);
    m_openCurtainAfterSwitch = false;
}

void cl_SceneManager::NotifyFadedToBlack()
{
    if (!m_changePending)
    {
        if (!m_characterSwitchPending)
            return;
        FinishCharacterSwitch(true);
        if (m_curtain)
            m_curtain->FadeFromBlack(1.0f);
        return;
    }
    m_switching = true;
    if (cl_GameComponents* hub = cl_GameComponents::GetInstance())
        hub->SetSelectedItem(nullptr);
    // A target without a name (asked for by a data mistake while the change was pending) is no scene like
    // any unknown one: the switch names it and opens the curtain again instead of leaving it black for good.
    const std::string target = m_targetScene;
    bool placeCharacter = true;
    if (m_characterSwitchPending)
    {
        m_characterSwitchPending = false;
        placeCharacter = false;
    }
    else if (m_switchToSceneNoSpawn)
    {
        m_switchToSceneNoSpawn = false;
        placeCharacter = false;
    }
    SwitchScene(target, "default", true, placeCharacter);
    m_targetScene.clear();
}

void cl_SceneManager::NotifyFadedIn()
{
    m_switching = false;
    // A fade in asked for while the curtain closed for a change or a switch replaced that closing, whose
    // black would have carried it out: the curtain closes again.
    if (m_curtain && WaitsForTheCurtain())
    {
        m_curtain->FadeToBlack(SCENE_FADE_SECONDS);
        return;
    }
    ShowWaitPointer(false);
}

bool cl_SceneManager::WaitsForTheCurtain() const
{
    // The walk out and a switch under way carry a change out themselves.
    if (m_changePending)
        return !m_exitArmed && m_nestedSwitches == 0;
    // A character switch whose turn in view still runs is finished by the turn's end.
    const cl_GameComponents* hub = cl_GameComponents::GetInstance();
    const cl_Character* current = hub ? hub->GetCurrentCharacter() : nullptr;
    return m_characterSwitchPending && (!current || current->GetInitiator() != this);
}

void cl_SceneManager::NotifyChapterChanged()
{
    UnloadScene();
    if (cl_IngameMenu* menu = SceneIngameMenu())
        menu->Reset();
}

void cl_SceneManager::NotifyGameStateLoading()
{
    UnloadScene();
    m_restoreCharacters = true;
    if (cl_IngameMenu* menu = SceneIngameMenu())
        menu->Reset();
    if (m_curtain)
        m_curtain->EndFade(true);
}

void cl_SceneManager::NotifyGameStateLoaded(cl_GameState* gameState)
{
    TiXmlElement* root = gameState ? gameState->GetRoot() : nullptr;
    const TiXmlElement* saved = root ? root->FirstChildElement(STATE_ELEMENT) : nullptr;
    const TiXmlElement* camera = saved ? saved->FirstChildElement(CAMERA_ELEMENT) : nullptr;
    cl_Camera* shots = cl_Camera::GetInstance();
    if (!camera || !shots)
        return;
    for (const char* attribute : {"ShotActivator", "ShotGenerator", "shot"})
    {
        const std::string shot = AttributeOrEmpty(*camera, attribute);
        if (!shot.empty())
        {
            shots->SetPendingShotName(shot);
            return;
        }
    }
}

void cl_SceneManager::NotifyGameStateSaving(cl_GameState* gameState)
{
    TiXmlElement* root = gameState ? gameState->GetRoot() : nullptr;
    if (!root)
        return;
    if (TiXmlElement* old = root->FirstChildElement(STATE_ELEMENT))
        root->RemoveChild(old);
    TiXmlElement state(STATE_ELEMENT);
    TiXmlElement camera(CAMERA_ELEMENT);
    if (const cl_Camera* shots = cl_Camera::GetInstance())
    {
        if (!shots->GetGeneratorName().empty())
            camera.SetAttribute("ShotActivator", shots->GetGeneratorName());
        else
            camera.SetAttribute("shot", shots->GetStaticShotName());
    }
    state.InsertEndChild(camera);
    root->InsertEndChild(state);
}

bool cl_SceneManager::IsBusy() const
{
    return m_changePending || m_characterSwitchPending || m_interactionBlocked || m_switching;
}
