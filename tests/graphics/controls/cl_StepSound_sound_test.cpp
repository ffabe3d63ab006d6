/*
 * Checks that a character's steps play the sound of the surface he stands on, using a real sound
 * system with generated tones. The fixture writes the sound files, loads the definitions and
 * builds a hero with a step sound element. A step is then raised directly with OnAnimationEvent()
 * or comes from the foot contacts of the walk animation. Playing() reads the outcome from the
 * sound channel, where the length of a sound tells which one it is.
 */
#include "graphics/controls/cl_StepSound.h"

#include "common/cl_CommandDistributor.h"
#include "common/cl_Config.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/navigation/cl_Navmesh.h"
#include "graphics/puppets/cl_PuppetAnimWeight.h"
#include "graphics/puppets/cl_PuppetMainAnimation.h"
#include "sound/cl_PlaybackObject.h"
#include "sound/cl_Sound.h"
#include "sound/cl_SoundChannel.h"
#include "sound/cl_SoundPool.h"
#include "support/DemoRig.h"
#include "support/LogCapture.h"
#include "support/SoundFolder.h"
#include "support/TemporaryFolder.h"
#include "support/ToneFiles.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Ogre::Vector3;

// Long enough to outlast a test: the sounds are told apart by their lengths.
const float STONE = 20.0f;
const float WOOD = 30.0f;

// The sound system with "step_stone" and "step_wood", and the hero on the rig's ground, with step sounds
// for surface 0 (stone) and 3 (wood) on the foot contacts of his straight walk.
class Steps : public testing::Test
{
protected:
    Steps()
    {
        for (const auto& file : {std::make_pair("stone.wav", STONE), std::make_pair("wood.wav", WOOD)})
        {
            ToneSpec tone;
            tone.seconds = file.second;
            // The low rate and 8 bits keep the long files small: 20 s take 160,000 bytes per
            // channel.
            tone.rate = 8000;
            tone.bits = 8;
            m_files.AddGameFile(file.first, ToneWav(tone));
        }
        // Set before Init(), so the sound system finds the value when it starts.
        m_config.SetValue("sound", "100");
        m_sound.Init();
        TiXmlDocument document;
        document.Parse(
            R"(<sounds><sound id="step_stone" src="stone.wav"/><sound id="step_wood" src="wood.wav"/></sounds>)");
        // Loaded before the hero is made, since his step sounds name these ids.
        EXPECT_TRUE(m_sound.GetSoundPool().Load(*document.RootElement()));
        MakeHero(
            R"(<stepsound><surfacesound>step_stone</surfacesound><surfacesound type="3">step_wood</surfacesound>
            <event>skeletal/walk/loop/straight_fast#step_left</event>
            <event>skeletal/walk/loop/straight_fast#step_right</event></stepsound>)");
    }
    // The hero goes first, while the sound system and the rig he stands in still exist.
    ~Steps() override { m_hero.reset(); }

    void MakeHero(const std::string& steps)
    {
        m_hero = m_rig.MakeCharacter("characters_hero", steps);
        m_hero->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot()});
        m_hero->SetNavmesh(&m_rig.World().Ground());
        m_hero->SetActive(true);
        // Building the character may log something too; the tests count only what the steps cause.
        m_log.Clear();
    }
    // The lengths of the sounds that play on the game sounds' channel, in order, and at full volume.
    std::vector<float> Playing()
    {
        std::vector<float> lengths;
        const cl_SoundChannel& channel = m_sound.GetChannel(2);
        for (uint32_t source : channel.GetSources())
        {
            // A source without an owner plays nothing and is left out.
            if (const cl_PlaybackObject* playback = channel.GetOwner(source))
            {
                lengths.push_back(playback->GetDuration());
                EXPECT_FLOAT_EQ(playback->GetVolume(), 1.0f);
            }
        }
        // Sorted, so that the comparison does not depend on which source a sound was given.
        std::sort(lengths.begin(), lengths.end());
        return lengths;
    }

    LogCapture m_log;
    DemoRig m_rig;
    SoundFolder m_files;
    TemporaryFolder m_settings;
    cl_CommandDistributor m_distributor;
    cl_Config m_config{m_settings.PathOf("user"), m_settings.PathOf("work"), ""};
    cl_Sound m_sound{m_distributor};
    std::unique_ptr<cl_Character> m_hero;
};

TEST_F(Steps, AStepSoundsTheSurfaceUnderTheCharacterOrThatOfSurfaceZero)
{
    const struct
    {
        const char* name;
        int surface; // stamped under him; -1: none
        bool navmesh;
        std::vector<float> played;
    } cases[] = {
        {"the default surface", -1, true, {STONE}},
        {"surface 3", 3, true, {WOOD}},
        {"surface 5 has no sound of its own", 5, true, {STONE}},
        {"no navigation mesh: surface 0", 3, false, {STONE}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tones last 20 s and more, so the one of the previous row would still be counted.
        m_sound.GetChannel(2).StopAll();
        m_rig.World().Ground().SetLocalSurfaceId(c.surface, Vector3::ZERO, Vector3(1000, 10, 1000));
        // In the last row the ground still carries surface 3 under the hero. Without a navigation
        // mesh he cannot ask for it, and the stone of surface 0 plays.
        m_hero->SetNavmesh(c.navmesh ? &m_rig.World().Ground() : nullptr);
        m_hero->GetStepSound()->OnAnimationEvent("step");
        EXPECT_EQ(Playing(), c.played);
    }
    // Falling back to surface 0 is a normal case and is not logged.
    EXPECT_EQ(m_log.Count(cl_Logger::LEVEL_WARNING) + m_log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

TEST_F(Steps, WithoutASoundForTheSurfaceOrForZeroNothingPlays)
{
    // The ground is not stamped here, so the steps ask for surface 0, whose id the definitions do
    // not contain. The wood of surface 3 must not step in for it.
    MakeHero(R"(<stepsound><surfacesound type="3">step_wood</surfacesound>)"
             R"(<surfacesound type="0">step_gone</surfacesound></stepsound>)");
    for (int step = 0; step < 3; ++step)
    {
        m_hero->GetStepSound()->OnAnimationEvent("step");
        EXPECT_TRUE(Playing().empty());
    }
    // Named with its character the first time only, not at every step.
    EXPECT_EQ(m_log.Lines().size(), 1u);
    EXPECT_TRUE(m_log.Contains("The step sound 'step_gone' of 'characters_hero' is no sound of the sound "
                               "definitions; those steps are silent.",
                               cl_Logger::LEVEL_WARNING));
}

TEST_F(Steps, TheFootContactsOfTheWalkPlayStepsUntilTheStepSoundIsGone)
{
    // His straight walk, on its own: the left foot down at 0 and the right at 0.5 s of each second.
    m_hero->GetPuppet()->ResolveAnimPath("skeletal/walk/loop")->SetTarget(1.0f, 0.0f);
    // 1.6 s of walking hold the contacts at 0, 0.5, 1.0 and 1.5 s. All four tones are still
    // playing at the end, because each outlasts the run.
    m_rig.Frames(16, 0.1f);
    EXPECT_EQ(Playing(), (std::vector<float>{STONE, STONE, STONE, STONE}));
    m_sound.GetChannel(2).StopAll();
    // Taken away while the walk goes on. The next 1.6 s pass the contacts at 2.0, 2.5 and 3.0 s,
    // and none of them may reach the removed step sound.
    m_hero->SetStepSound(nullptr);
    m_rig.Frames(16, 0.1f);
    EXPECT_TRUE(Playing().empty());
}
} // namespace
