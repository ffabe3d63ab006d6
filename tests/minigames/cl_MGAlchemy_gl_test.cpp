#include "minigames/cl_MGAlchemy.h"

#include "TarqApp.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_SceneManager.h"
#include "minigames/cl_MinigameManager.h"
#include "platform/particles/ParticleSystemManager.h"
#include "support/DemoWorkingFolder.h"
#include "support/LoadedLibraries.h"

#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr float FRAME = 1.0f / 30.0f;
const char* const NAME = "minigames_kopftopf";

class StartedApp : public TarqApp
{
public:
    using TarqApp::setup;
};

// The demo's chapter 1 in the game mode, with the cauldron minigame started without a logic.
class AlchemyInTheGame : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = std::make_unique<StartedApp>();
        ASSERT_TRUE(m_app->setup());
        KeepLoadedLibraries();
        cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartChapter', 'chapter1')");
        Frames(1);
    }
    void TearDown() override { m_app.reset(); }

    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            m_app->GetRoot()->renderOneFrame(FRAME);
    }
    static cl_MinigameManager& Minigames() { return *cl_MinigameManager::GetInstance(); }
    static Ogre::OverlayElement* Element(const std::string& name)
    {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        return overlays.hasOverlayElement(name) ? overlays.getOverlayElement(name) : nullptr;
    }
    // Clicks the middle of the element.
    static void ClickOn(Ogre::OverlayElement& element)
    {
        Minigames().GetCurrentMinigame()->MouseReleased(element._getDerivedLeft() + element.getWidth() / 2.0f,
                                                        element._getDerivedTop() + element.getHeight() / 2.0f,
                                                        0);
    }
    static void ClickInCauldron() { Minigames().GetCurrentMinigame()->MouseReleased(0.38f, 0.5f, 0); }

    DemoWorkingFolder m_game{QUILLMERE_BUILT_DEMO_DIR};
    std::unique_ptr<StartedApp> m_app;
};

TEST_F(AlchemyInTheGame, IngredientsGoFromTheShelfIntoTheCauldronAndASecondStartBuildsAnew)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        cl_Character* hero = cl_GameComponents::GetInstance()->GetCurrentCharacter();
        ASSERT_NE(hero, nullptr);
        const int32_t busy = hero->GetBusyCount();
        hero->SetIdleTime(5.0f);
        Minigames().StartMinigame(NAME, nullptr);
        EXPECT_EQ(hero->GetBusyCount(), busy) << "held and let go while the shelf is built";
        EXPECT_EQ(hero->GetIdleTime(), 0.0f);
        ASSERT_TRUE(Minigames().IsMinigameActive());
        EXPECT_TRUE(m_app->GetRoot()->hasSceneManager(std::string("minigame_") + NAME));
        // The program knows the liquid's kinds from its start; the cauldron adds none.
        const particles::ParticleSystemManager& library = particles::ParticleSystemManager::getSingleton();
        EXPECT_NE(library.getEmitterFactory("FilledCircle"), nullptr);
        EXPECT_NE(library.getAffectorFactory("Liquid"), nullptr);
        Frames(5 * 30); // the intro and the shelf sliding in
        Ogre::OverlayElement* mushrooms = Element("1_items_geisterpilze");
        Ogre::OverlayElement* mint = Element("4_items_pfefferminze");
        ASSERT_NE(mushrooms, nullptr);
        ASSERT_NE(mint, nullptr);
        EXPECT_TRUE(mushrooms->isVisible());

        ClickOn(*mint);
        EXPECT_FALSE(mint->isVisible()) << "held at the pointer";
        ClickOn(*mushrooms);
        EXPECT_TRUE(mint->isVisible()) << "back on the shelf";
        EXPECT_FALSE(mushrooms->isVisible());
        ClickInCauldron();
        Frames(2);
        EXPECT_FALSE(mushrooms->isVisible()) << "used";

        ClickOn(*mint);
        ClickInCauldron(); // wrong: without a logic the recipe starts again
        Frames(1);
        EXPECT_TRUE(mushrooms->isVisible());
        EXPECT_TRUE(mint->isVisible());

        Minigames().StopMinigame();
        Frames(1);
        EXPECT_EQ(Element("_container"), nullptr);
        EXPECT_EQ(Element("1_items_geisterpilze"), nullptr);
        EXPECT_FALSE(m_app->GetRoot()->hasSceneManager(std::string("minigame_") + NAME));
    }
}
} // namespace
