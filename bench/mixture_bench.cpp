// The cauldron's liquid: a second of simulation (60 steps, each followed by the billboard fill for one
// camera) of the mixture's five particle layers while it splashes and is stirred, beside OGRE's own
// ParticleFX plug-in running five systems with the same emission (rates matched to the mixture's living
// counts), lives, sizes of their own and the nearest affectors ParticleFX has (scaler, rotator, colour
// interpolator, linear force), drawn as billboards too; ParticleFX has no swirl like the liquid's. Nothing is
// drawn: the CPU work and the buffer writes count. Random numbers come from the game's generator on both
// sides.
#include "graphics/effects/cl_FilledCircleEmitterFactory.h"
#include "graphics/effects/cl_LiquidAffectorFactory.h"
#include "minigames/cl_Mixture.h"
#include "platform/GameRand.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "support/BenchRatio.h"
#include "support/TestWindow.h"

#include <OgreMath.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreRenderQueue.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Two benchmarks each simulate one second as 60 fixed steps, one on the mixture and one on
// ParticleFX, and both push their billboards through Fill. They share one World, built on first
// use and destroyed after the objects that use it. The mixture is warmed up first, because the
// ParticleFX side reads its living counts once, when it is built, to set quotas and emission
// rates. The resulting ratio therefore compares similar particle loads.
const float STEP = 1.0f / 60.0f;
const int STEPS_A_SECOND = 60;
const size_t LAYERS = 5;

struct World
{
    World()
    {
        Ogre::Root::getSingleton().loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Plugin_ParticleFX");
        // OGRE's random numbers are routed to the game's generator before a particle exists, and
        // the fixed seed starts each run of the program on the same sequence.
        platform::UseGameRandForOgre();
        platform::GameSrand(1);
        library = std::make_unique<particles::ParticleSystemManager>();
        library->addEmitterFactory(std::make_unique<cl_FilledCircleEmitterFactory>());
        library->addAffectorFactory(std::make_unique<cl_LiquidAffectorFactory>());
        library->createSystemTemplate("alchemy")
            ->createTechnique()
            ->addEmitter(library->createEmitter(particles::PointEmitter::TYPE))
            ->setName("point");
    }
    ~World()
    {
        // The library goes while the window's scene manager still exists; the ParticleFX systems
        // left in the scene follow.
        library.reset();
        window.SceneManager().destroyAllParticleSystems();
    }
    Ogre::SceneManager& Scene() const { return window.SceneManager(); }

    // Declared first, so the window exists before the constructor's body asks for Ogre::Root, and
    // outlives the library.
    TestWindow window{64, 64};
    std::unique_ptr<particles::ParticleSystemManager> library;
};

World& TheWorld()
{
    static World world;
    return world;
}

// One template serves both sides because the two system classes offer the same two calls. The
// camera has to be set before the queue update, which fills the billboards for it. Clearing the
// queue keeps entries from piling up from step to step, since nothing renders them.
template <class System> void Fill(System& system)
{
    Ogre::RenderQueue& queue = *TheWorld().Scene().getRenderQueue();
    system._notifyCurrentCamera(&TheWorld().window.Camera());
    system._updateRenderQueue(&queue);
    queue.clear();
}

// Ours: the mixture, splashing and stirred in a circle all the time.
class Ours
{
public:
    Ours()
    {
        m_mixture.Build(&TheWorld().Scene(), TheWorld().Scene().getRootSceneNode()->createChildSceneNode());
        m_mixture.SetBubbleRate(20);
        m_mixture.StartStirring();
        m_mixture.SetStirRadiusTarget(0.5f);
    }
    // The static mixture finishes construction after World, which its constructor calls on, so it
    // is destroyed first and TheWorld() is still valid here.
    ~Ours() { TheWorld().library->destroyParticleSystem(m_mixture.GetParticleSystem(), &TheWorld().Scene()); }

    void Step()
    {
        // Three radians a second, 0.05 a step: the stir point circles once in about 2.1 seconds.
        m_angle += STEP * 3.0f;
        const Ogre::Vector3 point(20.0f * std::cos(m_angle), -10.0f, 20.0f * std::sin(m_angle));
        m_mixture.MoveStirPoint(point);
        // Splashes again as soon as the timer has no more than one step left, so the splashing
        // goes on without a pause.
        if (m_mixture.GetSplashTimer() <= STEP)
            m_mixture.Splash(point, 2.0f);
        m_mixture.AddSpin(0.01f);
        m_mixture.Update(STEP);
        particles::ParticleSystem& system = *m_mixture.GetParticleSystem();
        system._update(STEP);
        Fill(system);
    }
    // A layer is the index of a technique in the mixture's particle system, so it must stay below
    // LAYERS.
    size_t Live(size_t layer) const
    {
        return m_mixture.GetParticleSystem()->getTechnique(layer)->getNumParticles();
    }

private:
    cl_Mixture m_mixture;
    float m_angle = 0.0f;
};

