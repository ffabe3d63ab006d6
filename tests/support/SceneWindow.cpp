/*
 * Opens a GL window with OGRE and shows scenes from data files in it, so that tests can check real
 * pixels. The constructor builds OGRE, the camera and the resource groups. Load and LoadFromFile
 * then pick a scene element, unload the scene before it and give the new one to the loader. Render
 * draws a frame and copies it into m_pixels, which At and, through it, Extent read, so Render has
 * to come before them.
 */
#include "support/SceneWindow.h"

#include "common/XmlParse.h"
#include "graphics/scene/cl_Scene.h"
#include "support/GlRenderSystem.h"
#include "support/LoadedLibraries.h"

#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

SceneWindow::SceneWindow(int windowWidth, int windowHeight) : width(windowWidth), height(windowHeight)
{
    // The log manager is made before the root, which would otherwise create its own. The last
    // argument of createLog suppresses the file, so the log name leaves nothing on disk.
    m_logManager = std::make_unique<Ogre::LogManager>();
    m_logManager->createLog("scene_window.log", true, false, true);
    m_root = std::make_unique<Ogre::Root>("", "", "");
    UseGlRenderSystem(*m_root);
    // False means that OGRE makes no window itself; it is made by hand below with the wanted size.
    // The resource groups are initialised only after that, since GL resources need the context
    // that comes with the window.
    m_root->initialise(false);
    m_window = m_root->createRenderWindow("scene", width, height, false);
    KeepLoadedLibraries();

    m_sceneManager = m_root->createSceneManager();
    m_camera = m_sceneManager->createCamera("LocationCam");
    m_camera->setFOVy(Ogre::Degree(33.75f));
    Ogre::Viewport* viewport = m_window->addViewport(m_camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);
    // Both sides are cast first, since whole-number division would turn 320 / 240 into 1.
    m_camera->setAspectRatio(static_cast<float>(width) / static_cast<float>(height));
    m_sceneManager->getRootSceneNode()->createChildSceneNode("_game");
    // The game's Lua has the table of its script variables from the start.
    script.ExecuteString("_globals = {}");

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // OGRE's shadow programs, as the demo's resources.cfg names them.
    groups.addResourceLocation("/usr/share/OGRE/Media/ShadowVolume", "FileSystem", Ogre::RGN_INTERNAL);
    groups.initialiseResourceGroup(Ogre::RGN_INTERNAL);
    groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/common", "FileSystem", "GAMEDATA");
    groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/chapter1", "FileSystem", "CHAPTERDATA");
    groups.initialiseResourceGroup("GAMEDATA");
    groups.initialiseResourceGroup("CHAPTERDATA");
}

SceneWindow::~SceneWindow()
{
    // The scene is unloaded and then released here, while the loader, the managers and OGRE all
    // still exist.
    if (cl_Scene* scene = scenes.GetLoadedScene())
        loader.UnloadScene(*scene, false);
    scenes.SetLoadedScene(nullptr);
}

bool SceneWindow::Load(const std::string& sceneId, int qualityLevel, const std::string& file)
{
    return LoadFromFile(sceneId, qualityLevel, QUILLMERE_BUILT_DEMO_DIR "data/chapter1/" + file);
}

bool SceneWindow::LoadFromFile(const std::string& sceneId, int qualityLevel, const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path) || !document.RootElement())
        return false;
    // Only direct children of the root element are looked at, and the first one with a matching id
    // is taken. The old scene is unloaded only after a match, so an unknown id or an unreadable
    // file leaves it in place.
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("scene"); element;
         element = element->NextSiblingElement("scene"))
    {
        if (element->Attribute("assetref") && element->Attribute("assetref") == sceneId)
        {
            if (cl_Scene* loaded = scenes.GetLoadedScene())
                loader.UnloadScene(*loaded, false);
            auto scene = std::make_unique<cl_Scene>(*element);
            scene->SetSceneManager(m_sceneManager);
            scene->SetCamera(m_camera);
            scenes.SetLoadedScene(std::move(scene));
            loader.LoadScene(Scene(), qualityLevel, false, "default");
            return true;
        }
    }
    return false;
}

cl_Scene& SceneWindow::Scene() const
{
    // Needs a loaded scene: the pointer is not checked.
    return *scenes.GetLoadedScene();
}

void SceneWindow::Render()
{
    m_root->renderOneFrame();
    m_pixels.assign(static_cast<size_t>(width * height * 3), 0);
    // The box is only a view of m_pixels with three bytes a pixel in the order R, G, B and no
    // padding between rows; At relies on that layout.
    const Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGB, m_pixels.data());
    m_window->copyContentsToMemory(box, box);
}

SceneWindow::Colour SceneWindow::At(int x, int y) const
{
    // Rows follow one another from the top: at a width of 320, pixel (5, 2) starts at byte (2 *
    // 320 + 5) * 3 = 1935. The coordinates must lie inside the window.
    const uint8_t* pixel = &m_pixels[static_cast<size_t>((y * width + x) * 3)];
    return Colour{pixel[0], pixel[1], pixel[2]};
}

std::vector<int> SceneWindow::Extent(const Colour& colour) const
{
    // The box starts inside out, so the first match sets all four sides. Without a match it stays
    // {width, height, -1, -1}, with left greater than right.
    std::vector<int> box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (Matches(At(x, y), colour))
            {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
        }
    }
    return box;
}

bool SceneWindow::Matches(const Colour& seen, const Colour& expected)
{
    // The limit is inclusive: a difference of 8 in a channel still matches, 9 does not.
    const int tolerance = 8;
    return std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
           std::abs(seen.b - expected.b) <= tolerance;
}

testing::AssertionResult SceneWindow::Near(const Colour& seen, const Colour& expected)
{
    if (Matches(seen, expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "seen (" << seen.r << ", " << seen.g << ", " << seen.b << "), expected (" << expected.r << ", "
           << expected.g << ", " << expected.b << ")";
}
