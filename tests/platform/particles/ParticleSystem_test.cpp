/*
 * Checks the counting, life cycle, bounds, emitters and affectors of particle systems by their
 * state, without looking at a picture. Most tests take a running system with a chosen rate, life
 * and quota, advance it in fixed steps through _update or fastForward, and compare the live count
 * with what the arithmetic gives. Time passes only through such calls or a fired Ogre frame event,
 * which is why exact counts can be expected. The tests of single affectors need no system and hand
 * a particle straight to _affect.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/particles/ColourAffector.h"
#include "platform/particles/LinearForceAffector.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystemFactory.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "platform/particles/VortexAffector.h"
#include "support/HeadlessParticles.h"
#include "support/LogCapture.h"

#include <OgreFrameListener.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using particles::Particle;
using particles::ParticleSystem;
using particles::ParticleTechnique;

// Adds up the techniques, so that a test can compare a whole system with rate times life.
size_t Live(const ParticleSystem& system)
{
    size_t count = 0;
    for (size_t i = 0; i < system.getNumTechniques(); ++i)
        count += system.getTechnique(i)->getNumParticles();
    return count;
}

class ParticleSystems : public testing::Test
{
protected:
    particles::ParticleSystemManager& Manager() const { return m_world.Manager(); }
    Ogre::SceneManager& Scene() const { return m_world.SceneManager(); }
    // A running system of a steady template; created fresh for each call.
    ParticleSystem& Steady(float rate, float life, size_t quota = 1000)
    {
        // The counter keeps names apart within a test, since a name in use is refused. The first
        // is 'steady0', which one test expects in a log message.
        const std::string name = "steady" + std::to_string(m_made++);
        m_world.AddSteadyTemplate(name, rate, life, quota);
        ParticleSystem* system = Manager().createParticleSystem(name, name, &Scene());
        system->start();
        // The manager still owns the system, so the reference is good only until the system or the
        // manager is destroyed.
        return *system;
    }

    // Declared first and so destroyed last: the log outlives the world and its systems.
    LogCapture m_log;
    HeadlessParticles m_world;
    int m_made = 0;
};

TEST_F(ParticleSystems, AfterAFastForwardRateTimesLifeParticlesLive)
{
    // The live count is the particles made in a step times the steps in a life. At 10 a second,
    // steps of 0.125 s make 1.25 each, and a life of 0.5 s spans 4 steps: 5 live. If the fraction
    // were dropped at each step, only 4 would.
    const struct
    {
        float rate;
        float life;
        float interval;
        size_t live;
    } cases[] = {
        {8.0f, 2.0f, 0.25f, 16},  // two a step, eight steps of life
        {10.0f, 0.5f, 0.125f, 5}, // a quarter particle kept from step to step
        {4.0f, 1.5f, 0.5f, 6},
        {30.0f, 2.0f, 0.25f, 20}, // the quota caps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " per second for " << c.life << " s");
        ParticleSystem& system = Steady(c.rate, c.life, 20);
        system.setFastForward(10.0f, c.interval);
        system.fastForward();
        EXPECT_EQ(Live(system), c.live);
        // The intervals divide 10 s into whole numbers of steps, 40, 80 or 20, so no remainder is
        // lost or added.
        EXPECT_FLOAT_EQ(system.getTimeElapsedSinceStart(), 10.0f);
    }
}

TEST_F(ParticleSystems, AfterStopFadeNothingNewIsMadeAndTheSystemEmptiesWithinOneLife)
{
    ParticleSystem& system = Steady(8.0f, 2.0f);
    system.setFastForward(5.0f, 0.25f);
    system.fastForward();
    ASSERT_EQ(Live(system), 16u);
    system.stopFade();
    EXPECT_EQ(system.getState(), ParticleSystem::FADING);
    size_t before = Live(system);
    for (int step = 0; step < 8; ++step)
    {
        system._update(0.25f);
        // Nothing new replaces the dying, so each step must lose some; the 16 are gone after eight
        // steps of 0.25 s, one full life.
        EXPECT_LT(Live(system), before);
        before = Live(system);
    }
    EXPECT_EQ(Live(system), 0u);
    // The fade ends by itself when the last particle dies; nobody calls stop() here.
    EXPECT_EQ(system.getState(), ParticleSystem::STOPPED);
    system._update(0.25f);
    EXPECT_EQ(Live(system), 0u);

    system.start();
    system._update(0.25f);
    // 8 a second for 0.25 s is 2, so the restart neither revives old particles nor makes up for
    // the time spent stopped.
    EXPECT_EQ(Live(system), 2u);
}

TEST_F(ParticleSystems, StopEndsEveryParticleAtOnceAndAStoppedSystemStands)
{
    ParticleSystem& system = Steady(8.0f, 2.0f);
    system._update(1.0f);
    ASSERT_EQ(Live(system), 8u);
    system.stop();
    EXPECT_EQ(Live(system), 0u);
    // A running system would make eight more in this second.
    system._update(1.0f);
    EXPECT_EQ(Live(system), 0u);
    // With nothing left to fade, the call must not turn a stopped system back to FADING.
    system.stopFade();
    EXPECT_EQ(system.getState(), ParticleSystem::STOPPED);
}

TEST_F(ParticleSystems, AFastForwardTooLongForItsStepsTakesLongerSteps)
{
    ParticleSystem& system = Steady(1.0f, 1.0f, 1);
    system.setFastForward(1.0e9f, 1.0f);
    system.fastForward(); // ten thousand steps of 1e5 s, not a billion
    // The tolerance, a thousandth of the time, leaves room for rounding: near 1e9 neighbouring
    // floats lie 64 apart, so adding 1e5 again and again need not be exact.
    EXPECT_NEAR(system.getTimeElapsedSinceStart(), 1.0e9f, 1.0e6f);

    // A time that is not both positive and finite must make no step at all. Infinity could not be
    // used up by any number of steps, and NaN fails every ordered comparison, so a plain test for
    // zero or less would let it through.
    const float times[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (const float time : times)
    {
        ParticleSystem& other = Steady(8.0f, 2.0f);
        other.setFastForward(time, 0.25f);
        other.fastForward();
        EXPECT_EQ(other.getTimeElapsedSinceStart(), 0.0f) << time;
    }
}

TEST_F(ParticleSystems, ATechniqueKeepsNoMoreParticlesThanItsBillboardsCanDraw)
{
    // A billboard set numbers the corners of its quads with 16-bit indices: past 16384 quads they wrap
    // round, and the particles beyond are never seen.
    ParticleSystem& system = Steady(1.0e6f, 10.0f, 20000);
    // Each quad has four corners, and 16384 * 4 is 65536, exactly as many values as 16 bits can
    // tell apart.
    EXPECT_EQ(system.getTechnique(0)->getParticleQuota(), 16384u);
    // A million particles fall due in this second, so only the lowered quota can set the count.
    system._update(1.0f);
    EXPECT_EQ(Live(system), 16384u);
    EXPECT_TRUE(m_log.Contains("The particle system 'steady0' draws at most 16384 particles in a technique; "
                               "its quota of 20000 is lowered to that.",
                               cl_Logger::LEVEL_ERROR));
}

TEST_F(ParticleSystems, ANameInUseAnUnknownTemplateOrNoSceneManagerIsRefused)
{
    m_world.AddSteadyTemplate("fire", 1.0f, 1.0f, 10);
    ParticleSystem* first = Manager().createParticleSystem("torch", "fire", &Scene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSceneManager(), &Scene());
    EXPECT_EQ(first->getMovableType(), "Particles");
    // A new system stands still until start() is called.
    EXPECT_EQ(first->getState(), ParticleSystem::STOPPED);

    EXPECT_EQ(Manager().createParticleSystem("torch", "fire", &Scene()), nullptr);
    EXPECT_TRUE(m_log.Contains("A particle system named 'torch' exists already.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Manager().createParticleSystem("lamp", "smoke", &Scene()), nullptr);
    EXPECT_TRUE(m_log.Contains("There is no particle system template 'smoke' for the particle system 'lamp'.",
                               cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Manager().createParticleSystem("lamp", "fire", nullptr), nullptr);
    EXPECT_TRUE(m_log.Contains("The particle system 'lamp' needs a name and a scene manager",
                               cl_Logger::LEVEL_ERROR));
    // The name 'lamp' was refused twice above, for other reasons; neither refusal may leave it
    // taken.
    EXPECT_NE(Manager().createParticleSystem("lamp", "fire", &Scene()), nullptr);
}

TEST_F(ParticleSystems, NoOgreObjectIsLeftOnceSystemsAndTemplatesAreDestroyed)
{
    m_world.AddSteadyTemplate("fire", 1.0f, 1.0f, 10);
    Ogre::SceneNode* node = Scene().getRootSceneNode()->createChildSceneNode("torch");
    ParticleSystem* kept = Manager().createParticleSystem("kept", "fire", &Scene());
    ParticleSystem* destroyed = Manager().createParticleSystem("destroyed", "fire", &Scene());
    node->attachObject(kept);
    node->attachObject(destroyed);

    Manager().destroyParticleSystem(destroyed, &Scene());
    EXPECT_FALSE(Scene().hasMovableObject("destroyed", "Particles"));
    // Destroying a system also takes it off its node, so only 'kept' still hangs there.
    EXPECT_EQ(node->numAttachedObjects(), 1u);
    // Null is accepted and changes nothing.
    Manager().destroyParticleSystem(nullptr, &Scene());

    Manager().destroyAllTemplates();
    EXPECT_TRUE(Manager().getSystemTemplateNames().empty());
    EXPECT_EQ(kept->getNumTechniques(), 1u); // its copy stays

    // The scene outlives the manager here, so the manager must destroy the system that remains,
    // take it off its node and withdraw its factory from Root. Otherwise Ogre would hold on to
    // objects that are gone.
    m_world.DestroyManager();
    EXPECT_FALSE(Scene().hasMovableObject("kept", "Particles"));
    EXPECT_EQ(node->numAttachedObjects(), 0u);
    EXPECT_FALSE(Ogre::Root::getSingleton().hasMovableObjectFactory("Particles"));
}

TEST_F(ParticleSystems, OgreFramesAdvanceEverySystem)
{
    ParticleSystem& a = Steady(4.0f, 10.0f);
    ParticleSystem& b = Steady(2.0f, 10.0f);
    Ogre::FrameEvent frame;
    frame.timeSinceLastEvent = frame.timeSinceLastFrame = 1.0f;
    // One event of one second moves both systems on, by 4 and by 2 particles, without a call to
    // _update.
    Ogre::Root::getSingleton()._fireFrameStarted(frame);
    EXPECT_EQ(Live(a), 4u);
    EXPECT_EQ(Live(b), 2u);
}

TEST_F(ParticleSystems, ParticlesStartAtTheNodeAndStayInTheWorldWhenItMoves)
{
    ParticleSystem& system = Steady(1.0f, 10.0f);
    Ogre::SceneNode* node = Scene().getRootSceneNode()->createChildSceneNode(Ogre::Vector3(100, 0, 0));
    node->attachObject(&system);
    // At one particle a second, each update adds one at the place where the node then stands.
    system._update(1.0f);
    ASSERT_EQ(Live(system), 1u);
    EXPECT_EQ(system.getTechnique(0)->getParticle(0).position, Ogre::Vector3(100, 0, 0));

    node->setPosition(0, 0, 300);
    system._update(1.0f);
    ASSERT_EQ(Live(system), 2u);
    // Index 0 is the older particle. Seen from the moved node it now lies at (100, 0, -300), so
    // the bounds in the node's space must reach well away from the node.
    EXPECT_EQ(system.getTechnique(0)->getParticle(0).position, Ogre::Vector3(100, 0, 0));
    EXPECT_EQ(system.getTechnique(0)->getParticle(1).position, Ogre::Vector3(0, 0, 300));
    // The bounds hold both, with half a 10 x 10 quad's diagonal round each.
    const Ogre::AxisAlignedBox& world = system.getWorldBoundingBox(true);
    EXPECT_TRUE(world.contains(Ogre::Vector3(105, 0, 0)));
    EXPECT_TRUE(world.contains(Ogre::Vector3(0, 0, 305)));
    // Half the diagonal of a 10 x 10 quad is about 7.07, so the box ends near z = 307: 305 lies
    // inside, 310 outside.
    EXPECT_FALSE(world.contains(Ogre::Vector3(0, 0, 310)));

    system.stop();
    // A system without particles has a null box, not a small one round the origin.
    EXPECT_TRUE(system.getBoundingBox().isNull());
}

TEST_F(ParticleSystems, ANodeScaledToNothingLeavesBoundsThatHoldTheParticles)
{
    // The particles stay full size in the world; no box in the node's space maps back onto them.
    ParticleSystem& system = Steady(1.0f, 10.0f);
    Ogre::SceneNode* node = Scene().getRootSceneNode()->createChildSceneNode(Ogre::Vector3(100, 0, 0));
    // A scale of 0 on y has no inverse: taking a world position into the node's space would divide
    // by zero, and 0 / 0 is the NaN that the radius is checked for below.
    node->setScale(Ogre::Vector3(1, 0, 1));
    node->attachObject(&system);
    system._update(1.0f);
    ASSERT_EQ(Live(system), 1u);
    EXPECT_TRUE(system.getWorldBoundingBox(true).contains(Ogre::Vector3(100, 0, 0)));
    EXPECT_FALSE(std::isnan(system.getBoundingRadius()));

    system.stop();
    EXPECT_TRUE(system.getBoundingBox().isNull());
}

TEST_F(ParticleSystems, EmittersAreFoundByNameAndADisabledOneMakesNothing)
{
    ParticleSystem& system = Steady(4.0f, 10.0f);
    ParticleTechnique& technique = *system.getTechnique(0);
    // The emitter is called 'steady' whatever number the system's name carries. The search minds
    // upper and lower case, and an index past the end gives null.
    ASSERT_NE(technique.getEmitter("steady"), nullptr);
    EXPECT_EQ(technique.getEmitter("Steady"), nullptr);
    EXPECT_EQ(technique.getEmitter(1), nullptr);
    technique.getEmitter("steady")->setEnabled(false);
    system._update(1.0f);
    EXPECT_EQ(Live(system), 0u);
    technique.getEmitter(0)->setEnabled(true);
    // A negative rate counts as no emission, even though the emitter is enabled again.
    technique.getEmitter(0)->setEmissionRate(-5.0f);
    system._update(1.0f);
    EXPECT_EQ(Live(system), 0u);
}

TEST_F(ParticleSystems, AParticleFliesAlongTheEmitterDirectionTurnedWithTheNode)
{
    ParticleSystem& system = Steady(1.0f, 10.0f);
    particles::ParticleEmitter& emitter = *system.getTechnique(0)->getEmitter(0);
    emitter.setVelocity(5.0f);
    // The length of 3 must not count: the speed comes from the velocity alone, so the particle
    // flies at 5, not 15.
    emitter.setDirection(Ogre::Vector3(0, 0, 3));
    Ogre::SceneNode* node = Scene().getRootSceneNode()->createChildSceneNode();
    node->yaw(Ogre::Degree(90)); // +z turns to +x
    node->attachObject(&system);
    // The first update makes the particle and leaves it at the node; the second moves it by 5 * 1
    // s.
    system._update(1.0f);
    system._update(1.0f);
    const Particle& particle = system.getTechnique(0)->getParticle(0);
    EXPECT_TRUE(particle.direction.positionEquals(Ogre::Vector3(5, 0, 0), 1e-4f));
    EXPECT_TRUE(particle.position.positionEquals(Ogre::Vector3(5, 0, 0), 1e-4f));
}

TEST_F(ParticleSystems, AnAngleDeviatesDirectionsByUpToItsDegrees)
{
    ParticleSystem& system = Steady(100.0f, 10.0f);
    particles::ParticleEmitter& emitter = *system.getTechnique(0)->getEmitter(0);
    emitter.setAngle(30.0f);
    // An angle can be measured only on a direction that has a length, which the velocity gives it.
    emitter.setVelocity(1.0f);
    system._update(1.0f);
    ASSERT_EQ(Live(system), 100u);
    float widest = 0.0f;
    for (size_t i = 0; i < 100; ++i)
    {
        const float angle = system.getTechnique(0)
                                ->getParticle(i)
                                .direction.angleBetween(Ogre::Vector3::UNIT_Y)
                                .valueDegrees();
        EXPECT_LE(angle, 30.01f);
        widest = std::max(widest, angle);
    }
    // This rules out an angle that is ignored or far too narrow; the upper limit alone would pass
    // if every particle flew straight up.
    EXPECT_GT(widest, 20.0f);
}

TEST_F(ParticleSystems, TheColourAffectorBlendsBetweenKeysByTheLifeLived)
{
    particles::ColourAffector affector;
    // A technique without a system will do, as these affectors change only the particle handed to
    // them.
    ParticleTechnique technique(nullptr);
    const Ogre::ColourValue transparent(0, 0, 0, 0);
    Particle particle;
    particle.totalTimeToLive = 4.0f;
    particle.colour = Ogre::ColourValue::Blue;
    particle.timeToLive = 2.0f;
    affector._affect(technique, particle, 0.1f);
    EXPECT_EQ(particle.colour, Ogre::ColourValue::Blue) << "no keys";

    // The last key comes first here, so the affector must put keys in order of time before it
    // blends.
    affector.addColour(1.0f, transparent);
    affector.addColour(0.25f, Ogre::ColourValue::White);
    affector.addColour(0.75f, Ogre::ColourValue::Red);
    affector.addColour(0.75f, Ogre::ColourValue(1, 0, 0, 0.5f)); // the same time replaces
    // Key times are fractions of the life lived, 1 - left / 4. With 2 s left that is 0.5, half way
    // from the key at 0.25 to the one at 0.75. With 0.5 s left it is 0.875, half way from there to
    // transparent.
    const struct
    {
        float left;
        Ogre::ColourValue colour;
    } cases[] = {
        {4.0f, Ogre::ColourValue::White},                // before the first key
        {2.0f, Ogre::ColourValue(1, 0.5f, 0.5f, 0.75f)}, // half way from white to red
        {1.0f, Ogre::ColourValue(1, 0, 0, 0.5f)},
        {0.5f, Ogre::ColourValue(0.5f, 0, 0, 0.25f)},
        {0.0f, transparent},
    };
    for (const auto& c : cases)
    {
        particle.timeToLive = c.left;
        // The colour follows from the life lived alone, so neither the step of 0.1 s nor the
        // colour of the previous case shows in it.
        affector._affect(technique, particle, 0.1f);
        EXPECT_EQ(particle.colour, c.colour) << c.left << " s left";
    }
}

TEST_F(ParticleSystems, ForcesAndVorticesChangeFlightAndPlace)
{
    ParticleTechnique technique(nullptr);
    Particle particle;
    particle.position = Ogre::Vector3(10, 0, 0);
    particle.direction = Ogre::Vector3(1, 0, 0);

    particles::LinearForceAffector force;
    force.setForce(Ogre::Vector3(0, -10, 0));
    // -10 a second over 0.5 s adds -5 to the y of the direction; the position stays for the vortex
    // to turn.
    force._affect(technique, particle, 0.5f);
    EXPECT_EQ(particle.direction, Ogre::Vector3(1, -5, 0));

    particles::VortexAffector vortex;
    vortex.getRotationSpeed().setValue(Ogre::Math::HALF_PI);
    // A quarter turn about y takes +x to -z and leaves y alone. It applies to place and flight
    // alike, so the direction (1, -5, 0) becomes (0, -5, -1).
    vortex._affect(technique, particle, 1.0f);
    EXPECT_TRUE(particle.position.positionEquals(Ogre::Vector3(0, 0, -10), 1e-4f));
    EXPECT_TRUE(particle.direction.positionEquals(Ogre::Vector3(0, -5, -1), 1e-4f));
    // A frozen particle is passed over; another quarter turn would have taken it to (-10, 0, 0).
    particle.setFreezed(true);
    vortex._affect(technique, particle, 1.0f);
    EXPECT_TRUE(particle.position.positionEquals(Ogre::Vector3(0, 0, -10), 1e-4f));
}
} // namespace
