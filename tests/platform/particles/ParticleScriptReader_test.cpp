/*
 * Feeds particle scripts to the manager, either as text or as files that Ogre finds when it
 * initialises a resource group, and then looks at the templates that result and at the logged
 * errors. A mistake should cost as little of the script as possible, so many tests check both the
 * message with its line and what was kept. The last test registers an emitter type of its own,
 * whose factory is offered the properties that the library does not know.
 */
#include "platform/particles/ParticleScriptReader.h"

#include "platform/particles/CircleEmitter.h"
#include "platform/particles/ColourAffector.h"
#include "platform/particles/LinearForceAffector.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "platform/particles/PointEmitter.h"
#include "support/HeadlessParticles.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using particles::ParticleEmitter;
using particles::ParticleSystem;
using particles::ParticleTechnique;
using particles::ScriptProperty;

// Texts go in under the name "test.psys", so the messages expected below start with that name and
// the line, counted from 1. The log capture is declared before the particle world, so it is there
// while the world is set up and taken down.
class ParticleScripts : public testing::Test
{
protected:
    particles::ParticleSystemManager& Manager() const { return m_world.Manager(); }
    void Read(const std::string& text) const { Manager().parseScript(text, "test.psys"); }
    ParticleTechnique* TechniqueOf(const std::string& name) const
    {
        const ParticleSystem* system = Manager().getSystemTemplate(name);
        // Null when no template has the name, which the tests use to tell a template that was read
        // from one that was not.
        return system ? system->getTechnique(0) : nullptr;
    }

    LogCapture m_log;
    HeadlessParticles m_world;
};

TEST_F(ParticleScripts, ATemplateHoldsItsTechniqueEmittersAndAffectors)
{
    // The layout varies on purpose of the checks below: the ring's block opens and closes on lines
    // that also hold properties, one name is quoted because it contains a space, and the first
    // line is a comment.
    Read(R"(// torch fire
system Demo/Fire
{
    technique
    {
        material "Demo Flame"
        quota 50
        size 4 6
        emitter Point flame
        {
            rate 20
            angle 10
            life 1.5
            velocity 30
            direction 0 0 2
            colour 1 0.5 0.25
        }
        emitter Circle ring { radius 7
            auto_direction true }
        affector LinearForce
        {
            force 0 -9.8 0
        }
        affector Colour fade
        {
            time_colour 0 1 1 1 1
            time_colour 1 0 0 0 0
        }
    }
})");
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    ParticleTechnique* technique = TechniqueOf("Demo/Fire");
    ASSERT_NE(technique, nullptr);
    EXPECT_EQ(technique->getMaterialName(), "Demo Flame");
    EXPECT_EQ(technique->getParticleQuota(), 50u);
    EXPECT_EQ(technique->getDefaultDimensions(), Ogre::Vector2(4, 6));
    ASSERT_EQ(technique->getNumEmitters(), 2u);
    ParticleEmitter* flame = technique->getEmitter("flame");
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getEmitterType(), "Point");
    EXPECT_EQ(flame->getEmissionRate().getValue(), 20.0f);
    EXPECT_EQ(flame->getAngle().getValue(), 10.0f);
    EXPECT_EQ(flame->getTimeToLive().getValue(), 1.5f);
    EXPECT_EQ(flame->getVelocity().getValue(), 30.0f);
    // The script says 0 0 2: a direction is brought to length 1.
    EXPECT_EQ(flame->getDirection(), Ogre::Vector3::UNIT_Z);
    // The script gives three numbers, and the missing alpha becomes 1.
    EXPECT_EQ(flame->getColour(), Ogre::ColourValue(1, 0.5f, 0.25f, 1));
    // Emitters and affectors keep the order of the script, so they can be fetched by index as well
    // as by name.
    auto* ring = dynamic_cast<particles::CircleEmitter*>(technique->getEmitter(1));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getName(), "ring");
    EXPECT_EQ(ring->getRadius(), 7.0f);
    EXPECT_TRUE(ring->isAutoDirection());
    ASSERT_EQ(technique->getNumAffectors(), 2u);
    auto* force = dynamic_cast<particles::LinearForceAffector*>(technique->getAffector(0));
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->getForce(), Ogre::Vector3(0, -9.8f, 0));
    // The LinearForce affector above has no name and is still read without an error: an affector's
    // name is optional, while an emitter without one is refused.
    EXPECT_EQ(technique->getAffector(1)->getAffectorType(), "Colour");
    EXPECT_EQ(technique->getAffector(1)->getName(), "fade");
}

