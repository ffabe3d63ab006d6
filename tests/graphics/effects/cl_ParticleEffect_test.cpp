/*
 * Checks how a particle effect turns XML, parameters and bound float sources into the state of its
 * particle system, without a window. Fire() loads one effect from the template "fire", Step()
 * moves the time on, and the tests read the system's state, parent node or emitter rates. Loading
 * an active effect does not start it at once, so tests of running particles must first step past
 * the delay. Several tables run on one effect, where a row begins with what the row before left
 * behind.
 */
#include "graphics/effects/cl_ParticleEffect.h"

#include "common/cl_Argument.h"
#include "common/cl_StaticFloat.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleTechnique.h"
#include "support/EffectWorld.h"
#include "support/MakeArgument.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
using particles::ParticleSystem;

class ParticleEffects : public testing::Test
{
protected:
    // The effect "fire" of the template "fire" loaded with these attributes and extra children.
    cl_ParticleEffect& Fire(const std::string& attributes = "", const std::string& children = "")
    {
        // Attributes and children are pasted into the markup as they are, so they must be
        // well-formed XML. The returned reference belongs to the effect manager.
        m_world.Load("<effects><effect id=\"fire\" type=\"particle\" " + attributes +
                     "><template>fire</template>" + children + "</effect></effects>");
        return *static_cast<cl_ParticleEffect*>(m_world.effects.FindEffect("fire"));
    }
    // Dereferences the lookup at once, so it is for tests in which the system exists; those
    // without one use Systems() or GetParticleSystem().
    ParticleSystem& System() const { return *m_world.System("fire"); }
    // The rate of the emitter of that name in each technique, "-" for none; e.g. "5 7 | 5".
    std::string Rates() const
    {
        std::string text;
        for (size_t t = 0; t < System().getNumTechniques(); ++t)
        {
            const particles::ParticleTechnique& technique = *System().getTechnique(t);
            for (size_t e = 0; e < technique.getNumEmitters(); ++e)
            {
                const float rate = technique.getEmitter(e)->getEmissionRate().getValue();
                // The cast drops the fraction, so a rate of 3.5 reads "3", and a disabled emitter
                // gets an "x" behind its rate. The text ends in "| " with a space, which the
                // expected strings have to repeat.
                text += std::to_string(static_cast<int>(rate)) +
                        (technique.getEmitter(e)->isEnabled() ? "" : "x") + " ";
            }
            text += "| ";
        }
        return text;
    }

    EffectWorld m_world;
};

TEST_F(ParticleEffects, ReflectionAndRefractionAddTheirVisibilityFlags)
{
    // The flags are bits added to a base of 1: reflection adds 2 and refraction 4, so both give 1
    // + 2 + 4 = 7. The last row shows that nothing but the lower-case "true" counts.
    const struct
    {
        const char* attributes;
        uint32_t flags;
    } cases[] = {
        {"", 1},
        {"reflection=\"true\"", 3},
        {"refraction=\"true\"", 5},
        {"reflection=\"true\" refraction=\"true\"", 7},
        {"reflection=\"TRUE\" refraction=\"yes\"", 1},
    };
    for (const auto& c : cases)
    {
        Fire(c.attributes);
        EXPECT_EQ(System().getVisibilityFlags(), c.flags) << c.attributes;
        m_world.Unload();
    }
}

TEST_F(ParticleEffects, AnEnabledEffectStartsAfterAFifthOfASecondIfStillActiveThen)
{
    // The delay adds up over steps: 0.1 + 0.05 is too short, while 0.1 + 0.1 reaches 0.2 and
    // starts the system. In the last row 0.6 seconds pass, but the effect was switched off after
    // 0.1, so the waiting start is dropped.
    const struct
    {
        const char* what;
        float first;
        bool offBetween;
        float second;
        ParticleSystem::State state;
    } cases[] = {
        {"0.15 s", 0.1f, false, 0.05f, ParticleSystem::STOPPED},
        {"0.2 s", 0.1f, false, 0.1f, ParticleSystem::RUNNING},
        {"switched off before", 0.1f, true, 0.5f, ParticleSystem::STOPPED},
    };
    for (const auto& c : cases)
    {
        cl_ParticleEffect& fire = Fire();
        m_world.Step(c.first);
        if (c.offBetween)
            fire.SetActive(false);
        m_world.Step(c.second);
        EXPECT_EQ(System().getState(), c.state) << c.what;
        m_world.Unload();
    }
}

TEST_F(ParticleEffects, TheOffsetFastForwardsTheStart)
{
    cl_ParticleEffect& fire = Fire();
    fire.SetParameter("offset", MakeArgument(2));
    // The step must exceed the 0.2 seconds of delay for the start to happen. The 40 particles are
    // 2 x 10 x 2 from the offset alone; the step's own time adds none.
    m_world.Step(0.25f);
    ASSERT_EQ(System().getState(), ParticleSystem::RUNNING);
    EXPECT_EQ(System().getTechnique(0)->getNumParticles(), 40u)
        << "two emitters, 10 a second for two seconds";
}

