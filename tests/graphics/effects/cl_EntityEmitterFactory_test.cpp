/*
 * Particle scripts with an "Entity" emitter are parsed, and the emitter of the resulting template
 * is read back to see which values the words set. The fixture wraps the given lines in a system, a
 * technique and an emitter block, so each test supplies only the emitter's own lines. Bad lines
 * leave the previous or default value and are reported with file name and line number, which the
 * captured log is searched for.
 */
#include "graphics/effects/cl_EntityEmitterFactory.h"

#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"
#include "support/HeadlessParticles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EntityEmitterScripts : public testing::Test
{
protected:
    EntityEmitterScripts()
    {
        // The factory has to be registered before the first script is parsed, since the parser
        // needs it to make an emitter of type "Entity".
        m_world.Manager().addEmitterFactory(std::make_unique<cl_EntityEmitterFactory>());
    }

    // The emitter "e" of a template read from the lines inside its block.
    const cl_EntityEmitter& Read(const std::string& lines)
    {
        // A fresh template name for each call, t0, t1 and so on, keeps several reads in one test
        // apart.
        const std::string name = "t" + std::to_string(m_read++);
        m_world.Manager().parseScript(
            "system " + name + " {\ntechnique {\nemitter Entity e {\n" + lines + "}\n}\n}", "dust.psys");
        return static_cast<const cl_EntityEmitter&>(
            *m_world.Manager().getSystemTemplate(name)->getTechnique(0)->getEmitter("e"));
    }

    // Declared before the world, so it exists while the world is built and until after it is
    // destroyed.
    LogCapture m_log;
    HeadlessParticles m_world;
    int m_read = 0;
};

TEST_F(EntityEmitterScripts, TheEntityWordsSetTheEmitter)
{
    const cl_EntityEmitter& emitter = Read("entity_name door.leaf\nentity_scale 1 2 0.5\nrate 12\n");
    EXPECT_EQ(emitter.GetEntityName(), "door.leaf");
    EXPECT_EQ(emitter.GetScale(), Ogre::Vector3(1, 2, 0.5f));
    // The script names no distribution, so this is the default.
    EXPECT_EQ(emitter.GetDistribution(), cl_EntityEmitter::DISTRIBUTION_HOMOGENEOUS);
    EXPECT_EQ(const_cast<cl_EntityEmitter&>(emitter).getEmissionRate().getValue(), 12.0f);
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(EntityEmitterScripts, EachDistributionWordHasItsNumberAndAnotherWordKeepsThePrevious)
{
    // The numbers are written out instead of the constants, so a renumbering shows up here. In the
    // last two rows the second line is bad, by its capital letter or its missing word, and the
    // value of the first line stays.
    const struct
    {
        const char* lines;
        int distribution;
    } cases[] = {
        {"entity_distribution homogeneous\n", 0},
        {"entity_distribution heterogeneous_1\n", 1},
        {"entity_distribution heterogeneous_2\n", 2},
        {"entity_distribution vertex\n", 3},
        {"entity_distribution edge\n", 4},
        {"entity_distribution edge\nentity_distribution Edge\n", 4},
        {"entity_distribution vertex\nentity_distribution\n", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.lines).GetDistribution(), c.distribution) << c.lines;
    EXPECT_TRUE(m_log.Contains("dust.psys(5): 'entity_distribution' takes homogeneous, heterogeneous_1, "
                               "heterogeneous_2, vertex or edge; the distribution stays.",
                               cl_Logger::LEVEL_ERROR));
}

TEST_F(EntityEmitterScripts, BadValuesAndUnknownWordsAreReported)
{
    const cl_EntityEmitter& emitter = Read("entity_name\nentity_scale 1 2\nentity_size 3\n");
    EXPECT_EQ(emitter.GetEntityName(), "");
    EXPECT_EQ(emitter.GetScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_TRUE(m_log.Contains("dust.psys(4): 'entity_name' takes one name.", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(m_log.Contains("dust.psys(5): 'entity_scale' takes three numbers.", cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(
        m_log.Contains("dust.psys(6): The particle emitter type 'Entity' has no property 'entity_size'.",
                       cl_Logger::LEVEL_ERROR));
}
} // namespace
