/*
 * Checks the values that drive particles, the affectors that change them over time and the
 * emitters that create them. The affector tests call _affect directly on a single particle, with a
 * technique that belongs to no system, so each expected number can be worked out by hand. The
 * emitter test takes the whole path: it changes a template, creates a system from it, attaches
 * that to a scene node, starts it and updates it once.
 */
#include "platform/particles/ColourAffector.h"
#include "platform/particles/DynamicAttribute.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "platform/particles/ScaleAffector.h"
#include "platform/particles/TextureRotatorAffector.h"
#include "support/HeadlessParticles.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
using particles::Particle;
using particles::ParticleTechnique;

// Adds the later point first, so each test using it also relies on the curve sorting its points by
// time.
std::unique_ptr<particles::DynamicAttributeCurved> Curve(float t0, float v0, float t1, float v1)
{
    auto curve = std::make_unique<particles::DynamicAttributeCurved>();
    curve->addControlPoint(t1, v1);
    curve->addControlPoint(t0, v0);
    return curve;
}

TEST(DynamicAttributes, ACurveIsLinearBetweenPointsAndFlatOutside)
{
    particles::DynamicAttributeCurved curve;
    EXPECT_EQ(curve.getValue(1.0f), 0.0f) << "no points";
    curve.addControlPoint(1.0f, 10.0f);
    curve.addControlPoint(0.0f, 0.0f);
    curve.addControlPoint(2.0f, 99.0f);
    // At time 1.5 the value is halfway from 10 to 0, which is 5. Had the 99 stayed, it would be
    // 54.5.
    curve.addControlPoint(2.0f, 0.0f); // the same time replaces
    const struct
    {
        float time;
        float value;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 2.5f}, {1.0f, 10.0f}, {1.5f, 5.0f}, {3.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(curve.getValue(c.time), c.value) << "at " << c.time;
    // The clone must carry the control points with it, or it would give 0 like the empty curve
    // above.
    EXPECT_FLOAT_EQ(curve.clone()->getValue(0.25f), 2.5f);
}

TEST(DynamicAttributes, ARandomValueStaysInItsRangeAndSpreadsOverIt)
{
    particles::DynamicAttributeRandom random(2.0f, 3.0f);
    // Each limit starts at the opposite end of the range, so the first value drawn sets both.
    float low = 3.0f;
    float high = 2.0f;
    for (int i = 0; i < 200; ++i)
    {
        const float value = random.getValue();
        ASSERT_GE(value, 2.0f);
        ASSERT_LE(value, 3.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // With evenly spread values, the chance that 200 draws all miss the lowest fifth is 0.8 to the
    // power of 200, about 4 in 10^20, so the test does not fail by bad luck.
    EXPECT_LT(low, 2.2f);
    EXPECT_GT(high, 2.8f);
    // Equal limits leave one possible value, which makes the clone's result exact.
    random.setMinMax(5.0f, 5.0f);
    EXPECT_EQ(random.clone()->getValue(), 5.0f);
}

TEST(ParticleAffectors, ScaleGrowsBySizePerSecondAtTheLifeLived)
{
    ParticleTechnique technique(nullptr);
    technique.setDefaultDimensions(Ogre::Vector2(5, 4));
    technique.setDefaultDepth(5);
    particles::ScaleAffector scale;
    scale.setDynScaleX(Curve(0, 1, 1, 50));
    scale.setDynScaleY(Curve(0, -100, 1, -100));
    // The curve is read at the share of life lived, (2 - left) / 2, and its value is multiplied by
    // the step of 0.5 s. With 1 s left the share is 0.5, the curve gives 25.5 and the width grows
    // by 12.75. The height loses 50 in each case, more than it has, and stops at 0.
    const struct
    {
        const char* what;
        bool own;
        float left;
        float width;
        float height;
    } cases[] = {
        {"the technique's size to start from, at birth", false, 2.0f, 5.5f, 0.0f},
        {"half its life lived: 25.5 a second", false, 1.0f, 5.0f + 12.75f, 0.0f},
        {"its own size", true, 0.0f, 10.0f + 25.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        Particle particle;
        particle.totalTimeToLive = 2.0f;
        particle.timeToLive = c.left;
        // Without its own size, the particle's width and height of 10 are ignored and growth
        // starts from the technique's 5 by 4. Afterwards the size counts as the particle's own, or
        // the change would be lost.
        particle.ownDimensions = c.own;
        particle.width = particle.height = 10.0f;
        scale._affect(technique, particle, 0.5f);
        EXPECT_TRUE(particle.ownDimensions) << c.what;
        EXPECT_FLOAT_EQ(particle.width, c.width) << c.what;
        EXPECT_FLOAT_EQ(particle.height, c.height) << c.what << ": never below 0";
    }
}

TEST(ParticleAffectors, TheTextureRotatorTurnsThePicture)
{
    ParticleTechnique technique(nullptr);
    particles::TextureRotatorAffector rotator;
    rotator.getRotationSpeed().setValue(2.0f);
    Particle particle;
    rotator._affect(technique, particle, 0.25f);
    rotator._affect(technique, particle, 0.25f);
    // Two steps of 0.25 s at a speed of 2 add up: 2 * 0.25 * 2 = 1.
    EXPECT_FLOAT_EQ(particle.rotation, 1.0f);
}

TEST(ParticleAffectors, MultiplyingColoursKeepsTheEmittedColour)
{
    ParticleTechnique technique(nullptr);
    particles::ColourAffector affector;
    affector.addColour(0.0f, Ogre::ColourValue(1, 1, 1, 0));
    affector.addColour(1.0f, Ogre::ColourValue(0.5f, 1, 1, 1));
    const struct
    {
        particles::ColourAffector::ColourOperation operation;
        // Half the life is lived, so the affector's colour is midway between its two: (0.75, 1, 1,
        // 0.5). The comparison is exact, hence red is written as the product 0.75f * 0.2f and not
        // as 0.15f.
        Ogre::ColourValue colour;
    } cases[] = {
        {particles::ColourAffector::CAO_SET, Ogre::ColourValue(0.75f, 1, 1, 0.5f)},
        {particles::ColourAffector::CAO_MULTIPLY, Ogre::ColourValue(0.75f * 0.2f, 0.4f, 0.6f, 0.5f)},
    };
    for (const auto& c : cases)
    {
        affector.setColourOperation(c.operation);
        Particle particle;
        particle.originalColour = Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1);
        particle.totalTimeToLive = 2.0f;
        particle.timeToLive = 1.0f;
        // Twice: the second step must not multiply what the first gave.
        affector._affect(technique, particle, 0.1f);
        affector._affect(technique, particle, 0.1f);
        EXPECT_EQ(particle.colour, c.colour) << c.operation;
    }
}

class ParticleEmitters : public testing::Test
{
protected:
    HeadlessParticles m_world;
};

TEST_F(ParticleEmitters, EmitAtTheirOwnPositionWithTheirOwnSizesAndRandomAttributes)
{
    // The changes below go to the template and must come before createParticleSystem; the checks
    // then read the system made from it.
    particles::ParticleSystem& templ = m_world.AddSteadyTemplate("sized", 10.0f, 1.0f, 100);
    ParticleTechnique& technique = *templ.getTechnique(0);
    technique.setDefaultDepth(7.0f);
    particles::ParticleEmitter& emitter = *technique.getEmitter("steady");
    emitter.setPosition(Ogre::Vector3(0, 0, 5));
    emitter.setDynParticleAllDimensions(std::make_unique<particles::DynamicAttributeRandom>(2.0f, 3.0f));
    emitter.setDynTimeToLive(std::make_unique<particles::DynamicAttributeRandom>(4.0f, 6.0f));
    emitter.setDynEmissionRate(nullptr); // refused: the rate stays
    technique.addAffector(m_world.Manager().createAffector("TextureRotator"))->setName("turn");

    particles::ParticleSystem* system =
        m_world.Manager().createParticleSystem("sized", "sized", &m_world.SceneManager());
    ASSERT_NE(system, nullptr);
    ParticleTechnique& copy = *system->getTechnique(0);
    EXPECT_EQ(copy.getDefaultDepth(), 7.0f);
    ASSERT_NE(copy.getAffector("turn"), nullptr);
    EXPECT_EQ(copy.getAffector("turn")->getAffectorType(), "TextureRotator");
    EXPECT_EQ(copy.getAffector("spin"), nullptr);
    EXPECT_EQ(copy.getEmitter(0)->getEmissionRate().getValue(), 10.0f);

    Ogre::SceneNode* node = m_world.SceneManager().getRootSceneNode()->createChildSceneNode();
    node->setPosition(100, 0, 0);
    node->attachObject(system);
    system->start();
    system->_update(1.0f);
    // A rate of 10 over one second gives 10 particles, and none can have died, since each lives
    // for at least 4 seconds.
    ASSERT_EQ(copy.getNumParticles(), 10u);
    for (size_t i = 0; i < copy.getNumParticles(); ++i)
    {
        const Particle& particle = copy.getParticle(i);
        EXPECT_EQ(particle.position, Ogre::Vector3(100, 0, 5)) << "the system's place plus the emitter's";
        EXPECT_TRUE(particle.ownDimensions);
        EXPECT_GE(particle.width, 2.0f);
        EXPECT_LE(particle.width, 3.0f);
        // Exact equality shows that one random value is drawn per particle and used for all three
        // sides. Separate draws would hardly ever agree.
        EXPECT_EQ(particle.width, particle.height);
        EXPECT_EQ(particle.width, particle.depth);
        EXPECT_GE(particle.totalTimeToLive, 4.0f);
        EXPECT_LE(particle.totalTimeToLive, 6.0f);
    }
}
} // namespace
