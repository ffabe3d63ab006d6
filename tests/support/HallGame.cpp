/*
 * Starts chapter 1 of the built demo through the application's own setup and a script command,
 * then lets tests draw frames one at a time. If setup fails, the constructor returns early: the
 * application object is kept, but no chapter is started.
 */
#include "support/HallGame.h"

#include "TarqApp.h"
#include "common/cl_ScriptSystem.h"
#include "graphics/scene/cl_SceneManager.h"
#include "support/LoadedLibraries.h"

#include <OgreRoot.h>
#include <gtest/gtest.h>

namespace
{
class SetUpApp : public TarqApp
{
public:
    using TarqApp::setup;
};
} // namespace

HallGame::HallGame() : m_game(QUILLMERE_BUILT_DEMO_DIR)
{
    auto app = std::make_unique<SetUpApp>();
    const bool set = app->setup();
    m_app = std::move(app);
    if (!set)
    {
        ADD_FAILURE() << "the application did not set up";
        return;
    }
    // Has to follow setup, because it only reaches libraries that are already loaded.
    KeepLoadedLibraries();
    cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartChapter', 'chapter1')");
    Frames(1);
    EXPECT_EQ(cl_SceneManager::GetInstance()->GetCurrentSceneName(), "scenes_tower");
}

HallGame::~HallGame() = default;

void HallGame::ChangeQuality()
{
    m_app->SetMode(TarqApp::MODE_MAINMENU);
    const cl_SceneManager& scenes = *cl_SceneManager::GetInstance();
    // Level 2 asks for "mid" and any other level for "high".
    m_app->OnPreferenceChanged("quality", scenes.GetQualityLevel() == 2 ? "mid" : "high", false);
    m_app->SetMode(TarqApp::MODE_INGAME);
}

void HallGame::Frames(int count)
{
    for (int frame = 0; frame < count; ++frame)
        m_app->GetRoot()->renderOneFrame(1.0f / 30.0f);
}
