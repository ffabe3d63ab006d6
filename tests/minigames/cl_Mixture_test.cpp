/*
 * Checks the mixture's particle system without a window, by reading values off its techniques,
 * emitters and affectors after each call. Build makes the system from the "alchemy" template and
 * adds its own layers; after that, colour, spin, stir radius and splash time change step by step
 * in Update, so the expected numbers follow from the dt passed in. Techniques are reached by
 * index, so the order of the layers matters to nearly every test.
 */
#include "minigames/cl_Mixture.h"

#include "common/cl_Config.h"
#include "graphics/effects/cl_FilledCircleEmitterFactory.h"
#include "graphics/effects/cl_LiquidAffector.h"
#include "graphics/effects/cl_LiquidAffectorFactory.h"
#include "platform/particles/CircleEmitter.h"
#include "platform/particles/ParticleAffector.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "support/HeadlessParticles.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using particles::ParticleTechnique;

class MixtureTest : public testing::Test
{
protected:
    MixtureTest()
    {
        // The settings lie in a temporary folder, so the tests do not touch real ones. The object
        // is not handed to the mixture, yet a value set on it decides what the mixture shows, so
        // it has to exist before one is built.
        m_config = std::make_unique<cl_Config>(m_settings.PathOf("user"), m_settings.PathOf("work"), "");
        m_world.Manager().addEmitterFactory(std::make_unique<cl_FilledCircleEmitterFactory>());
        m_world.Manager().addAffectorFactory(std::make_unique<cl_LiquidAffectorFactory>());
        // Away from the origin, so that a position in the world and one relative to the system
        // cannot be mistaken for each other.
        m_node =
            m_world.SceneManager().getRootSceneNode()->createChildSceneNode(Ogre::Vector3(348, 100, -274));
    }

    // The template as the game data has it: one technique with the emitter "point".
    void AddTemplate(const char* emitterName = "point")
    {
        ParticleTechnique* technique = m_world.Manager().createSystemTemplate("alchemy")->createTechnique();
        technique->addEmitter(m_world.Manager().createEmitter(particles::PointEmitter::TYPE))
            ->setName(emitterName);
    }
    ParticleTechnique& Technique(size_t index) const
    {
        return *m_mixture.GetParticleSystem()->getTechnique(index);
    }
    // The technique's emitter that the mixture made (the template's comes first in the liquid layer).
    particles::ParticleEmitter& Emitter(size_t technique) const
    {
        ParticleTechnique& t = Technique(technique);
        return *t.getEmitter(t.getNumEmitters() - 1);
    }
    // Only for techniques 0 and 1, the two layers with a vortex. For the others getAffector gives
    // null, which is used here without a check.
    float VortexSpeed(size_t technique) const
    {
        return static_cast<cl_LiquidAffector*>(Technique(technique).getAffector("vortex"))
            ->getRotationSpeed()
            .getValue();
    }

    LogCapture m_log;
    TemporaryFolder m_settings;
    std::unique_ptr<cl_Config> m_config;
    HeadlessParticles m_world;
    Ogre::SceneNode* m_node = nullptr;
    cl_Mixture m_mixture;
};

TEST_F(MixtureTest, BuildsFiveLayersOnTheTemplate)
{
    AddTemplate();
    m_mixture.Build(&m_world.SceneManager(), m_node);
    particles::ParticleSystem* system = m_mixture.GetParticleSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "suppe");
    EXPECT_EQ(system->getParentNode(), m_node);
    EXPECT_EQ(system->getState(), particles::ParticleSystem::RUNNING);
    ASSERT_EQ(system->getNumTechniques(), 5u);
    EXPECT_FALSE(Technique(0).getEmitter("point")->isEnabled());
    // The rows stand in the order of the techniques. "affectors" counts all of a layer's
    // affectors, the vortex included.
    const struct
    {
        const char* material;
        float width, height, depth;
        const char* emitterType;
        bool emitting;
        size_t affectors;
        bool vortex;
    } layers[] = {
        {"mixture/partikel", 30, 24, 30, "FilledCircle", true, 3, true},
        {"mixture/bubble", 5, 4, 5, "FilledCircle", true, 3, true},
        {"mixture/circle", 5, 4, 5, "Point", false, 2, false},
        {"mixture/ripple", 5, 4, 5, "FilledCircle", false, 3, false},
        {"mixture/smoke", 20, 20, 20, "FilledCircle", false, 2, false},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        const auto& layer = layers[i];
        SCOPED_TRACE(layer.material);
        ParticleTechnique& technique = Technique(i);
        EXPECT_EQ(technique.getMaterialName(), layer.material);
        EXPECT_EQ(technique.getDefaultDimensions(), Ogre::Vector2(layer.width, layer.height));
        EXPECT_EQ(technique.getDefaultDepth(), layer.depth);
        EXPECT_EQ(Emitter(i).getEmitterType(), layer.emitterType);
        EXPECT_EQ(Emitter(i).isEnabled(), layer.emitting);
        EXPECT_EQ(technique.getNumAffectors(), layer.affectors);
        EXPECT_EQ(technique.getAffector("vortex") != nullptr, layer.vortex);
    }
    EXPECT_EQ(Emitter(1).getEmissionRate().getValue(), 0.0f) << "no bubbles until the minigame asks";
    // The bubble emitter is enabled from the start and held back by its rate of 0, whereas ring,
    // ripples and steam are held back by being disabled.
    m_mixture.SetBubbleRate(20);
    EXPECT_EQ(Emitter(1).getEmissionRate().getValue(), 20.0f);
}

