#include "common/cl_TarqdataLoader.h"

#include "assets/cl_GameState.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_SpokentextAsset.h"
#include "assets/cl_SpokentextPool.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "assets/sequences/cl_TimelineActionTrigger.h"
#include "common/OgreResources.h"
#include "common/cl_CommandDistributor.h"
#include "common/cl_Config.h"
#include "common/cl_Localizer.h"
#include "gamecomponents/cl_GameComponents.h"
#include "gamecomponents/cl_SequencePlayer.h"
#include "graphics/backdrop/cl_PatchMaterials.h"
#include "graphics/scene/cl_SceneManager.h"
#include "gui/cl_GUISystem.h"
#include "gui/cl_TarqTextAreaOverlayElementFactory.h"
#include "support/GlRenderSystem.h"
#include "support/HallGame.h"
#include "support/LoadedLibraries.h"
#include "support/LogCapture.h"
#include "support/RecordingParser.h"
#include "support/SequenceStandIns.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <OgreArchiveManager.h>
#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

// Stands for the pool manager: notes what the chapter switch asks of it and what the screen shows then.
class RecordingPoolReloader : public IPoolReloader
{
public:
    // Takes a reference to the fixture's pointer, not its value: this object is built together
    // with the fixture, when the viewport is still null, and reads the pointer only once pools are
    // reloaded.
    explicit RecordingPoolReloader(Ogre::Viewport*& viewport) : m_viewport(viewport) {}

    void ReloadPools(const std::string& chapterFolder, const std::string& commonFolder,
                     ILoadingProgress* progress) override
    {
        m_chapterFolder = chapterFolder;
        m_commonFolder = commonFolder;
        m_progress = progress;
        // The name is copied at this moment, since the loading camera is gone once the load is
        // over.
        m_cameraWhileLoading = m_viewport->getCamera()->getName();
        m_mouseHiddenWhileLoading = cl_GUISystem::GetInstance()->GetIngameMenu().IsMouseHidden();
    }

    Ogre::Viewport*& m_viewport;
    std::string m_chapterFolder;
    std::string m_commonFolder;
    // Only compared with null; the progress object belongs to the load that is running and is not
    // used afterwards.
    ILoadingProgress* m_progress = nullptr;
    std::string m_cameraWhileLoading;
    bool m_mouseHiddenWhileLoading = false;
};

// OGRE with a small render window and its main viewport on a game camera, the settings over a temporary
// data folder, and the subsystems the chapter loading reaches.
class ChapterLoading : public testing::Test
{
protected:
    // The order matters. The log manager comes before the root, which would otherwise make one of
    // its own, and the render system is chosen before its video mode is set and before initialise
    // opens the window. Loader, interface and localizer follow once OGRE and the settings stand.
    void SetUp() override
    {
        m_logManager = std::make_unique<Ogre::LogManager>();
        m_logManager->createLog("test.log", true, false, true);
        // Empty names for the plugin, configuration and log files, so the root reads and writes
        // none of them.
        m_root = std::make_unique<Ogre::Root>("", "", "");
        // The chapter loading screen draws overlays.
        m_overlaySystem = std::make_unique<Ogre::OverlaySystem>();
        UseGlRenderSystem(*m_root);
        m_root->getRenderSystem()->setConfigOption("Video Mode", "640 x 480");
        Ogre::RenderWindow* window = m_root->initialise(true, "chapter loading");
        KeepLoadedLibraries();
        Ogre::SceneManager* game = m_root->createSceneManager();
        m_gameCamera = game->createCamera("LocationCam");
        m_viewport = window->addViewport(m_gameCamera);

        // The third folder is the base of the relative names set next: "pimb" becomes the
        // temporary folder's "pimb/", as the paths handed to the pool reloader show.
        m_config = std::make_unique<cl_Config>(m_folder.PathOf("user/"), m_folder.PathOf("work/"),
                                               m_folder.PathOf(""));
        m_config->SetValue("gamedata", "gamedata");
        m_config->SetValue("pimbdata", "pimb");
        // The loading screen's art, in the interface's group as in the program.
        for (const char* folder : {"", "materials", "textures"})
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
                std::string(QUILLMERE_BUILT_DEMO_DIR "data/interface/") + folder, "FileSystem",
                "INTERFACEDATA");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation("/usr/share/fonts/truetype/dejavu",
                                                                       "FileSystem", "INTERFACEDATA");
        // Done before the loader is registered below, so the loader has no part in reading this
        // group and the recording parsers stay empty.
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("INTERFACEDATA");
        cl_TarqTextAreaOverlayElementFactory::AddTo(Ogre::OverlayManager::getSingleton());
        m_loader = std::make_unique<cl_TarqdataLoader>();
        // From here on OGRE hands the loader the matching files of every group it initialises.
        Ogre::ResourceGroupManager::getSingleton()._registerScriptLoader(m_loader.get());
        m_loader->RegisterParser("marker", &m_markers);
        // One parser under two names is told of a group once.
        m_loader->RegisterParser("other", &m_others);
        m_loader->RegisterParser("more", &m_others);
        m_gameState.SetPoolReloader(&m_pools);
        m_gui = std::make_unique<cl_GUISystem>(m_distributor);
        m_localizer = std::make_unique<cl_Localizer>();

