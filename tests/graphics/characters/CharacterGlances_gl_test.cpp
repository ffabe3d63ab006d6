#include "TarqApp.h"

#include "common/cl_GameTime.h"
#include "common/cl_ScriptSystem.h"
#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/characters/cl_CharacterManager.h"
#include "graphics/controls/cl_AutoActionControl.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_FocusTargetControl.h"
#include "graphics/controls/cl_TurnControl.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "graphics/scene/cl_SceneObject.h"
#include "platform/GameRand.h"
#include "support/DemoWorkingFolder.h"
#include "support/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>

#include <functional>
#include <memory>

namespace
{
constexpr float GLANCE_FRAME = 1.0f / 30.0f;

class StartedApp : public TarqApp
{
public:
    using TarqApp::setup;
};

// The demo's chapter 1 as a new game starts it: the hero, the player's character, stands idle on the tower
// hall's floor, where the keeper (weight 3), the key (1) and the door (1) are what he may glance at.
class HeroGlances : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = std::make_unique<StartedApp>();
        ASSERT_TRUE(m_app->setup());
        KeepLoadedLibraries();
        cl_ScriptSystem::GetInstance()->ExecuteString("sendcmd('game', 'StartChapter', 'chapter1')");
        m_app->GetRoot()->renderOneFrame();
        m_hero = cl_CharacterManager::GetInstance()->GetCharacter("characters_hero");
        ASSERT_NE(m_hero, nullptr);
        ASSERT_EQ(cl_GameComponents::GetInstance()->GetCurrentCharacter(), m_hero);
        ASSERT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        ASSERT_EQ(m_hero->GetBusyCount(), 0);
        ASSERT_NE(m_hero->GetNavmesh(), nullptr);
        m_focus = m_hero->GetFocusControl();
        m_autoAction = m_hero->GetAutoActionControl();
        ASSERT_NE(m_focus, nullptr);
        ASSERT_NE(m_autoAction, nullptr);
        ASSERT_FALSE(m_autoAction->IsPending());
    }
    void TearDown() override
    {
        m_app.reset();
        platform::GameSrand(1);
    }

    // The hero's glance interval runs out and his next update looks round with the generator seeded just
    // before: the glance makes the first draws of seed's sequence.
    void GlanceWithSeed(unsigned int seed)
    {
        m_hero->SetIdleTime(m_hero->GetGlanceInterval() + GLANCE_FRAME);
        platform::GameSrand(seed);
        m_hero->Update(GLANCE_FRAME);
    }
    // The draw'th value (from 1) of seed's sequence.
    static int Draw(unsigned int seed, int draw)
    {
        platform::GameSrand(seed);
        int value = 0;
        for (int n = 0; n < draw; ++n)
            value = platform::GameRand();
        return value;
    }
    // The first seed whose glance looks at an object and picks the one of that id by the hall's weights; 0
    // for none.
    static unsigned int SeedGlancingAt(const std::string& id)
    {
        ObjectLocations records;
        cl_SceneManager::GetInstance()->GetLoadedScene()->GetObjectLocations(records);
        int sum = 0;
        for (const ObjectLocation& record : records)
            sum += record.kind;
        for (unsigned int seed = 1; seed < 10000; ++seed)
        {
            if (Draw(seed, 1) % 3 != 0)
                continue;
            const int picked = cl_Character::PickGlanceRecord(records, Draw(seed, 2) % sum);
            if (picked >= 0 && records[static_cast<size_t>(picked)].id == id)
                return seed;
        }
        return 0;
    }
    // Frames of the game time until done holds, for at most a few seconds (less than a glance interval, so
    // that the hero does not look round again meanwhile). True when done held.
    static bool FramesUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 120; ++frame)
        {
            if (done())
                return true;
            cl_GameTime::GetInstance()->Update(GLANCE_FRAME);
        }
        return done();
    }

    Ogre::SceneNode& Body() const { return *m_hero->GetPuppet()->GetSceneNode(); }
    // Degrees, seen from above, between the way the hero faces and the way to point.
    float DegreesOffFacing(const Ogre::Vector3& point) const
    {
        Ogre::Vector3 facing = Body()._getDerivedOrientation() * Ogre::Vector3::UNIT_Z;
        Ogre::Vector3 way = point - Body()._getDerivedPosition();
        facing.y = 0.0f;
        way.y = 0.0f;
        return facing.angleBetween(way).valueDegrees();
    }
    // Turns the hero, standing where he stands, so that point lies degrees to his side.
    void FaceAside(const Ogre::Vector3& point, float degrees) const
    {
        Ogre::Vector3 way = point - Body()._getDerivedPosition();
        way.y = 0.0f;
        const Ogre::Quaternion facingPoint = Ogre::Vector3::UNIT_Z.getRotationTo(way.normalisedCopy());
        Body().setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y) * facingPoint);
    }

    DemoWorkingFolder m_game{QUILLMERE_BUILT_DEMO_DIR};
    std::unique_ptr<StartedApp> m_app;
    cl_Character* m_hero = nullptr;
    cl_FocusTargetControl* m_focus = nullptr;
    cl_AutoActionControl* m_autoAction = nullptr;
};