TEST_F(ParticleEffects, ADisabledEffectIsStoppedUntilSwitchedOn)
{
    cl_ParticleEffect& fire = Fire("enabled=\"false\"");
    m_world.Step(1.0f);
    EXPECT_EQ(System().getState(), ParticleSystem::STOPPED);
    // Switching on by hand starts the system immediately, without the delay that follows loading.
    fire.SetActive(true);
    EXPECT_EQ(System().getState(), ParticleSystem::RUNNING);
    fire.SetActive(false);
    // Switching off lets living particles fade out instead of stopping the system dead.
    EXPECT_EQ(System().getState(), ParticleSystem::FADING);
    // The argument's value is not looked at: "restart" runs the system even with false, and it
    // leaves the active flag as it was.
    fire.SetParameter("restart", MakeArgument(false));
    EXPECT_EQ(System().getState(), ParticleSystem::RUNNING) << "whatever the active flag says";
    EXPECT_FALSE(fire.IsActive());
}

TEST_F(ParticleEffects, EmitterParametersNameAnEmitterOrAllOfThem)
{
    cl_ParticleEffect& fire = Fire();
    // The rows build on each other, so their order matters. "Fire" names an emitter in both
    // techniques, "Sparks" one in the first, and "Smoke" none, which changes nothing. A bare
    // "emissionrate" without an emitter's name is ignored as well.
    const struct
    {
        const char* name;
        cl_Argument value;
        bool asFloat;
        const char* rates;
    } cases[] = {
        {"all emissionrate", MakeArgument(5.0), true, "5 5 | 5 | "},
        {"Fire EmissionRate", MakeArgument(7), false, "7 5 | 7 | "},
        {"Sparks EMISSIONRATE", MakeArgument(3.5), true, "7 3 | 7 | "},
        {"Smoke emissionrate", MakeArgument(9.0), true, "7 3 | 7 | "},
        {"Sparks enabled", MakeArgument(1), false, "7 3x | 7 | "},
        {"Sparks Enabled", MakeArgument(true), false, "7 3 | 7 | "},
        {"all enabled", MakeArgument(false), false, "7x 3x | 7x | "},
        {"emissionrate", MakeArgument(1.0), true, "7x 3x | 7x | "},
    };
    for (const auto& c : cases)
    {
        // SetParameter has one overload for floats, the way bound sources deliver values, and one
        // for script arguments; the table exercises both.
        if (c.asFloat)
            fire.SetParameter(c.name, static_cast<float>(c.value.GetDouble()));
        else
            fire.SetParameter(c.name, c.value);
        EXPECT_EQ(Rates(), c.rates) << c.name;
    }
    // Comes from the row that passes the integer 1 to "enabled": it is no bool, so it warns and
    // counts as false, which is why the sparks show "3x" there.
    EXPECT_TRUE(m_world.log.Contains("Stored data-type is not a 'bool'.", cl_Logger::LEVEL_WARNING));
}