        // Each marker's name tells which folder its file was read from, so the list of parsed
        // names shows both the folders used and their order.
        m_folder.WriteFile("gamedata/chapter1/data.tdf",
                           "<tarqdata><marker name='chapter'/><other name='chapter'/></tarqdata>");
        m_folder.WriteFile("gamedata/chapter1/tokens.csv", "hello;Hallo\n");
        m_folder.WriteFile("gamedata/lang/de/chapter1/speech.tdf",
                           "<tarqdata><marker name='chapter speech'/></tarqdata>");
        m_folder.WriteFile("gamedata/lang/de/voices/voices.tdf",
                           "<tarqdata><marker name='speech'/></tarqdata>");
        // The chapter's description goes in as text; no file called chapters.tdf exists. Folder
        // and file names in it are relative to gamedata or to the language's folder.
        m_loader->ParseTdf("GAMEDATA",
                           "<tarqdata><chapterdata id='chapter1' subtitle='sub'>"
                           "<pimbdata>chapter1</pimbdata>"
                           "<resourcelocation>chapter1</resourcelocation>"
                           "<speachlocation>voices</speachlocation>"
                           "<language>tokens.csv</language>"
                           "</chapterdata></tarqdata>",
                           "chapters.tdf", false);
    }
    // Takes things down in the reverse order of their need: the loader goes while the resource
    // group manager it is registered with still lives, the overlay system goes before the root,
    // and the log manager goes last because the root still logs while it shuts down.
    void TearDown() override
    {
        m_localizer.reset();
        m_gui.reset();
        m_gameState.SetPoolReloader(nullptr);
        m_loader.reset();
        m_config.reset();
        m_overlaySystem.reset();
        m_root.reset();
        m_logManager.reset();
    }

    static bool GroupExists(const char* group)
    {
        return Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(group);
    }

    // Declared first and so destroyed last, after everything that may still have files of it open.
    TemporaryFolder m_folder;
    // Catches the program's own log lines; OGRE's go to the log made in SetUp.
    LogCapture m_log;
    std::unique_ptr<Ogre::LogManager> m_logManager;
    std::unique_ptr<Ogre::Root> m_root;
    std::unique_ptr<Ogre::OverlaySystem> m_overlaySystem;
    Ogre::Camera* m_gameCamera = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    cl_CommandDistributor m_distributor;
    std::unique_ptr<cl_Config> m_config;
    std::unique_ptr<cl_TarqdataLoader> m_loader;
    RecordingParser m_markers;
    // Registered under two names, to show that an unload tells each parser once and not each name
    // once.
    RecordingParser m_others;
    cl_GameState m_gameState;
    RecordingPoolReloader m_pools{m_viewport};
    std::unique_ptr<cl_GUISystem> m_gui;
    std::unique_ptr<cl_Localizer> m_localizer;
};

