/*
 * Applies a visual state to lights made directly in the Ogre scene and checks which are switched
 * and which errors are logged, on reading and on applying.
 */
#include "graphics/scene/cl_LightStateActivator.h"

#include "graphics/scene/cl_VisualStateHolder.h"
#include "support/BackdropWorld.h"
#include "support/VisualStatesText.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

namespace
{
// The lights start opposite to what their entries ask: sun is hidden, lamp is visible.
TEST(LightStates, AMissingLightSkipsOnlyItsEntry)
{
    BackdropWorld world;
    Ogre::Light* lamp = world.ogre.SceneManager().createLight("lamp");
    Ogre::Light* sun = world.ogre.SceneManager().createLight("sun");
    sun->setVisible(false);
    cl_VisualStateHolder holder;
    ReadVisualStates(holder, R"(<visualstates><visualstate name="night">
        <light name="torch" enabled="true"/><light name="sun" enabled="true"/><light name="lamp"/>
        <light name="" enabled="true"/>
    </visualstate></visualstates>)");
    // The entry with the empty name is reported while reading, before any state is set.
    EXPECT_TRUE(world.log.Contains("Could not load an lightstate in vs 'night',", cl_Logger::LEVEL_ERROR));
    holder.SetVisualState("night");
    EXPECT_TRUE(world.log.Contains("Light 'torch' could not be found.", cl_Logger::LEVEL_ERROR));
    // Its entry follows the unknown torch, so the run went on.
    EXPECT_TRUE(sun->isVisible());
    EXPECT_FALSE(lamp->isVisible()) << "no enabled: off";
}
} // namespace
