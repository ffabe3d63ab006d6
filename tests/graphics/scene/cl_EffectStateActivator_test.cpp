/*
 * Loads three effects and applies one visual state to them through a holder, then reads from the
 * effects, their particle systems and the log which entries took effect.
 */
#include "graphics/scene/cl_EffectStateActivator.h"

#include "graphics/scene/cl_VisualStateHolder.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EffectWorld.h"
#include "support/VisualStatesText.h"

#include <gtest/gtest.h>

namespace
{
// The entries are taken in order: fire already matches and is left alone, ember is switched on,
// smoke is not found and ends the run before ash.
TEST(EffectStates, EffectsAreSwitchedOnlyWhenTheirStateDiffersAndAMissingOneStopsTheRest)
{
    EffectWorld world;
    world.Load(R"(<effects><effect id="fire" type="particle"><template>fire</template></effect>
                           <effect id="ember" type="particle" enabled="false"><template>fire</template></effect>
                           <effect id="ash" type="particle"><template>fire</template></effect></effects>)");
    cl_VisualStateHolder holder;
    ReadVisualStates(holder, R"(<visualstates><visualstate name="out">
        <effect name="fire" enabled="true"/><effect name="ember" enabled="true"/>
        <effect name="smoke"/><effect name="ash"/>
    </visualstate></visualstates>)");
    holder.SetVisualState("out");
    // "fire" is active already: it is not started now, but waits for its start as loaded.
    EXPECT_EQ(world.System("fire")->getState(), particles::ParticleSystem::STOPPED);
    // Loaded with enabled="false", so it differs from its entry and is both activated and started
    // at once.
    EXPECT_TRUE(world.effects.FindEffect("ember")->IsActive());
    EXPECT_EQ(world.System("ember")->getState(), particles::ParticleSystem::RUNNING);
    EXPECT_TRUE(
        world.log.Contains("The Effect with the id 'smoke' could not be found!", cl_Logger::LEVEL_ERROR));
    // Its entry does not ask for enabled, so staying active shows that the run ended at smoke.
    EXPECT_TRUE(world.effects.FindEffect("ash")->IsActive()) << "not reached";
}
} // namespace