TEST_F(ChapterLoading, LoadsTheChapterGroupsBehindTheLoadingScene)
{
    EXPECT_TRUE(m_loader->LoadChapter("chapter1"));

    EXPECT_TRUE(GroupExists("SPEACHDATA"));
    EXPECT_TRUE(GroupExists("CHAPTERDATA"));
    // The speech group first; the chapter group takes each folder from gamedata and from the speech folder
    // of the language ("de" while the setting is absent).
    ASSERT_EQ(m_markers.Names(), (Names{"speech", "chapter", "chapter speech"}));
    EXPECT_EQ(m_markers.m_parsed[0].group, "SPEACHDATA");
    EXPECT_EQ(m_markers.m_parsed[1].group, "CHAPTERDATA");
    EXPECT_EQ(m_markers.m_parsed[2].group, "CHAPTERDATA");

    // Built from the pimbdata setting and the chapter's own pimbdata entry, with a closing slash.
    // The common folder lies beside the chapter's and needs no entry.
    EXPECT_EQ(m_pools.m_chapterFolder, m_folder.PathOf("pimb/chapter1/"));
    EXPECT_EQ(m_pools.m_commonFolder, m_folder.PathOf("pimb/common/"));
    EXPECT_NE(m_pools.m_progress, nullptr);
    // The tokens.csv named in the chapter's language element was read as well, one "key;text" pair
    // to a line.
    EXPECT_EQ(m_localizer->FindToken("hello"), "Hallo");

    // While loading, the loading scene shows and the pointer is hidden; afterwards both are as before.
    EXPECT_EQ(m_pools.m_cameraWhileLoading, "loadingscreencam");
    EXPECT_TRUE(m_pools.m_mouseHiddenWhileLoading);
    EXPECT_EQ(m_viewport->getCamera(), m_gameCamera);
    // The loading scene has its own scene manager, which must be gone again, or the next load
    // would meet one of the same name.
    EXPECT_FALSE(m_root->hasSceneManager("loading_screen"));
    EXPECT_FALSE(m_gui->GetIngameMenu().IsMouseHidden());
    // The streamed text is evaluated only if the check fails, and then there is a first line to
    // show.
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Lines()[0].text;
}

TEST_F(ChapterLoading, LeafIdFilesGoToTheSpokenTexts)
{
    // The pool file holds just one of the two ids that the leaf id file names, so one line finds
    // its text and the other does not.
    m_folder.WriteFile(
        "pimb/voiced/spokentexts.xml",
        "<assetpool><asset id='spokentexts_hello'><content>Hallo</content></asset></assetpool>");
    m_folder.WriteFile("gamedata/voiced/leafids.txt",
                       "spokentexts_hello;hello_leaf\nspokentexts_gone;gone\n");
    m_loader->ParseTdf("GAMEDATA",
                       "<tarqdata><chapterdata id='voiced'><pimbdata>voiced</pimbdata>"
                       "<resourcelocation>voiced</resourcelocation><leafids>leafids.txt</leafids>"
                       "</chapterdata></tarqdata>",
                       "chapters.tdf", false);
    // The real pool manager takes the chapter switch over from the recording one while it lives.
    cl_PoolManager pools(m_distributor);
    // Leaf ids can be handed out only after the pools are loaded, because they are written into
    // the spoken text assets found there.
    m_loader->LoadChapter("voiced");

    // FindAsset gives the base type. The cast yields null for a missing asset as well as for one
    // of another type, and the next line stops on both.
    const auto* hello =
        dynamic_cast<const cl_SpokentextAsset*>(pools.GetSpokentextPool()->FindAsset("spokentexts_hello"));
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->GetLeafId(), "hello_leaf");
    EXPECT_TRUE(m_log.Contains("Spokenttext 'spokentexts_gone' not found.", cl_Logger::LEVEL_ERROR));
}

