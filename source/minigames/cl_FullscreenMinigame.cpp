/*
 * Gives a minigame its own OGRE scene and camera, and puts the game's display back afterwards.
 * CreateScene records the time flow, the mode and the menu's visibility before it hides the menu,
 * and DestroyScene restores from these records, so the two belong together as a pair. The scene
 * manager pointer tells whether there is anything to undo: without OGRE it is never set, and
 * DestroyScene then returns at once.
 */
#include "minigames/cl_FullscreenMinigame.h"

#include "TarqApp.h"
#include "common/cl_GameTime.h"
#include "gamecomponents/cl_DialogSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_IngameMenu.h"

#include <OgreOverlaySystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace
{
// The cast gives null both without an application and with one of another kind, so callers test
// the result.
TarqApp* MinigameApplication()
{
    return dynamic_cast<TarqApp*>(BaseApplication::GetInstance());
}

// Without the application (a test of the minigame alone) every time is play.
bool InPlay(const TarqApp* application)
{
    return !application || application->GetMode() == TarqApp::MODE_INGAME;
}

cl_IngameMenu* MinigameIngameMenu()
{
    cl_GUISystem* gui = cl_GUISystem::GetInstance();
    return gui ? &gui->GetIngameMenu() : nullptr;
}
} // namespace

void cl_FullscreenMinigame::CreateScene(const std::string& name)
{
    // Without OGRE (a program that only reads data) there is nothing to draw in.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root)
        return;
    m_sceneManager =
        root->createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME, "minigame_" + name);
    // Overlays draw only in scene managers that have the overlay system as render-queue listener.
    TarqApp* application = MinigameApplication();
    if (application && application->GetOverlaySystem())
        m_sceneManager->addRenderQueueListener(application->GetOverlaySystem());

    m_camera = m_sceneManager->createCamera("MinigameCam_" + name);
    m_camera->setFOVy(Ogre::Degree(45.0f));
    m_camera->setNearClipDistance(5.0f);
    // An OGRE camera looks along its negative Z axis. From z = -100 the eye therefore has to be
    // turned round to face the origin.
    Ogre::SceneNode* eye =
        m_sceneManager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 0, -100));
    eye->attachObject(m_camera);
    eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    m_rootNode = m_sceneManager->getRootSceneNode()->createChildSceneNode("_root_" + name);

    if (application)
        application->SetCamera(m_camera);
    m_sceneManager->setAmbientLight(Ogre::ColourValue::White);

    if (cl_GameTime* time = cl_GameTime::GetInstance())
        m_savedDefaultTimeFlow = time->GetTimeGroupOrDefault("default").timeFlow;
    m_savedFlowInPlay = InPlay(application);
    cl_IngameMenu* menu = MinigameIngameMenu();
    // Read before the menu is hidden below; afterwards it would always be saved as not shown.
    m_savedMenuShown = menu && menu->IsShown();
    if (cl_GameComponents* game = cl_GameComponents::GetInstance())
        game->GetDialogSystem().ExitDialog();
    if (menu)
    {
        menu->Reset();
        menu->Hide();
        menu->m_pointerFlags.wait = false;
        menu->UpdateMousePointer();
    }
}

void cl_FullscreenMinigame::DestroyScene()
{
    if (!m_sceneManager)
        return;
    TarqApp* application = MinigameApplication();
    // The camera is handed back while it still exists, because destroying the scene manager
    // destroys its cameras too.
    if (application)
        application->GiveBackCamera(m_camera);
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->destroySceneManager(m_sceneManager);
    // Clearing this pointer makes a second call do nothing, so the menu is not restored twice.
    m_sceneManager = nullptr;
    m_camera = nullptr;
    m_rootNode = nullptr;

    if (cl_IngameMenu* menu = MinigameIngameMenu())
    {
        menu->Reset();
        if (m_savedMenuShown)
            menu->Show();
        else
            menu->Hide();
    }
    // Behind the main menu the game's time stands still; the game mode gives it back when it returns.
    cl_GameTime* time = cl_GameTime::GetInstance();
    // Both ends must lie in play: a flow saved outside it is not the game's own, and one written
    // outside it would set the halted time going.
    if (time && m_savedFlowInPlay && InPlay(application))
        time->GetTimeGroup("default").timeFlow = m_savedDefaultTimeFlow;
}
