#include "gamecomponents/cl_GameComponents.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/scene/cl_Scene.h"
#include "graphics/scene/cl_SceneManager.h"
#include "support/HallGame.h"

#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include <string>

namespace
{
Ogre::Vector3 WhereIs(const cl_Scene& scene, const std::string& node)
{
    return scene.GetSceneNode(node)->_getDerivedPosition();
}

// Whether an action of his own runs: a walk, a turn or an animation.
bool Walks(const cl_Character& hero)
{
    return hero.GetActivity() > cl_Character::ACTIVITY_IDLE;
}
} // namespace

// The player opens the main menu while the hero walks and changes the quality there: the hall is built
// again, its places made anew, and the walk goes on to the new place of its target and ends there.
TEST(HeroOverHallBuiltAgain, AWalkUnderWayEndsWhereItWasHeaded)
{
    const struct
    {
        const char* what;
        void (*start)(cl_Character& hero, const cl_Scene& hall);
        const char* place;
        float within;
    } cases[] = {
        {"a walk onto a place, turned as the place",
         [](cl_Character& hero, const cl_Scene& hall)
         { hero.TurnTo(hall.GetSceneNode("positions_keeper_target"), 0.0f, 0.0f, nullptr); },
         "positions_keeper_target", 0.1f},
        {"a walk up to a place",
         [](cl_Character& hero, const cl_Scene& hall)
         { hero.MoveTo(hall.GetSceneNode("positions_keeper_target"), "", 10.0f, nullptr); },
         "positions_keeper_target", 10.0f},
        {"a walk out of the hall towards the study, turned towards it at the end",
         [](cl_Character& hero, const cl_Scene&) { hero.WalkToLocation("scenes_study", "", nullptr); },
         "sp_scenes_study", 40.0f},
    };
    HallGame game;
    cl_Character& hero = *cl_GameComponents::GetInstance()->GetCurrentCharacter();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hero.SetLocation("positions_start");
        game.Frames(2);
        c.start(hero, *cl_SceneManager::GetInstance()->GetLoadedScene());
        game.Frames(10);
        ASSERT_TRUE(Walks(hero)) << "the hero is on his way";
        game.ChangeQuality();
        for (int second = 0; second < 20 && Walks(hero); ++second)
            game.Frames(30);
        EXPECT_FALSE(Walks(hero)) << "the walk has ended";
        const cl_Scene& hall = *cl_SceneManager::GetInstance()->GetLoadedScene();
        EXPECT_LE(hero.GetSceneNode()->_getDerivedPosition().distance(WhereIs(hall, c.place)), c.within);
    }
}

// The hero plays an animation at a place of the hall, hanging below its node, when the hall is built again:
// he hangs below the place's new node and plays on there, and stands where he stood before once it ends.
TEST(HeroOverHallBuiltAgain, AnAnimationPlayedAtAPlaceGoesOnThereAndEndsWhereItBegan)
{
    HallGame game;
    cl_Character& hero = *cl_GameComponents::GetInstance()->GetCurrentCharacter();
    game.Frames(2);
    const Ogre::Vector3 before = hero.GetSceneNode()->_getDerivedPosition();
    hero.PlayAnimation("skeletal/special/wave", "positions_keeper_target", Ogre::Vector3::ZERO,
                       Ogre::Quaternion::IDENTITY, nullptr);
    game.Frames(5);
    ASSERT_TRUE(Walks(hero)) << "the animation plays";
    game.ChangeQuality();
    game.Frames(1);
    const cl_Scene& hall = *cl_SceneManager::GetInstance()->GetLoadedScene();
    EXPECT_TRUE(hero.GetSceneNode()->isInSceneGraph()) << "the hero is seen";
    EXPECT_LE(hero.GetSceneNode()->_getDerivedPosition().distance(WhereIs(hall, "positions_keeper_target")),
              0.1f);
    for (int second = 0; second < 20 && Walks(hero); ++second)
        game.Frames(30);
    EXPECT_FALSE(Walks(hero)) << "the animation has ended";
    EXPECT_TRUE(hero.GetSceneNode()->isInSceneGraph());
    EXPECT_LE(hero.GetSceneNode()->_getDerivedPosition().distance(before), 0.1f);
}