TEST_F(ChapterLoading, UnloadTellsEveryParserOnceAndDestroysTheGroups)
{
    m_loader->LoadChapter("chapter1");
    EXPECT_TRUE(m_loader->UnloadChapter("chapter1"));

    EXPECT_FALSE(GroupExists("CHAPTERDATA"));
    EXPECT_FALSE(GroupExists("SPEACHDATA"));
    // The chapter group goes first, the reverse of the loading order.
    EXPECT_EQ(m_markers.m_unloaded, (Names{"CHAPTERDATA", "SPEACHDATA"}));
    // Registered as "other" and "more", this parser still hears of each group once; told by name,
    // it would list four entries.
    EXPECT_EQ(m_others.m_unloaded, (Names{"CHAPTERDATA", "SPEACHDATA"}));
    EXPECT_TRUE(m_log.Contains("Unloaded chapter.", cl_Logger::LEVEL_INFO));
}

TEST_F(ChapterLoading, UnloadLetsGoOfThePatchTemplatesWithTheChaptersTextures)
{
    m_loader->LoadChapter("chapter1");
    cl_PatchMaterials templates;
    // A blank 4 by 4 texture put straight into the chapter's group, so no image file is needed and
    // the unload takes it away with the group.
    Ogre::TextureManager::getSingleton().createManual("wall.png", "CHAPTERDATA", Ogre::TEX_TYPE_2D, 4, 4, 0,
                                                      Ogre::PF_R8G8B8A8);
    // Asking for a copy makes the template named after the texture, which the next line finds.
    const Ogre::MaterialPtr copy = templates.Copy("wall.png", "wall");
    ASSERT_TRUE(MaterialExists("PatchTemplate/wall.png"));

    m_loader->UnloadChapter("chapter1");
    // The templates object is still alive here, so it is the unload that drops the template and
    // not the object's destructor. A template left behind would still refer to a texture of the
    // destroyed group.
    EXPECT_FALSE(MaterialExists("PatchTemplate/wall.png"));
    // The copy belongs to whoever asked for it, so the test takes it out of the manager itself.
    Ogre::MaterialManager::getSingleton().remove(copy);
}