TEST_F(HeroGlances, AGlanceAtAnObjectFollowsTheWeightsAndTurnsHimOnlyWhenItLiesFartherThanThirtyDegrees)
{
    // The second draw modulo the weight sum picks the first record whose running sum (keeper 3, then 1 for
    // each item of the hall) reaches it: each case takes the first seed that glances at its object.
    const struct
    {
        const char* name;
        const char* object;
        float degreesAside;
        bool turns;
    } cases[] = {
        {"the keeper, far to his side: he turns to him", "characters_keeper", 100.0f, true},
        {"the key, a little aside: only his head moves", "items_key", 20.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const unsigned int seed = SeedGlancingAt(c.object);
        ASSERT_NE(seed, 0u);
        const cl_SceneObject* object = cl_SceneObject::ResolveByName(c.object);
        ASSERT_NE(object, nullptr);

        GlanceWithSeed(seed);
        EXPECT_EQ(m_hero->GetFocusTarget(), object);
        EXPECT_TRUE(m_focus->HasTarget());
        EXPECT_EQ(m_focus->GetTargetPosition(), m_hero->GetFocusPoint());
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE) << "a glance is no action";

        const Ogre::Vector3 target = m_hero->GetFocusPoint();
        FaceAside(target, c.degreesAside);
        ASSERT_NEAR(DegreesOffFacing(target), c.degreesAside, 0.5f);
        const Ogre::Quaternion before = Body().getOrientation();
        EXPECT_TRUE(
            FramesUntil([&] { return m_focus->IsFocused() && !m_hero->GetTurnControl()->IsTurnPending(); }));
        if (c.turns)
            EXPECT_LT(DegreesOffFacing(target), 30.0f);
        else
            EXPECT_TRUE(Body().getOrientation().equals(before, Ogre::Degree(0.5f)));
        m_hero->StopFocus();
    }
}

TEST_F(HeroGlances, AGlanceAtTheCameraIsALookAtItsPosition)
{
    const unsigned int seed = 6;
    ASSERT_EQ(Draw(seed, 1) % 3, 1);
    const Ogre::Vector3 camera =
        cl_SceneManager::GetInstance()->GetLoadedScene()->GetCamera()->getDerivedPosition();

    GlanceWithSeed(seed);
    EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_TURNING_TO_POINT);
    EXPECT_EQ(m_hero->GetFocusTarget(), nullptr);
    EXPECT_EQ(m_focus->GetTargetPosition(), camera);
    EXPECT_TRUE(FramesUntil([&] { return m_hero->GetActivity() == cl_Character::ACTIVITY_IDLE; }))
        << "the look ends";
}

TEST_F(HeroGlances, TheThirdChoiceTriggersTheAutoActionOnlyWhenItsTimerIsOff)
{
    const unsigned int seed = 9;
    ASSERT_EQ(Draw(seed, 1) % 3, 2);
    const struct
    {
        const char* name;
        bool automatic;
        bool triggered;
    } cases[] = {
        // First, as the triggered action goes on playing.
        {"timer on: it triggers itself", true, false},
        {"timer off: the glance triggers it", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_autoAction->SetAutomatic(c.automatic);
        GlanceWithSeed(seed);
        EXPECT_EQ(m_autoAction->IsPending(), c.triggered);
        EXPECT_EQ(m_hero->GetGlanceInterval(), 6.0f) << "he looked round: no wait for the action";
        EXPECT_FALSE(m_focus->HasTarget());
        cl_GameTime::GetInstance()->Update(GLANCE_FRAME);
        EXPECT_EQ(m_autoAction->IsActive(), c.triggered);
    }
}

TEST_F(HeroGlances, NobodyLooksRoundWhoIsNotThePlayersCharacterOrIsBusy)
{
    const unsigned int seed = 2;
    cl_GameComponents& game = *cl_GameComponents::GetInstance();
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"the keeper is the player's character", [&] { game.SetCurrentCharacter("characters_keeper"); },
         [&] { game.SetCurrentCharacter("characters_hero"); }},
        {"busy", [&] { m_hero->SetBusyCount(1); }, [&] { m_hero->SetBusyCount(0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        GlanceWithSeed(seed);
        // Drawn before Draw seeds the generator again: the order of a call's arguments is the compiler's.
        const int next = platform::GameRand();
        EXPECT_EQ(next, Draw(seed, 1)) << "nothing drawn";
        EXPECT_EQ(m_hero->GetIdleTime(), 0.0f) << "his time alone starts again";
        EXPECT_FALSE(m_focus->HasTarget());
        EXPECT_EQ(m_hero->GetActivity(), cl_Character::ACTIVITY_IDLE);
        EXPECT_FALSE(m_autoAction->IsPending());
        c.undo();
    }
}
} // namespace