TEST_F(ParticleEffects, TheSystemHangsOnItsParentAndMovesToKnownNodesOnly)
{
    cl_ParticleEffect& fire = Fire("", "<parent>torch</parent>");
    EXPECT_EQ(System().getParentSceneNode()->getName(), "torch");
    // An unknown node given at run time is ignored silently and the system stays where it was; the
    // empty log below confirms it.
    fire.SetParameter("parent", MakeArgument("nowhere"));
    EXPECT_EQ(System().getParentSceneNode()->getName(), "torch");
    fire.SetParameter("parent", MakeArgument("_game"));
    EXPECT_EQ(System().getParentSceneNode()->getName(), "_game");
    EXPECT_TRUE(m_world.log.Lines().empty());
    m_world.Unload();

    // At load time there is no earlier parent to keep, so an unknown name is reported as an error
    // and the system goes to "_game".
    Fire("", "<parent>nowhere</parent>");
    EXPECT_TRUE(m_world.log.Contains("SceneNode 'nowhere' could not be found.", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(System().getParentSceneNode()->getName(), "_game");
}

TEST_F(ParticleEffects, BoundSourcesDriveParametersEveryFrameAndMissingOnesAreSkipped)
{
    auto source = std::make_unique<cl_StaticFloat>(4.0f);
    // The reference is taken before the pointer is moved away. It stays good because the manager
    // then owns the same object, and it lets the test change the value between frames.
    cl_StaticFloat& rate = *source;
    m_world.valueSources.AddFloatSource("flicker", std::move(source));
    cl_ParticleEffect& fire = Fire("", "<floatsource target=\"Fire emissionrate\">flicker</floatsource>"
                                       "<floatsource target=\"active\">nothing</floatsource>");
    // The missing source keeps its entry in the bindings, with a null source. It is skipped each
    // frame; were it read as 0, it would switch the effect off.
    EXPECT_EQ(fire.GetFloatSourceBindings().at("active").Get(), nullptr);
    m_world.Step(0.05f);
    // Both steps together last 0.1 seconds, so the system has not started yet: bound values reach
    // the emitters of a waiting system too. The sparks keep the template's rate of 10.
    EXPECT_EQ(Rates(), "4 10 | 4 | ");
    rate.SetValue(6.0f);
    m_world.Step(0.05f);
    EXPECT_EQ(Rates(), "6 10 | 6 | ");
    EXPECT_TRUE(fire.IsActive());
}

TEST_F(ParticleEffects, ABoundSourceThatGoesLeavesTheParameterWhereItWas)
{
    // A minigame takes a name over for its own source, or removes the source it made, while the scene's
    // effects live on.
    const struct
    {
        // Both ways destroy the source that the effect is bound to, so the step after the drop
        // must not read it any more.
        const char* name;
        std::function<void(cl_ValueSourceManager&)> drop;
    } cases[] = {
        {"removed", [](cl_ValueSourceManager& sources)
         { sources.RemoveFloatSource(sources.GetFloatSource("flicker")); }},
        {"replaced under its name", [](cl_ValueSourceManager& sources)
         { sources.AddFloatSource("flicker", std::make_unique<cl_StaticFloat>(9.0f)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world.valueSources.AddFloatSource("flicker", std::make_unique<cl_StaticFloat>(4.0f));
        Fire("", "<floatsource target=\"Fire emissionrate\">flicker</floatsource>");
        m_world.Step(0.05f);
        EXPECT_EQ(Rates(), "4 10 | 4 | ");
        c.drop(m_world.valueSources);
        m_world.Step(0.05f);
        // In the second case a new source named "flicker" holds 9, yet the rate stays 4: a binding
        // belongs to the source it found, not to the name.
        EXPECT_EQ(Rates(), "4 10 | 4 | ");
        m_world.Unload();
    }
}

TEST_F(ParticleEffects, WithoutASystemTheEffectSaysSoOnceAndIgnoresWhatWouldDriveIt)
{
    auto source = std::make_unique<cl_StaticFloat>(0.0f);
    // This source exists, so the effect "bare" has a live binding that tries to drive emitters it
    // does not have when time moves on.
    m_world.valueSources.AddFloatSource("zero", std::move(source));
    m_world.Load(R"(<effects>
        <effect id="bare" type="particle"><floatsource target="all emissionrate">zero</floatsource></effect>
        <effect id="smoke" type="particle"><template>smoke</template></effect>
    </effects>)");
    EXPECT_TRUE(m_world.log.Contains("The particle effect 'bare' names no template; it shows nothing.",
                                     cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(
        m_world.log.Contains("There is no particle system template 'smoke' for the particle system 'smoke'.",
                             cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 2u);
    for (const char* id : {"bare", "smoke"})
    {
        cl_BaseEffect& effect = *m_world.effects.FindEffect(id);
        EXPECT_EQ(effect.GetFloatSourceBindings().size(), std::string(id) == "bare" ? 1u : 0u);
        effect.SetActive(false);
        effect.SetActive(true);
        // One value of one type goes to every parameter name, since the point is that none of them
        // reaches for the absent system.
        for (const char* parameter : {"restart", "offset", "parent", "all enabled", "all emissionrate"})
            effect.SetParameter(parameter, MakeArgument(1.0));
        effect.SetParameter("all emissionrate", 2.0f);
    }
    m_world.Step(1.0f);
    // Still the two errors from loading: neither the calls above nor the frame step reported the
    // missing systems again.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 2u);
    EXPECT_EQ(m_world.Systems(), 0u);
}

TEST_F(ParticleEffects, TheActiveParameterSwitchesTheEffect)
{
    cl_ParticleEffect& fire = Fire();
    // NaN differs from 0 and so switches on. The third row relies on that: "Active" with 0 would
    // switch the effect off if the name were accepted, so this name is case-sensitive, unlike the
    // emitters' "EmissionRate".
    const struct
    {
        const char* name;
        float value;
        bool active;
    } cases[] = {
        {"active", 0.0f, false},
        {"active", std::numeric_limits<float>::quiet_NaN(), true},
        {"Active", 0.0f, true},
        {"active", -2.0f, true},
    };
    for (const auto& c : cases)
    {
        fire.SetParameter(c.name, c.value);
        EXPECT_EQ(fire.IsActive(), c.active) << c.name << " " << c.value;
    }
}

TEST_F(ParticleEffects, UnloadingTakesTheSystemAwayAndASecondUnloadIsHarmless)
{
    cl_ParticleEffect& fire = Fire("", "<parent>torch</parent>");
    // Fetched while the system still exists, because System() cannot be used after unloading. The
    // node belongs to the scene and outlives the effect.
    Ogre::SceneNode* torch = System().getParentSceneNode();
    fire.Unload();
    EXPECT_EQ(fire.GetParticleSystem(), nullptr);
    EXPECT_EQ(torch->numAttachedObjects(), 0u);
    EXPECT_EQ(m_world.Systems(), 0u);
    // The effect object itself lives on in the manager, so later calls can still arrive and must
    // find nothing to do.
    fire.Unload();
    fire.SetActive(false);
}
} // namespace
