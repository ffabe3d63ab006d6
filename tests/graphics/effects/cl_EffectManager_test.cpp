/*
 * Effects are built here from small XML documents, by the factory or by replacing one another, and
 * then looked up by id to see what state they ended in. The fixture's EffectWorld gives access to
 * the manager, the captured log, the particle systems, the script and the game time, so a test
 * loads, acts and then compares several of these. Effects stay registered under their ids until
 * they are unloaded or replaced, which matters wherever a test loads twice. Where a call must
 * merely survive odd input, it stands without an expectation.
 */
#include "graphics/effects/cl_EffectManager.h"

#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "graphics/effects/cl_CompositorEffect.h"
#include "graphics/effects/cl_ParticleEffect.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EffectWorld.h"
#include "support/MakeArgument.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using particles::ParticleSystem;

class Effects : public testing::Test
{
protected:
    // Sends the command to the receiver "effectmanager" as Lua's sendcmd does; its answer.
    bool Send(const std::string& name, const std::vector<cl_Argument>& arguments)
    {
        cl_Command command(name);
        // Each argument is written through index -1 in list order, so the id given first is the
        // first one the receiver reads.
        for (const cl_Argument& argument : arguments)
            *command.m_arguments.GetArg(-1) = argument;
        return m_world.effects.ExecuteCmd(command);
    }

    EffectWorld m_world;
};

TEST_F(Effects, OnlyExactlyTrueOrNoEnabledLoadsAnEffectActive)
{
    // An attribute that is present must read exactly "true" to load the effect active, while a
    // missing one counts as active. So "TRUE" and the empty value of a and b give inactive
    // effects, and c and g, without the attribute, are active.
    m_world.Load(R"(<effects>
        <effect id="a" type="particle" enabled="TRUE"><template>fire</template></effect>
        <effect id="b" type="particle" enabled=""><template>fire</template></effect>
        <effect id="c" type="particle"><template>fire</template></effect>
        <effect id="d" type="particle" enabled="true"><template>fire</template></effect>
        <effect id="e" type="particle" enabled="false"><template>fire</template></effect>
        <effect id="f" type="compositor" enabled="no"/>
        <effect id="g" type="compositor"/>
    </effects>)");
    const struct
    {
        const char* id;
        bool active;
    } cases[] = {{"a", false}, {"b", false}, {"c", true}, {"d", true},
                 {"e", false}, {"f", false}, {"g", true}};
    for (const auto& c : cases)
    {
        const cl_BaseEffect* effect = m_world.effects.FindEffect(c.id);
        // A missing effect ends the test here, because the next line reads through the pointer.
        ASSERT_NE(effect, nullptr) << c.id;
        EXPECT_EQ(effect->IsActive(), c.active) << c.id;
    }
    // A particle effect loaded active was not told so: it waits for its start.
    EXPECT_EQ(m_world.System("c")->getState(), ParticleSystem::STOPPED);
    // The cast holds because c is declared with type "particle". No time has run yet, so its delay
    // is still the full 0.2 s, whereas e, loaded inactive, has -1.
    EXPECT_FLOAT_EQ(static_cast<cl_ParticleEffect*>(m_world.effects.FindEffect("c"))->GetStartDelay(), 0.2f);
    EXPECT_EQ(m_world.System("e")->getState(), ParticleSystem::STOPPED);
    EXPECT_FLOAT_EQ(static_cast<cl_ParticleEffect*>(m_world.effects.FindEffect("e"))->GetStartDelay(), -1.0f);
}

TEST_F(Effects, AnEffectIsLoadedOnlyWhereTheQualityTestAllowsIt)
{
    // As the scene loader's test answers for the constraint "fire" from 1 to 2.
    for (int level = 0; level <= 3; ++level)
    {
        // The test function is asked by id and sees the level of this round: "fire" is refused at
        // 0 and 3 and allowed at 1 and 2. "free" is allowed at each level and shows that a refusal
        // skips one element, not the rest of the document.
        m_world.Load(R"(<effects><effect id="fire" type="particle"><template>fire</template></effect>
                                 <effect id="free" type="particle"><template>fire</template></effect></effects>)",
                     [level](const std::string& id) { return id != "fire" || (level >= 1 && level <= 2); });
        EXPECT_EQ(m_world.effects.FindEffect("fire") != nullptr, level == 1 || level == 2) << level;
        EXPECT_NE(m_world.effects.FindEffect("free"), nullptr) << level;
        // Without this, "fire" loaded at level 2 would still be found at level 3, where it must be
        // missing, and the next load would meet ids already in use.
        m_world.Unload();
    }
}