TEST_F(MixtureTest, ColourFollowsAtTwoPerSecondAndSpinDecays)
{
    AddTemplate();
    m_mixture.Build(&m_world.SceneManager(), m_node);
    m_mixture.SetTargetColour(Ogre::ColourValue(0, 0.8f, 1, 1));
    m_mixture.AddSpin(0.14f);
    m_mixture.AddSpin(-0.04f);
    // The two calls add up, 0.14 - 0.04, and reach the vortex at once, before any Update.
    EXPECT_FLOAT_EQ(VortexSpeed(0), 0.1f);
    // Red starts at 1 and goes to 0, covering 2 x dt of what is left: 0.125 s takes a quarter,
    // giving 0.75 and then 0.5625, and 0.25 s takes half, giving 0.28125. Spin loses 0.7 x dt of
    // itself, so the first frame leaves 0.1 x 0.9125 = 0.09125.
    const struct
    {
        float dt;
        float red;
        float spin;
    } frames[] = {
        {0.125f, 0.75f, 0.1f * (1 - 0.7f * 0.125f)},
        {0.125f, 0.5625f, 0.1f * (1 - 0.7f * 0.125f) * (1 - 0.7f * 0.125f)},
        {0.25f, 0.28125f, 0.1f * (1 - 0.7f * 0.125f) * (1 - 0.7f * 0.125f) * (1 - 0.7f * 0.25f)},
    };
    for (const auto& frame : frames)
    {
        m_mixture.Update(frame.dt);
        EXPECT_FLOAT_EQ(m_mixture.GetCurrentColour().r, frame.red);
        EXPECT_FLOAT_EQ(m_mixture.GetSpin(), frame.spin);
        EXPECT_FLOAT_EQ(VortexSpeed(0), frame.spin);
        EXPECT_FLOAT_EQ(VortexSpeed(1), frame.spin);
        EXPECT_EQ(Emitter(0).getColour(), m_mixture.GetCurrentColour()) << "the liquid takes the colour";
        EXPECT_EQ(Emitter(4).getColour(), m_mixture.GetCurrentColour()) << "so does the steam";
        EXPECT_EQ(Emitter(2).getColour(), Ogre::ColourValue::White) << "not the ring";
    }
}

TEST_F(MixtureTest, TheStirAngleStandsWhileTheStirRadiusIsZero)
{
    AddTemplate();
    m_mixture.Build(&m_world.SceneManager(), m_node);
    // There is spin in all ten frames, but the angle grows by a product with the radius, and that
    // is still 0.
    m_mixture.AddSpin(1.0f);
    for (int frame = 0; frame < 10; ++frame)
        m_mixture.Update(0.1f);
    EXPECT_EQ(m_mixture.GetStirAngle(), 0.0f);
    EXPECT_EQ(m_mixture.GetTextureRotation(), 0.0f);

    m_mixture.SetStirRadiusTarget(0.5f);
    // Read before the Update, which slows the spin before it turns the angle.
    const float spin = m_mixture.GetSpin();
    m_mixture.Update(0.25f);
    // The radius moves half way (k = 0.5); the angle turns by spin x dt x radius with the new spin.
    EXPECT_FLOAT_EQ(m_mixture.GetStirRadius(), 0.25f);
    // The factors are the slowed spin (0.825 of the old one), dt, and the radius already moved to
    // 0.25. With the old radius of 0 the angle would not have moved in this frame.
    const float turned = spin * (1 - 0.7f * 0.25f) * 0.25f * 0.25f;
    EXPECT_FLOAT_EQ(m_mixture.GetStirAngle(), turned);
    EXPECT_FLOAT_EQ(m_mixture.GetTextureRotation(), turned);
    EXPECT_FLOAT_EQ(static_cast<cl_LiquidAffector*>(Technique(1).getAffector("vortex"))->GetStirRadius(),
                    0.25f);
}

