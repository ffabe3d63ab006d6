// The bare OGRE program that scripts/bench-startup.sh starts beside the game: in the game's working folder it
// opens the game's window, reads the same resource locations, loads what the main menu shows (its book,
// backdrop and fonts) and draws one frame of them; then it writes "peer frame drawn" to its log and ends.
// Usage: startup_peer LOG_FILE
#include "common/ResourceLocations.h"
#include "platform/Desktop.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include <cstdio>
#include <string>

namespace
{
const char* const PAGE_MESHES[] = {"seite1-front.mesh", "seite1-back.mesh", "seite2-front.mesh",
                                   "seite2-back.mesh", "seite3.mesh"};
// The backdrop's four tiles, left to right and top to bottom, and its glow over them.
const char* const BACKDROP_TEXTURES[] = {"menu_back01.dds", "menu_back02.dds", "menu_back03.dds",
                                         "menu_back04.dds", "menu_lightmap01.dds"};

// A panel of the overlay showing the texture over the rectangle (viewport-relative).
void AddPanel(Ogre::Overlay& overlay, const std::string& texture, float left, float top, float size)
{
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("peer/" + texture, "INTERFACEDATA");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setSceneBlending(Ogre::SBT_ADD);
    pass->createTextureUnitState(texture);
    auto* panel = static_cast<Ogre::OverlayContainer*>(
        Ogre::OverlayManager::getSingleton().createOverlayElement("Panel", "peer/" + texture));
    panel->setMetricsMode(Ogre::GMM_RELATIVE);
    panel->setDimensions(size, size);
    panel->setPosition(left, top);
    panel->setMaterial(material);
    overlay.add2D(panel);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "Usage: %s LOG_FILE\n", argv[0]);
        return 2;
    }
    Ogre::LogManager logs;
    logs.createLog(argv[1], true, false);
    Ogre::Root root("plugins.cfg", "", argv[1]);
    Ogre::OverlaySystem overlaySystem;
    ResourceLocations::AddFromFile("resources.cfg");
    ResourceLocations::AddGameData("data/", "de");

    Ogre::RenderSystem* renderSystem = root.getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!renderSystem)
        return 1;
    root.setRenderSystem(renderSystem);
    const platform::ScreenSize desktop = platform::DesktopSize();
    renderSystem->setConfigOption("Full Screen", "Yes");
    renderSystem->setConfigOption("Video Mode", std::to_string(desktop.width) + " x " +
                                                    std::to_string(desktop.height) + " @ 32-bit colour");
    Ogre::RenderWindow* window = root.initialise(true, "The Quillmere");
    window->setVSyncEnabled(true);

    Ogre::SceneManager* scene = root.createSceneManager();
    scene->addRenderQueueListener(&overlaySystem);
    scene->setAmbientLight(Ogre::ColourValue(0.43f, 0.15f, 0.03f));
    Ogre::Camera* camera = scene->createCamera("camera");
    camera->setNearClipDistance(5.0f);
    Ogre::SceneNode* eye =
        scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(11.77f, 76.1f, 211.13f));
    eye->attachObject(camera);
    window->addViewport(camera);
    camera->setAspectRatio(static_cast<float>(desktop.width) / static_cast<float>(desktop.height));

    // The game's textures have 5 mipmaps.
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    resources.initialiseAllResourceGroups();
    resources.loadResourceGroup("INTERFACEDATA");

    Ogre::SceneNode* book =
        scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(11.77f, 76.1f, -8.87f));
    for (const char* mesh : PAGE_MESHES)
    {
        Ogre::Entity* page = scene->createEntity(mesh);
        page->setMaterialName("seite1_front");
        book->attachObject(page);
    }
    Ogre::Overlay* backdrop = Ogre::OverlayManager::getSingleton().create("peer");
    for (int tile = 0; tile < 4; ++tile)
        AddPanel(*backdrop, BACKDROP_TEXTURES[tile], 0.5f * static_cast<float>(tile % 2),
                 0.5f * static_cast<float>(tile / 2), 0.5f);
    AddPanel(*backdrop, BACKDROP_TEXTURES[4], 0.0f, 0.0f, 0.5f);
    backdrop->setZOrder(1);
    backdrop->show();

    root.renderOneFrame();
    logs.logMessage("peer frame drawn");
    return 0;
}
