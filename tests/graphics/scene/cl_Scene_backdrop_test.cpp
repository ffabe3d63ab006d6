/*
 * Checks how a scene switches between named backdrops, frees their patches and looks up scene
 * nodes. The fixture builds a world with two backdrops and gives them a shot apiece; the tests
 * then drive the scene and read the result back from the scene, the backdrops, the camera, the
 * game state and the log, which must agree after a switch.
 */
#include "graphics/scene/cl_Scene.h"

#include "graphics/backdrop/cl_Backdrop.h"
#include "support/BackdropWorld.h"

#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <tinyxml.h>

namespace
{
// A loaded scene with the backdrops hall and cellar, each with a first shot of its own.
class SceneBackdrops : public testing::Test
{
protected:
    // The members below are initialised in declaration order before this body runs: the world
    // first, then the scene and the backdrops taken from it. The shots need m_hall for their
    // positions, so they can only be added here.
    SceneBackdrops()
    {
        m_world.camera.AddShot("avatar_hall", m_hall.BackdropToWorld(100, 100), 0.5f, 0.0f, "hall");
        m_world.camera.AddShot("avatar_cellar", m_hall.BackdropToWorld(700, 500), 2.0f, 0.0f, "cellar");
    }

    BackdropWorld m_world;
    cl_Scene& m_scene = *m_world.scene;
    cl_Backdrop& m_hall = m_world.AddBackdrop("hall");
    cl_Backdrop& m_cellar = m_world.AddBackdrop("cellar");
};
} // namespace

TEST_F(SceneBackdrops, ActivatesOneBackdropAtATimeWithItsFirstShot)
{
    EXPECT_EQ(m_scene.GetActiveBackdropName(), "default");
    m_scene.ActivateBackdrop("hall");
    EXPECT_EQ(m_scene.GetActiveBackdrop(), &m_hall);
    EXPECT_TRUE(m_hall.IsActive());
    EXPECT_EQ(m_world.gameState.GetCurrentBackdrop(), "hall");
    EXPECT_EQ(m_world.camera.GetStaticShotName(), "avatar_hall");
    // Zoom 0.5 is the one given to avatar_hall, so activating the backdrop also applied its shot.
    EXPECT_EQ(m_hall.GetZoom(), 0.5f);

    m_scene.ActivateBackdrop("cellar");
    EXPECT_FALSE(m_hall.IsActive());
    EXPECT_TRUE(m_cellar.IsActive());
    EXPECT_EQ(m_scene.GetActiveBackdropName(), "cellar");
    EXPECT_EQ(m_world.camera.GetStaticShotName(), "avatar_cellar");
}

TEST_F(SceneBackdrops, AnUnknownOrTheActiveNameChangesNothing)
{
    // A second shot of the hall tells "nothing changed" apart from "activated again": a repeated
    // activation would put the camera back on avatar_hall.
    m_world.camera.AddShot("window", m_hall.BackdropToWorld(600, 200), 1.0f, 0.0f, "hall");
    m_scene.ActivateBackdrop("hall");
    m_world.camera.ActivateShot("window");
    m_scene.ActivateBackdrop("hall");
    m_scene.ActivateBackdrop("attic");
    EXPECT_EQ(m_scene.GetActiveBackdrop(), &m_hall);
    EXPECT_EQ(m_world.camera.GetStaticShotName(), "window");
}

TEST_F(SceneBackdrops, TwoBackdropsWhoseFirstShotsNameEachOtherEndAtTheFirst)
{
    // Both shots now name the other backdrop, so following them blindly would go from hall to
    // cellar and back without end.
    m_world.camera.AddShot("avatar_hall", m_hall.BackdropToWorld(100, 100), 0.5f, 0.0f, "cellar");
    m_world.camera.AddShot("avatar_cellar", m_hall.BackdropToWorld(700, 500), 2.0f, 0.0f, "hall");
    m_scene.ActivateBackdrop("hall");
    EXPECT_EQ(m_scene.GetActiveBackdrop(), &m_hall);
    // 0.5 belongs to avatar_hall and 2 to avatar_cellar, so the hall keeps its own shot although
    // that shot names the cellar.
    EXPECT_EQ(m_hall.GetZoom(), 0.5f);
    EXPECT_TRUE(m_world.log.Contains("A shot of the backdrop 'hall' names the backdrop 'cellar'"));
}

TEST_F(SceneBackdrops, ABackdropReplacedOrDestroyedTakesItsPatchesAlong)
{
    m_scene.AddPatch("door", m_hall.CreatePatch("door.png", -1.0f, 0, 0, 0, 0, 0, 0, 8, 8));
    m_scene.AddPatch("lamp", m_cellar.CreatePatch("lamp.png", -1.0f, 0, 0, 0, 0, 0, 0, 8, 8));
    m_scene.ActivateBackdrop("hall");
    ASSERT_NE(m_scene.GetPatch("door"), nullptr);

    // The new hall takes the old one's place but is not activated, so no backdrop is active
    // afterwards. From here on the test asks by name and leaves m_hall alone.
    m_world.AddBackdrop("hall");
    EXPECT_EQ(m_scene.GetActiveBackdrop(), nullptr);
    EXPECT_EQ(m_scene.GetPatch("door"), nullptr);
    EXPECT_NE(m_scene.GetPatch("lamp"), nullptr);

    m_scene.DestroyBackdrops();
    EXPECT_EQ(m_scene.GetPatch("lamp"), nullptr);
    EXPECT_EQ(m_scene.GetBackdrop("cellar"), nullptr);
    EXPECT_EQ(m_scene.GetActiveBackdropName(), "default");
}

TEST_F(SceneBackdrops, FindsTheNodesOfTheLocation)
{
    Ogre::SceneNode& door = m_world.AddNode("sp_door", Ogre::Vector3::ZERO);
    EXPECT_EQ(m_scene.GetSceneNode("sp_door"), &door);
    EXPECT_EQ(m_scene.GetSceneNode("SceneRoot"), m_world.root);
    EXPECT_EQ(m_scene.GetSceneNode("sp_cellar"), nullptr);
    EXPECT_EQ(m_scene.GetSceneNode(""), nullptr);
    // A name not found in a loaded scene is an ordinary answer and is not logged. This has to be
    // checked before the manager is taken away, since the lookups after that do log this text.
    EXPECT_FALSE(m_world.log.Contains("Cannot retrieve"));

    m_scene.SetSceneManager(nullptr);
    EXPECT_EQ(m_scene.GetSceneNode("sp_door"), nullptr);
    EXPECT_TRUE(m_world.log.Contains("Cannot retrieve scenenode 'sp_door' because this scene is not loaded.",
                                     cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_scene.GetSceneRoot(), nullptr);
    EXPECT_TRUE(m_world.log.Contains("Cannot retrieve SceneRoot because this scene is not loaded."));
    // Gives the manager back, so the fixture is torn down with the scene attached as it was set
    // up.
    m_scene.SetSceneManager(&m_world.ogre.SceneManager());
}