TEST_F(MixtureTest, SplashesAndRipplesShowUnlessTheQualityIsLow)
{
    const struct
    {
        const char* quality;
        bool visible;
    } cases[] = {{"high", true}, {"", true}, {"low", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quality);
        m_config->SetValue("quality", c.quality);
        // The template outlives a row, since only the system is destroyed at its end, so it is
        // added just once.
        if (!m_world.Manager().getSystemTemplate("alchemy"))
            AddTemplate();
        cl_Mixture mixture;
        mixture.Build(&m_world.SceneManager(), m_node);
        particles::ParticleSystem& system = *mixture.GetParticleSystem();
        particles::ParticleEmitter& ring = *system.getTechnique(2)->getEmitter(0);
        auto& ripples = static_cast<particles::CircleEmitter&>(*system.getTechnique(3)->getEmitter(0));
        particles::ParticleEmitter& steam = *system.getTechnique(4)->getEmitter(0);

        mixture.Splash(Ogre::Vector3(350, 90, -270), 2.0f);
        EXPECT_EQ(ring.isEnabled(), c.visible);
        EXPECT_EQ(steam.isEnabled(), c.visible);
        // The timer is set at low quality too; only the emitters stay off.
        EXPECT_EQ(mixture.GetSplashTimer(), 2.0f);
        if (c.visible)
        {
            EXPECT_EQ(steam.getPosition(), Ogre::Vector3(2, -10, 4)) << "relative to the system";
        }
        // Leaves 0.5 s of the first splash. The second sets the timer to 2 s and does not add to
        // it: 1.5 s later 0.5 s are left and the steam is still on, and another 0.5 s ends it. Had
        // the times been added up, the steam would still be on then.
        mixture.Update(1.5f);
        mixture.Splash(Ogre::Vector3(348, 100, -274), 2.0f);
        mixture.Update(1.5f);
        EXPECT_EQ(steam.isEnabled(), c.visible) << "a second splash restarts the timer";
        mixture.Update(0.5f);
        EXPECT_FALSE(steam.isEnabled());
        EXPECT_FALSE(ring.isEnabled());

        mixture.StartStirring();
        EXPECT_EQ(ripples.isEnabled(), c.visible);
        mixture.MoveStirPoint(Ogre::Vector3(358, 90, -274));
        // The point is given in the world and kept relative to the node: 358 - 348, 90 - 100, -274
        // + 274.
        EXPECT_EQ(ripples.getPosition(), Ogre::Vector3(10, -10, 0));
        mixture.Update(0.5f);
        // Smoothed speed: 0 x 0.9 + |(10, -10, 0)| x 0.5 x 0.1.
        const float speed = std::sqrt(200.0f) * 0.05f;
        // About 0.707, and after the next Update without a move about 0.636. The speed is kept up
        // at low quality as well, where the ripples are not shown.
        EXPECT_FLOAT_EQ(ripples.getRadius(), speed);
        mixture.Update(0.5f);
        EXPECT_FLOAT_EQ(ripples.getRadius(), speed * 0.9f) << "no move, the speed calms down";
        mixture.StopStirring();
        EXPECT_FALSE(ripples.isEnabled());
        // Every Build names its system "suppe", so this one is destroyed before the next row
        // builds its own.
        m_world.Manager().destroyParticleSystem(&system, &m_world.SceneManager());
    }
}

// The row without a template has to come first, as the template added by the second stays for the
// rest of the test. Without it only the four other layers are made; with it the template's
// technique is there as a fifth, though it has no emitter "point" to build the liquid on.
TEST_F(MixtureTest, WithoutTheTemplateOrItsEmitterTheLiquidIsLeftOutAndLogged)
{
    const struct
    {
        const char* what;
        bool addTemplate;
        size_t techniques;
    } cases[] = {
        {"no template", false, 4},
        {"no emitter 'point'", true, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.addTemplate)
            AddTemplate("spout");
        cl_Mixture mixture;
        mixture.Build(&m_world.SceneManager(), m_node);
        ASSERT_NE(mixture.GetParticleSystem(), nullptr);
        EXPECT_EQ(mixture.GetParticleSystem()->getNumTechniques(), c.techniques);
        EXPECT_TRUE(m_log.Contains("alchemy"));
        // Spin and Update normally reach the liquid's vortex, so they have to cope with a mixture
        // that was built without one.
        mixture.AddSpin(1.0f);
        mixture.Update(0.1f);
        m_world.Manager().destroyParticleSystem(mixture.GetParticleSystem(), &m_world.SceneManager());
        // Both rows look for the same word in the log, so the second must not find the first one's
        // message.
        m_log.Clear();
    }
}
} // namespace