TEST_F(ParticleScripts, ScriptsAreReadWhenOgreInitialisesTheirGroupAndReadAnewWithIt)
{
    TemporaryFolder folder;
    folder.WriteFile("smoke.psys", "system Smoke { technique { emitter Point puff { rate 3 } } }");
    // Valid script text under another file ending. It must not be picked up.
    folder.WriteFile("smoke.particle", "system NotOurs { technique { } }");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path().string(), "FileSystem", "PARTICLETEST");
    groups.initialiseResourceGroup("PARTICLETEST");
    EXPECT_NE(TechniqueOf("Smoke"), nullptr);
    EXPECT_EQ(Manager().getSystemTemplate("NotOurs"), nullptr);

    // The group made anew, as a chapter's is for each load, reads its templates as new ones.
    groups.destroyResourceGroup("PARTICLETEST");
    // The new quota shows that the file was read again. The check for no errors further down also
    // shows that the template of the destroyed group did not count as a duplicate.
    folder.WriteFile("smoke.psys", "system Smoke { technique { quota 9 } }");
    groups.addResourceLocation(folder.Path().string(), "FileSystem", "PARTICLETEST");
    groups.initialiseResourceGroup("PARTICLETEST");
    EXPECT_EQ(TechniqueOf("Smoke")->getParticleQuota(), 9u);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
    // Another group's template of that name is one too many.
    TemporaryFolder other;
    other.WriteFile("more.psys", "system Smoke { technique { } }");
    groups.addResourceLocation(other.Path().string(), "FileSystem", "PARTICLEOTHER");
    groups.initialiseResourceGroup("PARTICLEOTHER");
    EXPECT_TRUE(m_log.Contains("more.psys(1): A particle system template named 'Smoke' exists already",
                               cl_Logger::LEVEL_ERROR));
    // The refused template has not touched the first one, whose quota is still 9.
    EXPECT_EQ(TechniqueOf("Smoke")->getParticleQuota(), 9u);
    // Ogre's group manager is shared by the whole program, so the groups are taken away here,
    // while their folders still exist.
    groups.destroyResourceGroup("PARTICLEOTHER");
    groups.destroyResourceGroup("PARTICLETEST");
}

// One faulty script, the start or a part of the message it must log, and what must be left of it.
struct Mistake
{
    const char* what;
    const char* script;
    const char* message;
    // Whether the template "t" is kept, and how many emitters its first technique then has.
    bool kept;
    size_t emitters;
};

TEST_F(ParticleScripts, AMistakeIsLoggedWithItsLineAndTheRestIsRead)
{
    // How much is lost depends on where the mistake is. An unknown emitter type costs that
    // emitter, so only b is left; a bad value costs the property, and the emitter stays. An open
    // quote ends with its line, or it would swallow the closing braces and the system with them. A
    // block that is never closed costs the whole system and is reported at the line where the
    // system starts. A repeated emitter name is only reported: all three emitters stay.
    const Mistake mistakes[] = {
        {"unknown emitter type",
         "system t {\ntechnique {\nemitter Fountain a { rate 3 }\nemitter Point b\n}\n}",
         "test.psys(3): There is no particle emitter type 'Fountain'; the emitter is left out.", true, 1},
        {"emitter without name", "system t {\ntechnique {\nemitter Point\n}\n}",
         "test.psys(3): 'emitter' takes a type and a name", true, 0},
        {"value that is no number", "system t {\ntechnique {\nemitter Point a {\nrate fast\n}\n}\n}",
         "test.psys(4): 'rate' takes one number.", true, 1},
        {"unknown property", "system t {\ntechnique {\nemitter Point a {\nradius 4\n}\n}\n}",
         "test.psys(4): The particle emitter type 'Point' has no property 'radius'.", true, 1},
        {"unknown affector type", "system t {\ntechnique {\naffector Gravity\n}\n}",
         "test.psys(3): There is no particle affector type 'Gravity'", true, 0},
        {"huge quota", "system t {\ntechnique {\nquota 1000000\n}\n}",
         "test.psys(3): 'quota' takes a whole number up to 100000.", true, 0},
        {"block left open", "system t {\ntechnique {\nemitter Point a {\n}\n",
         "test.psys(1): The block of the particle system 't' is not closed; the system is left out.", false,
         0},
        {"quote left open", "system t {\ntechnique {\nmaterial \"Flame\n}\n}",
         "test.psys(3): A quoted value is not closed", true, 0},
        {"brace closing nothing", "}\nsystem t { technique { } }", "test.psys(1): A '}' closes no block.",
         true, 0},
        {"word outside a system", "technique { }\nsystem t { technique { } }",
         "test.psys(1): 'technique' here: a particle script holds blocks 'system <name> { ... }'.", true, 0},
        {"system without name", "system { technique { } }",
         "test.psys(1): 'system' here: a particle script holds blocks", false, 0},
        {"block without word", "system t { technique { { rate 2 } } }",
         "test.psys(1): A block has no word before it; it is left out.", true, 0},
        {"nesting too deep",
         "system t { technique { emitter Point a { b { c { d { e { f { g { } } } } } } } } }",
         "Blocks are nested too deep here", true, 1},
        {"property with a block", "system t {\ntechnique {\nquota 5 { }\n}\n}",
         "test.psys(3): 'quota' takes no block.", true, 0},
        {"emitter name taken twice in a technique",
         "system t {\ntechnique {\nemitter Point a\nemitter Circle b\nemitter Circle a\n}\n}",
         "test.psys(5): The particle system 't' has a second emitter named 'a' in one technique; "
         "parameters naming it reach only the first.",
         true, 3},
    };
    for (const Mistake& mistake : mistakes)
    {
        SCOPED_TRACE(mistake.what);
        m_log.Clear();
        // Nearly all the scripts name their system "t", so a template left from the case before
        // would make the next one a duplicate.
        Manager().destroyAllTemplates();
        Read(mistake.script);
        EXPECT_TRUE(m_log.Contains(mistake.message, cl_Logger::LEVEL_ERROR));
        const ParticleSystem* kept = Manager().getSystemTemplate("t");
        ASSERT_EQ(kept != nullptr, mistake.kept);
        // The emitters are counted only where a technique exists to hold them.
        if (kept && kept->getNumTechniques() > 0)
        {
            EXPECT_EQ(kept->getTechnique(0)->getNumEmitters(), mistake.emitters);
        }
    }
}

