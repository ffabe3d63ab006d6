#include "graphics/backdrop/cl_PanePool.h"

#include "graphics/backdrop/cl_TexturePane.h"
#include "support/TestWindow.h"

#include <OgreLight.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

// A pane drawn in the light of a lamp goes back to the pool and is taken again under another scene manager
// (a minigame's or the menu's), and back. Whatever either manager's count of light changes, the pane lights
// by its own manager's lamps only: OGRE would otherwise draw it with lights of a scene that may be gone.
TEST(PanePool, APaneTakenAgainUnderAnotherSceneManagerHoldsOnlyItsLights)
{
    TestWindow window(80, 60);
    Ogre::SceneManager& first = window.SceneManager();
    cl_PanePool pool;
    // Moves the first manager's count to where the other's count meets the pane's stale mark below.
    for (int change = 0; change < 5; ++change)
        first._notifyLightsDirty();
    Ogre::Light* lamp = first.createLight("lamp");
    first.getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0.0f, 0.0f, 100.0f))->attachObject(lamp);
    Ogre::SceneNode* wall = first.getRootSceneNode()->createChildSceneNode();
    std::unique_ptr<cl_TexturePane> pane = pool.Take(200.0f, 200.0f);
    for (int count = 0; count < 12; ++count)
    {
        wall->attachObject(pane.get());
        window.Render();
        EXPECT_EQ(pane->queryLights().size(), 1u) << "the lamp lights the pane in its own scene, " << count;
        wall->detachObject(pane.get());
        pool.GiveBack(std::move(pane));

        Ogre::SceneManager* other =
            window.Root().createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
        for (int change = 0; change < count; ++change)
            other->_notifyLightsDirty();
        pane = pool.Take(100.0f, 100.0f);
        other->getRootSceneNode()->createChildSceneNode()->attachObject(pane.get());
        EXPECT_TRUE(pane->queryLights().empty()) << "at the other manager's count " << count;
        pane->detachFromParent();
        pool.GiveBack(std::move(pane));
        window.Root().destroySceneManager(other);
        pane = pool.Take(200.0f, 200.0f);
    }
}
