/*
 * Drives the game logic for tests: it loads chapters and state trees, steps the clock and reads
 * the state back as XML. The members work on each other, so order matters: a save first has the
 * pool manager write into the game state's tree, and the tree is printed or searched after that.
 */
#include "support/AssetWorld.h"

#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <stdexcept>

AssetWorld::AssetWorld()
{
    // The binding reads both before every run; a fresh Lua state has neither.
    script.ExecuteString("this = '' eventdata = ''");
}

void AssetWorld::LoadChapter(const std::string& chapterFolder, const std::string& commonFolder,
                             ILoadingProgress* progress)
{
    gameState.SwitchChapter(chapterFolder, commonFolder, progress);
}

bool AssetWorld::LoadGameState(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    const TiXmlElement* root = document.RootElement();
    // Without a root element ReplaceTree is not reached, so the present tree stays as it was.
    return root && gameState.ReplaceTree(*root);
}

std::string AssetWorld::SaveGameState()
{
    poolManager.NotifyGameStateSaving(&gameState);
    TiXmlPrinter printer;
    gameState.GetRoot()->Accept(&printer);
    return printer.Str();
}

size_t AssetWorld::PendingEvents()
{
    // The count is taken from the tree, so the events must be written there first; the call
    // therefore changes the tree as a save does.
    SaveGameState();
    size_t count = 0;
    for (const TiXmlElement* event = gameState.GetRoot()->FirstChildElement("delayedevent"); event;
         event = event->NextSiblingElement("delayedevent"))
        ++count;
    return count;
}

void AssetWorld::Frames(int count, float dt)
{
    // The clock moves with the frames: a running figure turns by the milliseconds since the last update.
    for (int frame = 0; frame < count; ++frame)
    {
        // Rounded to the nearest millisecond: a dt of 0.016 moves the clock by 16, one below
        // 0.0005 leaves it still. Update comes second so that it sees the new time.
        gameTime.SetMilliseconds(gameTime.GetMilliseconds() +
                                 static_cast<uint32_t>(std::lround(dt * 1000.0f)));
        gameTime.Update(dt);
    }
}

cl_Asset& AssetWorld::Asset(const std::string& id)
{
    cl_Asset* asset = poolManager.FindAsset(id);
    if (!asset)
    {
        ADD_FAILURE() << "no asset " << id;
        // ADD_FAILURE only records the failure; the throw is what keeps the null pointer from
        // being dereferenced below.
        throw std::runtime_error("no asset " + id);
    }
    return *asset;
}

cl_AssetLogic& AssetWorld::Logic(const std::string& id)
{
    cl_AssetLogic* logic = Asset(id).GetLogic();
    if (!logic)
    {
        ADD_FAILURE() << "no logic for " << id;
        throw std::runtime_error("no logic for " + id);
    }
    return *logic;
}

std::string DemoChapterFolder()
{
    return QUILLMERE_DEMO_DIR "pimb/chapter1/";
}

std::string DemoNewGameState()
{
    return ReadTextFile(DemoChapterFolder() + "gamestate.xml");
}