TEST_F(ParticleScripts, ASecondTemplateOfANameInUseIsLeftOut)
{
    Read("system t { technique { quota 7 } }\nsystem t { technique { quota 9 } }");
    EXPECT_TRUE(
        m_log.Contains("test.psys(2): A particle system template named 't' exists already; this one is "
                       "left out.",
                       cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(TechniqueOf("t")->getParticleQuota(), 7u);
    // Creating a template from code follows the same rule as a script: a name in use gives null.
    EXPECT_EQ(Manager().createSystemTemplate("t"), nullptr);
}

// A kind of the program's own: it takes "spray" through its factory, as a plug-in's script words do.
class Sprinkler : public particles::PointEmitter
{
public:
    // The word by which a script asks for this emitter, and the one getEmitterType gives back.
    static const char* const TYPE;
    std::string spray;
};
const char* const Sprinkler::TYPE = "Sprinkler";

// Remembers the emitter it made last, because translateChildProperty is told the property but not
// the emitter it belongs to. This works as long as an emitter's properties are read before the
// next emitter is created.
class SprinklerFactory : public particles::ParticleEmitterFactoryOf<Sprinkler>
{
public:
    std::unique_ptr<ParticleEmitter> createEmitter() override
    {
        auto emitter = ParticleEmitterFactoryOf<Sprinkler>::createEmitter();
        // The cast is sound because the base factory makes Sprinklers. Ownership goes to the
        // caller, so this pointer is good only while that emitter lives.
        m_last = static_cast<Sprinkler*>(emitter.get());
        return emitter;
    }
    bool translateChildProperty(const ScriptProperty& property) override
    {
        // Noted before the name is tested, so that refused words are recorded too.
        m_seen->push_back(property.name);
        // False means that the word is not known here either, and the reader then logs it as an
        // unknown property.
        if (property.name != "spray")
            return false;
        return particles::ScriptTranslator::getString(property, m_last->spray);
    }

    // Belongs to the test, which can no longer reach the factory once the manager owns it. It must
    // be set before a script with this emitter is read.
    std::vector<std::string>* m_seen = nullptr;

private:
    Sprinkler* m_last = nullptr;
};

TEST_F(ParticleScripts, ARegisteredFactoryBuildsItsTypeAndGetsTheWordsTheLibraryLacks)
{
    std::vector<std::string> seen;
    auto factory = std::make_unique<SprinklerFactory>();
    factory->m_seen = &seen;
    ASSERT_TRUE(Manager().addEmitterFactory(std::move(factory)));
    // The second factory is refused and never asked for anything, so it needs no list of seen
    // words.
    EXPECT_FALSE(Manager().addEmitterFactory(std::make_unique<SprinklerFactory>()));
    EXPECT_TRUE(
        m_log.Contains("The particle emitter type 'Sprinkler' has a factory already; the new one is dropped.",
                       cl_Logger::LEVEL_WARNING));

    // The word "splash" stands on the sixth line of this text, which is the line the error must
    // name.
    Read("system lawn {\ntechnique {\nemitter Sprinkler s {\nrate 4\nspray fine\nsplash 3\n}\n}\n}");
    auto* sprinkler = dynamic_cast<Sprinkler*>(TechniqueOf("lawn")->getEmitter("s"));
    ASSERT_NE(sprinkler, nullptr);
    EXPECT_EQ(sprinkler->getEmitterType(), "Sprinkler");
    EXPECT_EQ(sprinkler->getEmissionRate().getValue(), 4.0f);
    EXPECT_EQ(sprinkler->spray, "fine");
    // The word "rate" is missing from the list because the library reads it itself; the factory
    // gets just the two words left over, in script order.
    EXPECT_EQ(seen, (std::vector<std::string>{"spray", "splash"}));
    EXPECT_TRUE(
        m_log.Contains("test.psys(6): The particle emitter type 'Sprinkler' has no property 'splash'.",
                       cl_Logger::LEVEL_ERROR));
}
} // namespace