TEST_F(Effects, ElementsWithoutIdOrTypeOrOfAnUnknownTypeAreSkippedSilently)
{
    // Each element lacks one thing: the id is missing or empty, the type is missing or empty, or
    // the type differs in case from "particle".
    m_world.Load(R"(<effects>
        <effect type="particle"><template>fire</template></effect>
        <effect id="" type="particle"><template>fire</template></effect>
        <effect id="a"><template>fire</template></effect>
        <effect id="b" type=""><template>fire</template></effect>
        <effect id="c" type="Particle"><template>fire</template></effect>
    </effects>)");
    // The empty id stands for the first two elements, which would have nothing else to be
    // registered under.
    for (const char* id : {"", "a", "b", "c"})
        EXPECT_EQ(m_world.effects.FindEffect(id), nullptr) << id;
    EXPECT_TRUE(m_world.log.Lines().empty());
    EXPECT_EQ(m_world.Systems(), 0u);
    // Null elements must be accepted by both calls; returning at all is what is tested.
    m_world.effects.LoadEffects(
        nullptr, [](const std::string&) { return true; }, nullptr);
    m_world.effects.LoadEffect(nullptr, nullptr);
}

TEST(EffectFactory, EachTypeWordMakesItsEffectActiveButTheCompositor)
{
    // The flag is the state straight from the factory, before any XML is applied. A compositor
    // starts inactive here, yet the one without "enabled" in the loading test ends active, so it
    // is loading that switches it on.
    const struct
    {
        const char* type;
        bool active;
    } cases[] = {{"particle", true},   {"sound", true},      {"lightshaft", true},
                 {"reflection", true}, {"refraction", true}, {"compositor", false}};
    for (const auto& c : cases)
    {
        const std::unique_ptr<cl_BaseEffect> effect = cl_EffectManager::CreateEffect(c.type, "id");
        ASSERT_NE(effect, nullptr) << c.type;
        EXPECT_EQ(effect->GetType(), c.type);
        EXPECT_EQ(effect->IsActive(), c.active) << c.type;
    }
}

TEST_F(Effects, TheEffectsThatRenderTexturesStayEmptyWithoutARenderSystem)
{
    m_world.Load(R"(<effects>
        <effect id="shaft" type="lightshaft"/>
        <effect id="mirror" type="reflection"><mesh>tile.mesh</mesh><texture>tile.png</texture></effect>
        <effect id="pond" type="refraction"><mesh>pond.mesh</mesh><reflection/></effect>
    </effects>)");
    // One warning for each of the three effects: they are still registered, only without their
    // textures.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 3u);
    EXPECT_TRUE(
        m_world.log.Contains("The reflection effect 'mirror' needs a render system for its textures"));
    // Switching off and unloading must also work for effects that never got their textures. The
    // pointer is used unchecked, so the effects have to be found despite their warnings.
    for (const char* id : {"shaft", "mirror", "pond"})
        m_world.effects.FindEffect(id)->SetActive(false);
    m_world.Unload();
}

TEST_F(Effects, ARepeatedIdUnloadsTheEarlierEffectFirst)
{
    // Only the first element names a parent, so the node of the surviving system tells which of
    // the two was kept.
    m_world.Load(R"(<effects>
        <effect id="fire" type="particle"><template>fire</template><parent>torch</parent></effect>
        <effect id="fire" type="particle"><template>fire</template></effect>
    </effects>)");
    EXPECT_TRUE(
        m_world.log.Contains("The effect id 'fire' is used twice; the later effect replaces the earlier.",
                             cl_Logger::LEVEL_WARNING));
    // Both systems want the name "fire". If the later one were created before the earlier was
    // gone, the name would be taken and an error logged.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u) << "the second system got the name";
    EXPECT_EQ(m_world.Systems(), 1u);
    // "_game" rather than "torch" means that the second element, the one without a parent, won.
    EXPECT_EQ(m_world.System("fire")->getParentSceneNode()->getName(), "_game");
    m_world.Unload();
    EXPECT_EQ(m_world.Systems(), 0u);
}

TEST_F(Effects, UnloadingRemovesTheListedEffectsAndSkipsOthers)
{
    m_world.Load(R"(<effects><effect id="a" type="particle"><template>fire</template></effect>
                             <effect id="b" type="particle"><template>fire</template></effect></effects>)");
    // A separate document lists what to unload: b is known, "missing" is not, and the last element
    // has no id. Effects are matched by id, so b goes although this is not the element it was
    // loaded from, and a stays because it is not listed.
    TiXmlDocument other;
    other.Parse(R"(<effects><effect id="b" type="particle"/><effect id="missing"/><effect/></effects>)");
    m_world.effects.UnloadEffects(other.RootElement());
    m_world.effects.UnloadEffects(nullptr);
    EXPECT_NE(m_world.effects.FindEffect("a"), nullptr);
    EXPECT_EQ(m_world.effects.FindEffect("b"), nullptr);
    EXPECT_EQ(m_world.Systems(), 1u);
    m_world.Unload();
    EXPECT_EQ(m_world.effects.FindEffect("a"), nullptr);
    EXPECT_EQ(m_world.Systems(), 0u);
}