TEST_F(ChapterLoading, LoadingAgainWithoutUnloadReplacesTheLeftGroups)
{
    m_loader->LoadChapter("chapter1");
    // Clears what the first load parsed. The list of unloaded groups needs no clearing, as the
    // first load found nothing to replace.
    m_markers.m_parsed.clear();
    m_loader->LoadChapter("chapter1");

    EXPECT_TRUE(m_log.Contains("'CHAPTERDATA' was still there", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_log.Contains("'SPEACHDATA' was still there", cl_Logger::LEVEL_WARNING));
    // The second load unloads the left groups just as UnloadChapter does, parsers included, before
    // it makes them anew.
    EXPECT_EQ(m_markers.m_unloaded, (Names{"CHAPTERDATA", "SPEACHDATA"}));
    EXPECT_EQ(m_markers.Names(), (Names{"speech", "chapter", "chapter speech"}));
    EXPECT_TRUE(GroupExists("CHAPTERDATA"));
}

TEST_F(ChapterLoading, MissingOrDamagedArchivesAndUnknownChaptersAreLoggedAndPassedOver)
{
    // This file exists but is no archive, while missing.zip does not exist at all: two different
    // failures that must end alike, with a logged error and the load going on.
    m_folder.WriteFile("gamedata/damaged.zip", "PK garbage");
    m_loader->ParseTdf("GAMEDATA",
                       "<tarqdata><chapterdata id='broken'><pimbdata>chapter1</pimbdata>"
                       "<resourcelocation type='Zip'>missing.zip</resourcelocation>"
                       "<resourcelocation type='Zip'>damaged.zip</resourcelocation>"
                       "<resourcelocation>chapter1</resourcelocation>"
                       "<language>missing.csv</language>"
                       "</chapterdata></tarqdata>",
                       "chapters.tdf", false);
    EXPECT_TRUE(m_loader->LoadChapter("broken")) << "what is missing is passed over";
    EXPECT_TRUE(m_log.Contains("missing.zip", cl_Logger::LEVEL_ERROR));
    // The full path is asked for, so that the log leads to the damaged file itself.
    EXPECT_TRUE(m_log.Contains(m_folder.PathOf("gamedata/damaged.zip"), cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_log.Contains("missing.csv", cl_Logger::LEVEL_ERROR));
    // A refused archive left with OGRE would stand for the mended file at the next chapter load.
    Ogre::ArchiveManager::ArchiveMapIterator archives =
        Ogre::ArchiveManager::getSingleton().getArchiveIterator();
    // Goes through the archives OGRE still holds; neither zip may be among them.
    while (archives.hasMoreElements())
        EXPECT_EQ(archives.getNext()->getName().find(".zip"), std::string::npos);
    // No "speech" this time, since this chapter names no speech location. "chapter speech" still
    // comes, because a resource location is looked up in the language's folder too.
    EXPECT_EQ(m_markers.Names(), (Names{"chapter", "chapter speech"}));

    m_loader->UnloadChapter("broken");
    m_loader->LoadChapter("unknown");
    // An id without a record still gets its group, only with no chapter folders in it.
    EXPECT_TRUE(GroupExists("CHAPTERDATA"));
    Names ids;
    m_loader->GetChapterIds(ids);
    // The ids come in sorted order, and loading "unknown" has not added it to them.
    EXPECT_EQ(ids, (Names{"broken", "chapter1"}));
    EXPECT_EQ(m_viewport->getCamera(), m_gameCamera);
}
TEST_F(ChapterLoading, AChapterWhoseResourceGroupFailsIsReportedAsNotLoaded)
{
    // A script OGRE's parser refuses stops the whole group half-way.
    m_folder.WriteFile("gamedata/chapter1/damaged.material", "material damaged : $nothing\n{\n}\n");
    // False sets this apart from missing files and archives, which are passed over with a result
    // of true.
    EXPECT_FALSE(m_loader->LoadChapter("chapter1"));
    EXPECT_TRUE(m_log.Contains("Couldn't load the resource group 'CHAPTERDATA'", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_log.Contains("in damaged.material", cl_Logger::LEVEL_ERROR)) << "the file is named";
}

TEST_F(ChapterLoading, ATextureNoFolderHoldsIsDrawnWithAStandInAndNamedOnce)
{
    // Two materials in one file name the same absent texture, so a warning for each use would show
    // up as a count of 2 below.
    m_folder.WriteFile("gamedata/chapter1/grass.material",
                       "material grass\n{\n technique\n {\n  pass\n  {\n   texture_unit\n   {\n"
                       "    texture gras.png\n   }\n  }\n }\n}\n"
                       "material moss\n{\n technique\n {\n  pass\n  {\n   texture_unit\n   {\n"
                       "    texture gras.png\n   }\n  }\n }\n}\n");
    EXPECT_TRUE(m_loader->LoadChapter("chapter1")) << "the rest of the chapter goes on";

    const Ogre::TexturePtr texture =
        Ogre::TextureManager::getSingleton().getByName("gras.png", "CHAPTERDATA");
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->isLoaded());
    EXPECT_GT(texture->getWidth(), 0u) << "something is drawn";
    // Counts lines of every level, so a second mention as an error would fail here too.
    EXPECT_EQ(m_log.CountContaining("'gras.png'"), 1u);
    EXPECT_TRUE(m_log.Contains("'gras.png'", cl_Logger::LEVEL_WARNING));
    EXPECT_TRUE(m_log.Contains("grass.material", cl_Logger::LEVEL_WARNING)) << "the file naming it";
}

// A game over while the hero walks in a background sequence that walks him back afterwards. Leaving the
// chapter takes him out of the scene and deletes him, and each reports the walk's end; the sequence must be
// stopped by then, or its next walk starts on a character out of the scene and fails, and so on to its end.
TEST(ChapterLeave, ASequenceUnderWayStopsBeforeTheCharactersLeave)
{
    HallGame game;
    game.Frames(2);
    // Three actions in a row: a walk to the keeper, a walk back to the start, and a marker action
    // that starts only if the chain runs on to its end.
    std::vector<std::unique_ptr<cl_SeqAction>> chain;
    for (const char* xml : {"<action type='MoveToPositionAction' id='there' locationref='positions_keeper'/>",
                            "<action type='MoveToPositionAction' id='back' locationref='positions_start'/>"})
    {
        TiXmlDocument document;
        document.Parse(xml);
        chain.push_back(cl_SequencePool::ActionFromNode(*document.RootElement()));
        // A null action in the chain would be dereferenced further down, so the test stops here
        // and shows the XML at fault.
        ASSERT_NE(chain.back(), nullptr) << xml;
    }
    chain.push_back(std::make_unique<DrivenAction>("after"));
    // Moving the unique_ptrs into the sequence later leaves the actions where they are, so these
    // references stay good after chain holds only nulls.
    const cl_SeqAction& walk = *chain.front();
    const cl_SeqAction& after = *chain.back();
    cl_SequenceAsset sequence;
    // Each action starts when the one before it is done.
    for (size_t next = 1; next < chain.size(); ++next)
    {
        auto trigger = std::make_unique<cl_TimelineActionTrigger>("", cl_TimelineActionTrigger::ON_DONE);
        trigger->AddInput(chain[next - 1].get());
        trigger->AddOutput(chain[next].get());
        sequence.AddTrigger(std::move(trigger));
    }
    for (std::unique_ptr<cl_SeqAction>& action : chain)
        sequence.AddAction(std::move(action));
    cl_GameComponents& hub = *cl_GameComponents::GetInstance();
    hub.GetSequencePlayer().PlaySequence(&sequence, 1, true);
    game.Frames(3);
    // Makes sure the game over really falls into the first walk; after its end the test would
    // prove nothing.
    EXPECT_FALSE(walk.IsDone()) << "the hero walks";

    // Begins only now, so that lines from starting up the game do not count.
    LogCapture log;
    hub.RequestGameOver();
    // The request is carried out within this one frame.
    game.Frames(1);
    EXPECT_EQ(hub.GetCurrentCharacter(), nullptr) << "the chapter is closed";
    // An activated marker would mean that each walk's end had started the next action while the
    // chapter was being closed.
    EXPECT_FALSE(after.IsActivated());
    for (const LogCapture::Line& line : log.Lines())
        EXPECT_FALSE(line.level & cl_Logger::LEVEL_ERROR) << line.text;
}
// Answers the abort of a sequence as a chart's script may: by asking the scene manager for something.
class AnswerToAbort final : public ISequencePlayerListener
{
public:
    // Takes what to ask for as a function, so each test brings its own request and shares the
    // rest.
    explicit AnswerToAbort(std::function<void(cl_SceneManager&)> answer) : m_answer(std::move(answer)) {}

    void OnSequenceStarted(cl_SequenceAsset*, int) override {}
    void OnSequenceUninterruptible(cl_SequenceAsset*) override {}
    // Fetches the scene manager at the moment of the abort, which is when the request has to
    // arrive.
    void OnSequenceAborted(cl_SequenceAsset*) override { m_answer(*cl_SceneManager::GetInstance()); }
    void OnSequenceFinished(cl_SequenceAsset*) override {}

private:
    std::function<void(cl_SceneManager&)> m_answer;
};

// Runs a game over in the hall while an endless sequence plays that answer hears abort.
void GameOverAnswered(HallGame& game, AnswerToAbort& answer)
{
    cl_SequenceAsset sequence;
    // Nothing here brings this action to its end, so the sequence is still running when the game
    // over comes.
    sequence.AddAction(std::make_unique<DrivenAction>("endless"));
    cl_GameComponents& hub = *cl_GameComponents::GetInstance();
    hub.GetSequencePlayer().PlaySequence(&sequence, 1, true);
    // Gives the sequence a frame to get under way before the listener is added and the game over
    // is requested.
    game.Frames(1);
    hub.GetSequencePlayer().AddListener(&answer);
    hub.RequestGameOver();
    // The game over happens in this frame: the sequence is aborted, and the answer makes its
    // request from inside that call.
    game.Frames(1);
    // The listener belongs to the caller while the game goes on for more frames, so it is taken
    // out here.
    hub.GetSequencePlayer().RemoveListener(&answer);
}

// A game over aborts the running sequences while the scene still stands; a change of scene asked in answer
// must not stay pending behind the main menu, nor bring a scene of the closed chapter in behind it.
TEST(ChapterLeave, AChangeOfSceneAskedWhileTheSequencesAbortIsDropped)
{
    HallGame game;
    game.Frames(2);
    AnswerToAbort answer([](cl_SceneManager& scenes) { scenes.RequestSceneChange("scenes_study"); });
    GameOverAnswered(game, answer);
    const cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
    // Checked right after the closing frame, before more frames could use the request up.
    EXPECT_FALSE(scenes.IsChangePending());
    // Gives a request that survived unseen enough frames to bring its scene in.
    game.Frames(90);
    EXPECT_FALSE(scenes.HasLoadedScene()) << scenes.GetCurrentSceneName();
}

// A switch to another character asked in answer to that abort has no chapter left to be played in: it must
// not keep the game busy behind the main menu, nor make a character of the closed chapter the current one.
TEST(ChapterLeave, ASwitchOfCharacterAskedWhileTheSequencesAbortIsDropped)
{
    // The cases differ only in the scene set for the keeper, so that a switch which also needs a
    // change of scene is covered too.
    const struct
    {
        const char* name;
        const char* keeperScene;
    } cases[] = {
        {"the keeper beside the hero", ""},
        {"the keeper in the yard", "scenes_yard"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since the game over closes the chapter for good.
        HallGame game;
        game.Frames(2);
        // The cast to a reference throws if the asset is of another type, so a wrong test game
        // fails at once.
        dynamic_cast<cl_ItemAsset&>(*cl_PoolManager::GetInstance()->FindItemOrCharacter("characters_keeper"))
            .SetCurrentScene(c.keeperScene);
        AnswerToAbort answer([](cl_SceneManager& scenes) { scenes.SwitchToCharacter("characters_keeper"); });
        LogCapture log;
        GameOverAnswered(game, answer);
        const cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
        const cl_GameComponents& hub = *cl_GameComponents::GetInstance();
        EXPECT_FALSE(scenes.IsCharacterSwitchPending()) << scenes.GetSwitchTarget();
        // The switch may have been turned into a change of scene, so that must not be waiting
        // either.
        EXPECT_FALSE(scenes.IsChangePending());
        EXPECT_EQ(hub.GetCurrentCharacter(), nullptr);
        game.Frames(90);
        // Idle after 90 frames: nothing left over from the switch keeps the scene manager busy.
        EXPECT_TRUE(scenes.IsIdle());
        EXPECT_FALSE(scenes.HasLoadedScene()) << scenes.GetCurrentSceneName();
        // The saved state must agree with the hub: no character of the closed chapter may be noted
        // as the current one.
        EXPECT_EQ(cl_GameState::GetInstance()->GetCurrentCharacterId(), "");
        for (const LogCapture::Line& line : log.Lines())
            EXPECT_FALSE(line.level & cl_Logger::LEVEL_ERROR) << line.text;
    }
}
} // namespace
