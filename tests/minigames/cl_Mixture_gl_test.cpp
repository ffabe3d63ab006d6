/*
 * Draws the mixture in a real window and counts coloured pixels, to see that the steam of a splash
 * has the colour the liquid has reached. The factories and the "alchemy" template have to be in
 * place before Build, and Run then moves the mixture and its particles on together in steps of 0.1
 * s.
 */
#include "minigames/cl_Mixture.h"

#include "graphics/effects/cl_FilledCircleEmitterFactory.h"
#include "graphics/effects/cl_LiquidAffectorFactory.h"
#include "platform/GameRand.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "support/LogCapture.h"
#include "support/TestWindow.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The mixture in a 160 x 120 window looking at it; its materials are missing, so its particles show
// their colours plainly.
class DrawnMixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Ogre's random numbers come from the game's generator, which is then seeded, so that each
        // run draws the same particles and the pixel counts hold.
        platform::UseGameRandForOgre();
        platform::GameSrand(1);
        m_manager = std::make_unique<particles::ParticleSystemManager>();
        m_manager->addEmitterFactory(std::make_unique<cl_FilledCircleEmitterFactory>());
        m_manager->addAffectorFactory(std::make_unique<cl_LiquidAffectorFactory>());
        m_manager->createSystemTemplate("alchemy")
            ->createTechnique()
            ->addEmitter(m_manager->createEmitter(particles::PointEmitter::TYPE))
            ->setName("point");
        m_mixture.Build(&m_window.SceneManager(),
                        m_window.SceneManager().getRootSceneNode()->createChildSceneNode());
        ASSERT_NE(m_mixture.GetParticleSystem(), nullptr);
    }
    // The particle manager goes first, while the window and its scene still stand.
    void TearDown() override { m_manager.reset(); }

    // Frames of the mixture and its particles.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f)
        {
            // The mixture goes first, so that particles emitted in this step already take the
            // colour it has just set.
            m_mixture.Update(0.1f);
            m_mixture.GetParticleSystem()->_update(0.1f);
        }
    }
    // Pixels of the picture that are mostly that channel.
    int Count(int TestWindow::Colour::*channel)
    {
        m_window.Render();
        int count = 0;
        for (int y = 0; y < 120; y += 2)
        {
            for (int x = 0; x < 160; x += 2)
            {
                const TestWindow::Colour colour = m_window.At(x, y);
                // What the other two channels add up to. A pixel of 200, 50, 40 counts as red, as
                // 200 > 150 and 90 < 120; a white one does not, as its others add up to 510.
                const int others = colour.r + colour.g + colour.b - colour.*channel;
                count += colour.*channel > 150 && others < 120 ? 1 : 0;
            }
        }
        return count;
    }

    LogCapture m_log;
    TestWindow m_window{160, 120};
    std::unique_ptr<particles::ParticleSystemManager> m_manager;
    cl_Mixture m_mixture;
};

TEST_F(DrawnMixture, TheSteamOfASplashTakesTheLiquidsColour)
{
    m_mixture.SetTargetColour(Ogre::ColourValue::Red);
    // Gives the colour time to move to red, and shows that without steam none of it counts as red
    // in the picture.
    Run(3.0f);
    EXPECT_EQ(Count(&TestWindow::Colour::r), 0) << "no splash yet";
    m_mixture.Splash(Ogre::Vector3::ZERO, 0.5f);
    Run(0.5f);
    EXPECT_GT(Count(&TestWindow::Colour::r), 10);
    EXPECT_EQ(Count(&TestWindow::Colour::b), 0);

    m_mixture.SetTargetColour(Ogre::ColourValue::Blue);
    Run(6.0f); // the red steam dies away, the liquid turns blue
    m_mixture.Splash(Ogre::Vector3::ZERO, 0.5f);
    Run(0.5f);
    EXPECT_GT(Count(&TestWindow::Colour::b), 10);
    EXPECT_EQ(Count(&TestWindow::Colour::r), 0);
}
} // namespace
