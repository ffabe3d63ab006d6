/*
 * Moves single particles by one step of the liquid affector and compares where they end up. Each
 * test sets the rotation speed, and one the stir radius, then calls _affect with a time of one
 * second, so that the speed is also the largest possible turn. No particle system is needed: the
 * technique is built without a parent and the particles are filled in by hand.
 */
#include "graphics/effects/cl_LiquidAffector.h"

#include "platform/particles/Particle.h"
#include "platform/particles/ParticleTechnique.h"

#include <OgreMath.h>
#include <gtest/gtest.h>

namespace
{
using Ogre::Vector3;

// The rows fit a turn of speed x closeness squared, followed by an 8 % drift outwards that is cut
// off at the radius of 100. Particle speed is wiped, so the affector alone decides the motion.
TEST(LiquidAffector, SwirlsFastestAtTheCentreDriftsOutwardsAndKeepsInsideItsRadius)
{
    cl_LiquidAffector liquid;
    liquid.getRotationSpeed().setValue(Ogre::Math::PI);
    particles::ParticleTechnique technique(nullptr);
    const struct
    {
        const char* what;
        Vector3 from;
        Vector3 to;
    } cases[] = {
        // f = 1 - 0.5 = 0.5: turned by pi x 0.25, 8 % further out.
        {"half way out", Vector3(50, 0, 0), Vector3(54 * 0.70710678f, 0, -54 * 0.70710678f)},
        {"at the radius: not turned, pulled back", Vector3(0, 0, 100), Vector3(0, 0, 100)},
        {"beyond it: back to the radius", Vector3(300, 0, 0), Vector3(100, 0, 0)},
        {"at the centre", Vector3::ZERO, Vector3::ZERO},
    };
    for (const auto& c : cases)
    {
        particles::Particle particle;
        particle.position = c.from;
        particle.direction = Vector3(3, 0, 0);
        liquid._affect(technique, particle, 1.0f);
        EXPECT_TRUE(particle.position.positionEquals(c.to, 1e-3f)) << c.what << ": " << particle.position;
        EXPECT_EQ(particle.direction, Vector3::ZERO) << c.what;
    }

    particles::Particle frozen;
    frozen.position = Vector3(50, 0, 0);
    // A frozen particle is left exactly where it is, hence the comparison without tolerance.
    frozen.setFreezed(true);
    liquid._affect(technique, frozen, 1.0f);
    EXPECT_EQ(frozen.position, Vector3(50, 0, 0));
}

TEST(LiquidAffector, SwirlsFastestAtItsStirRadiusAPartOfItsRadius)
{
    cl_LiquidAffector liquid;
    liquid.getRotationSpeed().setValue(Ogre::Math::PI);
    // The fastest ring moves from the centre to 0.5 x 100 = 50.
    liquid.SetStirRadius(0.5f);
    particles::ParticleTechnique technique(nullptr);
    const struct
    {
        const char* what;
        Vector3 from;
        Vector3 to;
    } cases[] = {
        // Closeness 1: the whole turn of pi; 8 % further out.
        {"at half the radius", Vector3(50, 0, 0), Vector3(-54, 0, 0)},
        // Closeness 0.5: a quarter of pi.
        {"at the centre", Vector3::ZERO, Vector3::ZERO},
        {"at the rim", Vector3(0, 0, 100), Vector3(100 * 0.70710678f, 0, 100 * 0.70710678f)},
    };
    for (const auto& c : cases)
    {
        particles::Particle particle;
        particle.position = c.from;
        liquid._affect(technique, particle, 1.0f);
        EXPECT_TRUE(particle.position.positionEquals(c.to, 1e-3f)) << c.what << ": " << particle.position;
    }
}

TEST(LiquidAffector, TurnsAVisualParticleWithItsPlace)
{
    cl_LiquidAffector liquid;
    liquid.getRotationSpeed().setValue(Ogre::Math::TWO_PI);
    particles::ParticleTechnique technique(nullptr);
    particles::Particle particle;
    particle.position = Vector3(50, 0, 0);
    liquid._affect(technique, particle, 1.0f);
    // Half way out the closeness is 0.5, so a quarter of the full turn remains: 2 pi x 0.25 = pi /
    // 2, about the y axis.
    const Ogre::Quaternion turned(Ogre::Radian(Ogre::Math::HALF_PI), Vector3::UNIT_Y);
    EXPECT_TRUE(particle.orientation.equals(turned, Ogre::Radian(0.01f)));
}
} // namespace
