/*
 * Sets up headless OGRE and the managers a scene load reaches, with a small test chapter or the
 * demo's first chapter as data. PutScene turns XML text into the scene manager's loaded scene, and
 * LoadScene also runs the loader on it. The trigger and effect managers are replaced by recorders,
 * whose calls go through Note into one ordered list and on to the onCall hook. The destructor lets
 * scene, items and characters go before the members are destroyed.
 */
#include "support/SceneWorld.h"

#include "common/XmlParse.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_Scene.h"
#include "support/SceneStandIns.h"
#include "support/TemporaryFolder.h"
#include "support/TestBody.h"

#include <OgreCamera.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sstream>

namespace
{
// Ends in a slash, since file names are appended to it directly.
const char* const CHAPTER = QUILLMERE_TEST_DATA "graphics/scenes/";
} // namespace

SceneWorld::SceneWorld(Chapter chapter) : m_chapter(chapter)
{
    ogreCamera = SceneManager().createCamera("LocationCam");
    ogreCamera->setAspectRatio(4.0f / 3.0f);
    root = SceneManager().getRootSceneNode()->createChildSceneNode("_game");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The test chapter is complete after this branch: no data files are parsed and no curtain is
    // made, so its scenes come in through PutScene or LoadScene.
    if (chapter == TEST_CHAPTER)
    {
        assets.LoadChapter(CHAPTER);
        EXPECT_TRUE(assets.LoadGameState(ReadTextFile(std::string(CHAPTER) + "gamestate.xml")));
        groups.addResourceLocation(CHAPTER, "FileSystem", "GAMEDATA");
        return;
    }
    // The game's Lua has the table of its script variables from the start.
    assets.script.ExecuteString("_globals = {}");
    assets.LoadChapter(DemoChapterFolder());
    EXPECT_TRUE(assets.LoadGameState(DemoNewGameState()));
    // The common data's scripts name programs, which OGRE reads only with a render system.
    groups.addResourceLocation(QUILLMERE_BUILT_DEMO_DIR "data/chapter1", "FileSystem", "CHAPTERDATA");
    groups.initialiseResourceGroup("CHAPTERDATA");
    // The game's camera.
    ogreCamera->setFOVy(Ogre::Degree(33.75f));
    characters.Init(&SceneManager());
    // The chapter's data files, each element to its parser.
    const struct
    {
        // One row is one pass over a file for one element name. items.tdf has two rows, so all its
        // items are parsed before the first patchitem, wherever they stand in the file.
        const char* file;
        const char* element;
        ITarqdataParser& parser;
    } files[] = {{"scenes.tdf", "scene", scenes},
                 {"characters.tdf", "character", characters},
                 {"items.tdf", "item", items},
                 {"items.tdf", "patchitem", items}};
    for (const auto& file : files)
    {
        TiXmlDocument document;
        EXPECT_TRUE(
            LoadXmlFile(document, std::string(QUILLMERE_BUILT_DEMO_DIR "data/chapter1/") + file.file));
        const TiXmlElement* top = document.RootElement();
        // A document without a root element gives no elements, so a file that failed to load is
        // reported above and then skipped.
        for (const TiXmlElement* element = top ? top->FirstChildElement(file.element) : nullptr; element;
             element = element->NextSiblingElement(file.element))
            file.parser.ParseElement(element, "CHAPTERDATA", false);
    }
    scenes.CreateCurtain(&SceneManager(), ogreCamera);
}

SceneWorld::~SceneWorld()
{
    // Demo scenes are entered through the scene manager and so are left through it; test scenes
    // were loaded by the loader directly.
    if (m_chapter == DEMO_CHAPTER)
        scenes.UnloadScene();
    else if (cl_Scene* scene = scenes.GetLoadedScene())
        loader.UnloadScene(*scene, false);
    camera.Reset();
    scenes.SetLoadedScene(nullptr);
    items.UnloadItems();
    characters.UnloadCharacters();
}

cl_Scene& SceneWorld::PutScene(const std::string& xml, const std::string& file)
{
    TiXmlDocument document;
    ParseXml(document, xml, file);
    EXPECT_FALSE(document.Error()) << document.ErrorDesc() << " in " << xml;
    // Stands in when the text has no root element, so that the test goes on with an empty scene
    // instead of following a null pointer.
    TiXmlElement empty("scene");
    auto scene = std::make_unique<cl_Scene>(document.RootElement() ? *document.RootElement() : empty);
    scene->SetSceneManager(&SceneManager());
    scene->SetCamera(ogreCamera);
    scenes.SetLoadedScene(std::move(scene));
    // The local pointer is null after the move, so the scene is fetched from its new owner.
    return Scene();
}

cl_Scene& SceneWorld::LoadScene(const std::string& xml, int qualityLevel, const std::string& file)
{
    cl_Scene& scene = PutScene(xml, file);
    loader.LoadScene(scene, qualityLevel, false, "default");
    return scene;
}

void SceneWorld::UnloadScene(bool keepCharacters)
{
    loader.UnloadScene(Scene(), keepCharacters);
}

cl_Scene& SceneWorld::Scene() const
{
    return *scenes.GetLoadedScene();
}

cl_SceneObject& SceneWorld::AddItem(const std::string& id)
{
    // The item manager takes the body, and the reference returned is to the scene item within its
    // entry.
    return *items.AddSceneItem(MakeTestBody(SceneManager(), id))->sceneItem;
}

cl_Character& SceneWorld::AddCharacter(const std::string& id)
{
    return *characters.AddCharacter(MakeTestBody(SceneManager(), id));
}

std::string SceneWorld::Mesh(const std::string& name)
{
    return MakeFlatMesh(name);
}

void SceneWorld::Record(const std::string& call, const TiXmlElement* element)
{
    Note(element ? call : call + " none");
}

void SceneWorld::Note(const std::string& call)
{
    // The call is stored before the hook runs, so the hook finds it as the last entry of calls.
    calls.push_back(call);
    if (onCall)
        onCall(call);
}

SceneWorld::Triggers::Triggers(SceneWorld& world) : cl_TriggerManager(world.assets.script), m_world(world) {}

// The recorders do not call their base class: the element is only noted as present or absent, and
// no triggers or effects are made from it.
void SceneWorld::Triggers::LoadFromXml(const TiXmlElement* element)
{
    m_world.Record("triggers load", element);
}

void SceneWorld::Triggers::RemoveByXml(const TiXmlElement* element)
{
    m_world.Record("triggers remove", element);
}

SceneWorld::Effects::Effects(SceneWorld& world) : cl_EffectManager(world.assets.script), m_world(world) {}

void SceneWorld::Effects::LoadEffects(const TiXmlElement* element, const QualityTest&, Ogre::SceneManager*)
{
    m_world.Record("effects load", element);
}

void SceneWorld::Effects::UnloadEffects(const TiXmlElement* element)
{
    m_world.Record("effects unload", element);
}

void SceneWorld::Effects::NotifySceneLeave(float fadeTime)
{
    std::ostringstream call;
    // The stream writes the shortest plain form: 0.5 gives "effects leave 0.5" and 2.0 gives
    // "effects leave 2".
    call << "effects leave " << fadeTime;
    m_world.Note(call.str());
}