TEST_F(Effects, TheCommandsSwitchAndSetParametersAndAnswerFalse)
{
    m_world.Load(
        R"(<effects><effect id="fire" type="particle"><template>fire</template></effect></effects>)");
    // The reference is kept over all the commands below, none of which may replace or remove the
    // effect.
    cl_BaseEffect& fire = *m_world.effects.FindEffect("fire");
    // The rows run in order on the same effect, so each starts from the state the previous one
    // left. An int 1 is not taken as true: it logs a warning and switches the effect off. That is
    // why "back on" follows, so that the later rows, which must change nothing, can be told from
    // ones that switch off.
    const struct
    {
        const char* what;
        const char* command;
        std::vector<cl_Argument> arguments;
        // The state after the command, which for an ignored command is the state of the row
        // before.
        bool active;
        // Null means that the command must log nothing at all, not merely no warning.
        const char* warning;
    } cases[] = {
        {"off", "SetActive", {MakeArgument("fire"), MakeArgument(false)}, false, nullptr},
        {"on", "SetActive", {MakeArgument("fire"), MakeArgument(true)}, true, nullptr},
        {"an int is no bool",
         "SetActive",
         {MakeArgument("fire"), MakeArgument(1)},
         false,
         "Stored data-type is not a 'bool'."},
        {"\"active\" by bool",
         "SetParameter",
         {MakeArgument("fire"), MakeArgument("active"), MakeArgument(true)},
         true,
         nullptr},
        {"\"active\" by int",
         "SetParameter",
         {MakeArgument("fire"), MakeArgument("active"), MakeArgument(1)},
         false,
         "Stored data-type is not a 'bool'."},
        {"back on", "SetActive", {MakeArgument("fire"), MakeArgument(true)}, true, nullptr},
        {"\"Active\" is no parameter",
         "SetParameter",
         {MakeArgument("fire"), MakeArgument("Active"), MakeArgument(false)},
         true,
         nullptr},
        {"short SetActive",
         "SetActive",
         {MakeArgument("fire")},
         true,
         "Receiver 'effectmanager' refused the command 'SetActive': the argument 'bool active' is missing."},
        {"short SetParameter",
         "SetParameter",
         {MakeArgument("fire"), MakeArgument("active")},
         true,
         "Receiver 'effectmanager' refused the command 'SetParameter': the argument 'any value' is missing."},
        {"unknown id", "SetActive", {MakeArgument("smoke"), MakeArgument(false)}, true, nullptr},
        {"unknown command", "Switch", {MakeArgument("fire"), MakeArgument(false)}, true, nullptr},
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, or a warning from an earlier row would satisfy or spoil this one.
        m_world.log.Clear();
        // The answer is false even for commands that were carried out, so it says nothing about
        // success; the state and the log do.
        EXPECT_FALSE(Send(c.command, c.arguments)) << c.what;
        EXPECT_EQ(fire.IsActive(), c.active) << c.what;
        if (c.warning)
            EXPECT_TRUE(m_world.log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.what;
        else
            EXPECT_TRUE(m_world.log.Lines().empty()) << c.what;
    }
}

TEST_F(Effects, ScriptsReachTheReceiverThroughSendcmd)
{
    m_world.Load(
        R"(<effects><effect id="fire" type="particle"><template>fire</template></effect></effects>)");
    // Here the arguments come from Lua values, so this also shows that a Lua boolean arrives as
    // the bool that SetActive asks for.
    ASSERT_TRUE(m_world.script.ExecuteString("sendcmd('effectmanager', 'SetActive', 'fire', false)"));
    EXPECT_FALSE(m_world.effects.FindEffect("fire")->IsActive());
}

TEST_F(Effects, EveryEffectIsUpdatedInTheFxTimeGroup)
{
    m_world.Load(R"(<effects><effect id="a" type="particle"><template>fire</template></effect>
                             <effect id="b" type="particle"><template>fire</template></effect></effects>)");
    // At half speed a step of 0.3 s counts as 0.15 s, short of the start delay of 0.2 s. Unscaled
    // time would already start the systems in the first step.
    m_world.gameTime.GetTimeGroup("fx").timeFlow = 0.5f;
    m_world.Step(0.3f); // 0.15 s of "fx" time: not yet
    EXPECT_EQ(m_world.System("a")->getState(), ParticleSystem::STOPPED);
    // Adds 0.1 s, so 0.25 s have passed in the group and the delay is over for both effects.
    m_world.Step(0.2f);
    EXPECT_EQ(m_world.System("a")->getState(), ParticleSystem::RUNNING);
    EXPECT_EQ(m_world.System("b")->getState(), ParticleSystem::RUNNING);
}
} // namespace
