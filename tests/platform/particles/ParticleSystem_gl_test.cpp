/*
 * Renders a particle system through Ogre into a small window and judges it by the colour of single
 * pixels. The fixture parses a script with one technique, creates and starts the system and
 * advances it by hand, so a test begins with one red quad in the middle of the picture. The tests
 * then change flags, material, node, size or affectors, render again and read pixels back. A
 * change to what the emitter gives a particle needs stop, start and an update, because the quota
 * of one leaves no room for a new particle beside the old.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/GameRand.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/ScaleAffector.h"
#include "platform/particles/TextureRotatorAffector.h"
#include "support/LogCapture.h"
#include "support/TestWindow.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
using particles::ParticleSystem;

// All three channels count: white and yellow also have a high red value, but fail on green.
bool IsRed(const TestWindow::Colour& colour)
{
    return colour.r > 200 && colour.g < 40 && colour.b < 40;
}

bool IsParticleGreen(const TestWindow::Colour& colour)
{
    return colour.g > 200 && colour.r < 40 && colour.b < 40;
}

// An unlit material whose texture is red on its left half and green on its right.
void MakeHalvedMaterial(const std::string& name)
{
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, 2, 2, 0, Ogre::PF_BYTE_RGBA);
    // Two rows of two RGBA pixels, each row red then green, so the picture changes across but not
    // down.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    texture->getBuffer()->blitFromMemory(
        Ogre::PixelBox(2, 2, 1, Ogre::PF_BYTE_RGBA, const_cast<uint8_t*>(pixels)));
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // With neither light nor filtering the texture's colours reach the window unmixed, with a hard
    // edge between the halves, as the strict colour checks need.
    pass->setLightingEnabled(false);
    pass->createTextureUnitState(name)->setTextureFiltering(Ogre::TFO_NONE);
}

// One big red particle in the middle of a 160 x 120 window.
class DrawnParticles : public testing::Test
{
protected:
    void SetUp() override
    {
        // Ogre's random source is set and seeded before the manager exists, so each test starts
        // from the same sequence.
        platform::UseGameRandForOgre();
        platform::GameSrand(1);
        m_manager = std::make_unique<particles::ParticleSystemManager>();
        m_manager->parseScript(R"(system Red
{
    technique
    {
        quota 1
        size 200 200
        emitter Point still
        {
            rate 10
            life 100
            velocity 0
            colour 1 0 0
        }
    }
})",
                               "red.psys");
        // The first name is the system's own, the one error messages give; the second is the
        // template's.
        m_system = m_manager->createParticleSystem("red", "Red", &m_window.SceneManager());
        ASSERT_NE(m_system, nullptr);
        m_window.SceneManager().getRootSceneNode()->attachObject(m_system);
        m_system->start();
        // Half a second at rate 10 would make five particles, but the quota keeps one. Its life of
        // 100 outlasts the updates of these tests.
        m_system->_update(0.5f);
    }
    // The manager goes while the window's scene manager, which holds its systems, still exists.
    void TearDown() override { m_manager.reset(); }
    // Red pixels across the middle row.
    int RedWidth()
    {
        // Renders first, so the count shows the latest update.
        m_window.RenderStill();
        int red = 0;
        for (int x = 0; x < 160; ++x)
            red += IsRed(m_window.At(x, 60)) ? 1 : 0;
        return red;
    }

    LogCapture m_log;
    TestWindow m_window{160, 120};
    std::unique_ptr<particles::ParticleSystemManager> m_manager;
    ParticleSystem* m_system = nullptr;
};

TEST_F(DrawnParticles, AParticleIsDrawnAsAQuadOfItsColour)
{
    m_window.RenderStill();
    EXPECT_TRUE(IsRed(m_window.At(80, 60)));
    EXPECT_FALSE(IsRed(m_window.At(2, 2)));
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(DrawnParticles, AViewportSeesTheSystemOnlyWhenTheirFlagsMeet)
{
    // The system is seen if flags and mask share a bit: 1 | 4 is 5, and 5 & 2 is 0, so it stays
    // hidden, while 7 & 4 is 4 and it is drawn.
    const struct
    {
        uint32_t systemFlags;
        uint32_t viewportMask;
        bool seen;
    } cases[] = {
        {1, 2, false}, {1, 1, true}, {1 | 2, 2, true}, {1 | 4, 2, false}, {1 | 2 | 4, 4, true},
    };
    for (const auto& c : cases)
    {
        m_system->setVisibilityFlags(c.systemFlags);
        m_window.Viewport().setVisibilityMask(c.viewportMask);
        m_window.RenderStill();
        EXPECT_EQ(IsRed(m_window.At(80, 60)), c.seen) << c.systemFlags << " seen through " << c.viewportMask;
    }
}

TEST_F(DrawnParticles, ASystemShownWhileEmptyIsSeenOnceItHasParticles)
{
    // As a scene shows its effects: hung on a node that stays where it is, drawn before they start.
    Ogre::SceneManager& scene = m_window.SceneManager();
    m_manager->destroyParticleSystem(m_system, &scene);
    m_system = m_manager->createParticleSystem("later", "Red", &scene);
    scene.getRootSceneNode()->createChildSceneNode()->attachObject(m_system);
    // Here the scene meets the system with empty bounds. The node does not move afterwards, so the
    // quad can appear only if the new particles themselves bring the node's bounds up to date.
    m_window.RenderStill();
    EXPECT_FALSE(IsRed(m_window.At(80, 60)));
    m_system->start();
    m_system->_update(0.5f);
    m_window.RenderStill();
    EXPECT_TRUE(IsRed(m_window.At(80, 60)));
}

TEST_F(DrawnParticles, AMaterialOgreLacksIsLoggedAndDrawnPlain)
{
    m_system->getTechnique(0)->setMaterialName("No/Such/Material");
    m_window.RenderStill();
    EXPECT_TRUE(m_log.Contains("The particle material 'No/Such/Material' of 'red' does not exist",
                               cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(IsRed(m_window.At(80, 60)));
}
TEST_F(DrawnParticles, ADrawnSystemAndItsNodeMayGoInEitherOrder)
{
    Ogre::SceneManager& scene = m_window.SceneManager();
    // Ogre refuses to attach an object that already has a parent.
    scene.getRootSceneNode()->detachObject(m_system);
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode("holder");
    node->attachObject(m_system);
    m_window.RenderStill();
    // First order: the node goes while the system hangs on it, and the system must live on,
    // detached.
    scene.destroySceneNode(node);
    EXPECT_EQ(m_system->getParentSceneNode(), nullptr);
    m_window.RenderStill();
    EXPECT_FALSE(IsRed(m_window.At(80, 60)));

    scene.getRootSceneNode()->attachObject(m_system);
    m_window.RenderStill();
    EXPECT_TRUE(IsRed(m_window.At(80, 60)));
    // Second order: the system goes while attached and must leave its node, or the next render
    // would reach a destroyed object.
    m_manager->destroyParticleSystem(m_system, &scene);
    EXPECT_EQ(scene.getRootSceneNode()->numAttachedObjects(), 0u);
    m_window.RenderStill();
    EXPECT_FALSE(IsRed(m_window.At(80, 60)));
}

TEST_F(DrawnParticles, AParticleIsDrawnAtItsOwnSizeAsAffectorsGrowIt)
{
    const int technique = RedWidth();
    ASSERT_GT(technique, 0);
    particles::ParticleTechnique& layer = *m_system->getTechnique(0);
    layer.getEmitter(0)->setDynParticleAllDimensions(
        std::make_unique<particles::DynamicAttributeFixed>(50.0f));
    m_system->stop();
    m_system->start();
    m_system->_update(0.5f);
    const int own = RedWidth();
    EXPECT_GT(own, 0);
    EXPECT_LT(own, technique / 2) << "a quarter of the technique's size";

    auto scale = m_manager->createAffector("Scale");
    auto curve = std::make_unique<particles::DynamicAttributeCurved>();
    // A single control point gives the same value, 300 a second, through the whole life.
    curve->addControlPoint(0.0f, 300.0f);
    static_cast<particles::ScaleAffector&>(*scale).setDynScaleX(std::move(curve));
    layer.addAffector(std::move(scale));
    m_system->_update(0.5f); // 150 wider
    // 50 + 150 is 200, four times the particle's own width, so a bound of three leaves room for
    // pixel rounding.
    EXPECT_GT(RedWidth(), own * 3);
}

TEST_F(DrawnParticles, TheTextureRotatorTurnsTheParticlesPicture)
{
    MakeHalvedMaterial("Test/Halved");
    particles::ParticleTechnique& layer = *m_system->getTechnique(0);
    layer.setMaterialName("Test/Halved");
    // The particle's colour tints the texture: the script's red would turn the green half black,
    // while white leaves both halves as they are.
    layer.getEmitter(0)->setColour(Ogre::ColourValue::White);
    m_system->stop();
    m_system->start();
    m_system->_update(0.5f);
    m_window.RenderStill();
    // Columns 70 and 90 lie on either side of the quad's centre at 80.
    EXPECT_TRUE(IsRed(m_window.At(70, 60)));
    EXPECT_TRUE(IsParticleGreen(m_window.At(90, 60)));

    auto rotator = m_manager->createAffector("TextureRotator");
    // PI radians a second swap the halves after one second, whichever way the picture turns.
    static_cast<particles::TextureRotatorAffector&>(*rotator).getRotationSpeed().setValue(Ogre::Math::PI);
    layer.addAffector(std::move(rotator));
    m_system->_update(1.0f); // half a turn
    m_window.RenderStill();
    EXPECT_TRUE(IsParticleGreen(m_window.At(70, 60)));
    EXPECT_TRUE(IsRed(m_window.At(90, 60)));
}
} // namespace