// OGRE's: one ParticleFX system a layer, each emitting as many as the mixture's layer keeps alive.
class ParticleFx
{
public:
    // Expects a mixture that has already settled: its counts are read here and not followed later.
    explicit ParticleFx(const Ours& ours)
    {
        const struct
        {
            float life;
            float size;
            bool scale, rotate, fade, force;
        } layers[LAYERS] = {
            {5, 30, true, true, false, false}, {1, 5, true, false, true, false},
            {2, 5, true, false, true, false},  {1, 5, true, true, true, false},
            {5, 50, true, false, true, true},
        };
        for (size_t i = 0; i < LAYERS; ++i)
        {
            const auto& layer = layers[i];
            // The running number keeps names unique within the scene manager. The quota leaves 50
            // particles of headroom above the living count, so that emission isn't cut off at the
            // limit.
            Ogre::ParticleSystem* system =
                TheWorld().Scene().createParticleSystem("fx" + std::to_string(s_made++), ours.Live(i) + 50);
            system->setDefaultDimensions(layer.size, layer.size);
            system->setMaterialName("BaseWhiteNoLighting");
            Ogre::ParticleEmitter* emitter = system->addEmitter("Point");
            // A steady system holds rate times life particles, so dividing by life reproduces the
            // count: 100 alive with a life of 5 seconds gives 20 a second.
            emitter->setEmissionRate(static_cast<float>(ours.Live(i)) / layer.life);
            emitter->setTimeToLive(layer.life);
            // The layer with a force shoots out in every direction, as 180 degrees opens the cone
            // to a full sphere; the others stay where they are emitted.
            emitter->setParticleVelocity(layer.force ? 30.0f : 0.0f);
            emitter->setAngle(Ogre::Degree(layer.force ? 180.0f : 0.0f));
            // The rate is units a second: the first layer grows from 30 to 80 over its 5 seconds.
            if (layer.scale)
                system->addAffector("Scaler")->setParameter("rate", "10");
            if (layer.rotate)
            {
                Ogre::ParticleAffector* rotator = system->addAffector("Rotator");
                // Equal ends of the range give each particle the same speed, 57 degrees or about
                // one radian a second.
                rotator->setParameter("rotation_speed_range_start", "57");
                rotator->setParameter("rotation_speed_range_end", "57");
            }
            if (layer.fade)
            {
                Ogre::ParticleAffector* fade = system->addAffector("ColourInterpolator");
                // Times are fractions of a particle's life: with a life of 5 seconds it is opaque
                // after 1 second, then fades out until it dies.
                fade->setParameter("colour0", "1 1 1 0");
                fade->setParameter("time0", "0");
                fade->setParameter("colour1", "1 1 1 1");
                fade->setParameter("time1", "0.2");
                fade->setParameter("colour2", "1 1 1 0");
                fade->setParameter("time2", "1");
            }
            if (layer.force)
                system->addAffector("LinearForce")->setParameter("force_vector", "0 -5 0");
            TheWorld().Scene().getRootSceneNode()->createChildSceneNode()->attachObject(system);
            m_systems.push_back(system);
        }
    }
    ~ParticleFx()
    {
        for (Ogre::ParticleSystem* system : m_systems)
            TheWorld().Scene().destroyParticleSystem(system);
    }

    void Step()
    {
        for (Ogre::ParticleSystem* system : m_systems)
        {
            system->_update(STEP);
            Fill(*system);
        }
    }

private:
    static inline int s_made = 0;
    std::vector<Ogre::ParticleSystem*> m_systems;
};

// Both run past the steam's life before the timing.
template <class System> void WarmUp(System& system)
{
    // 360 steps are 6 seconds, longer than the longest life of 5, so births and deaths balance by
    // then.
    for (int step = 0; step < 6 * STEPS_A_SECOND; ++step)
        system.Step();
}

Ours& TheMixture()
{
    static Ours ours;
    // The static initialiser runs the warm-up once, although Google Benchmark may call the
    // benchmark function several times.
    static const bool warm = (WarmUp(ours), true);
    (void)warm;
    return ours;
}

void BM_MixtureSecond(benchmark::State& state)
{
    Ours& ours = TheMixture();
    for (auto _ : state)
    {
        for (int step = 0; step < STEPS_A_SECOND; ++step)
            ours.Step();
    }
    // Counted after the timed loop, so it shows the living particles at the end and costs no
    // measured time.
    size_t live = 0;
    for (size_t layer = 0; layer < LAYERS; ++layer)
        live += ours.Live(layer);
    state.counters["particles"] = static_cast<double>(live);
}
BENCHMARK(BM_MixtureSecond)->Unit(benchmark::kMillisecond);

void BM_ParticleFxSecond(benchmark::State& state)
{
    // TheMixture() returns only after its warm-up, so the counts are settled even if this
    // benchmark runs alone.
    static ParticleFx fx(TheMixture());
    static const bool warm = (WarmUp(fx), true);
    (void)warm;
    for (auto _ : state)
    {
        for (int step = 0; step < STEPS_A_SECOND; ++step)
            fx.Step();
    }
}
BENCHMARK(BM_ParticleFxSecond)->Unit(benchmark::kMillisecond);

// One iteration is a simulated second on both sides, so their times compare directly.
const BenchRatio MIXTURE_RATIO("the mixture's second / ParticleFX's second of the same particles",
                               "BM_MixtureSecond", "BM_ParticleFxSecond", BenchRatio::AT_MOST, 1.0);
} // namespace
