/*
 * Loads scene items from small XML elements and plays animations on them, without a demo scene.
 * The fixture's Load builds an element, hands it to the loader, then places and activates the
 * item; frames pass only when a test calls m_rig.Frames. What the item reports is read from a
 * RecordingInitiator: "started", then "done" with 0 for a clip played to its end, 1 for an aborted
 * one and 2 for one that could not play. Warnings and errors are read from the captured log.
 */
#include "graphics/characters/cl_SceneItem.h"

#include "assets/sequences/cl_PlayAnimationAction.h"
#include "common/XmlParse.h"
#include "graphics/characters/cl_ItemManager.h"
#include "graphics/characters/cl_SceneItemLoader.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/controls/cl_SpecialAnimationControl.h"
#include "support/Calls.h"
#include "support/DemoRig.h"
#include "support/LogCapture.h"
#include "support/RecordingInitiator.h"

#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const WAVE = "skeletal/special/wave";
const char* const SPECIAL = R"(<controls><specialctrl name="special"/></controls>)";

// Scene items with the demo hero's puppet on the rig's ground.
class SceneItems : public testing::Test
{
protected:
    // The `item` element with the attributes and children, and the hero's `puppet` last.
    TiXmlElement& Element(const std::string& attributes, const std::string& children)
    {
        // Clear deletes the nodes of the previous call, so the reference returned here is good
        // only until Element is called again.
        m_document.Clear();
        ParseXml(m_document, "<item " + attributes + ">" + children + "</item>", "scene item test");
        TiXmlElement& item = *m_document.RootElement();
        // InsertEndChild adds a copy, so the rig's own character element stays whole for the next
        // call.
        item.InsertEndChild(*m_rig.Character("characters_hero")->FirstChildElement("puppet"));
        return item;
    }
    // The item read from Element, placed on the ground and active; null when the loader made none.
    cl_SceneItem* Load(const std::string& attributes, const std::string& children)
    {
        // The new item is built before the assignment destroys the old one. The loops that load
        // several items therefore reset m_item at the end of each round, which keeps two from
        // existing at once.
        m_item = cl_SceneItemLoader::Load(&m_rig.World().SceneManager(), &Element(attributes, children));
        if (m_item)
        {
            m_item->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot()});
            m_item->SetActive(true);
        }
        return m_item.get();
    }

    // The order of declaration matters: m_item is destroyed first, while the rig with the scene
    // manager it was loaded into still lives, and m_log outlasts both.
    LogCapture m_log;
    DemoRig m_rig;
    TiXmlDocument m_document;
    std::unique_ptr<cl_SceneItem> m_item;
};

TEST_F(SceneItems, TheReaderTakesExactFlagsAndCutsTheExamineDistance)
{
    // Only the exact text "true" switches a flag on; "TRUE" and "yes" leave it off. The examine
    // distance tells a missing element (-1) from an unreadable one (0), and 2.9 is cut to 2, not
    // rounded to 3.
    const struct
    {
        const char* attributes;
        const char* children;
        unsigned queryFlags;
        int examineDistance;
        bool persistent;
    } cases[] = {
        {R"(assetref="items_statue")", "", 0u, -1, false},
        {R"(assetref="items_statue" pickable="TRUE" persistent="yes")", "", 0u, -1, false},
        {R"(assetref="items_statue" pickable="true" persistent="true")", "", 1u, -1, true},
        {R"(assetref="items_statue")", "<examinedistance>2.9</examinedistance>", 0u, 2, false},
        {R"(assetref="items_statue")", "<examinedistance>far</examinedistance>", 0u, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + c.children);
        ASSERT_NE(Load(c.attributes, c.children), nullptr);
        // Being pickable shows in the query flags of the puppet's main entity: 1 when it is, 0
        // when it is not.
        EXPECT_EQ(m_item->GetPuppet()->GetMainEntity()->getQueryFlags(), c.queryFlags);
        EXPECT_EQ(m_item->GetExamineDistance(), c.examineDistance);
        EXPECT_EQ(m_item->IsPersistent(), c.persistent);
        m_item.reset();
    }
}

TEST_F(SceneItems, BadElementsAndUnknownControlsAreLogged)
{
    // A missing assetref and an empty one are refused with the same message, hence the Clear at
    // the end of each round: the second check must not find the first round's line.
    for (const char* attributes : {R"(name="statue")", R"(assetref="")"})
    {
        EXPECT_EQ(Load(attributes, ""), nullptr);
        EXPECT_TRUE(
            m_log.Contains("Couldn't load sceneitem from xml - item node including 'assetref' expected.",
                           cl_Logger::LEVEL_ERROR));
        m_log.Clear();
    }
    // An unknown control is skipped with an error, but the item still loads and keeps the control
    // that follows it.
    ASSERT_NE(
        Load(R"(assetref="items_statue")", R"(<controls><movectrl name="move"/><specialctrl name="special"/>
        </controls>)"),
        nullptr);
    EXPECT_TRUE(m_log.Contains("A control type was unknown and couldn't be added!", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_item->GetPuppet()->GetControlNames(), (std::vector<std::string>{"special"}));
}

TEST_F(SceneItems, AReloadedControlOfTheSameNameIsNotMadeTwice)
{
    ASSERT_NE(Load(R"(assetref="items_statue")", SPECIAL), nullptr);
    cl_SpecialAnimationControl* special = m_item->GetSpecialControl();
    // A second element is read into the item that already exists. The control keeps its identity,
    // shown by the equal pointer, and its listener, while the rest of the element is still taken
    // over, here the focus target.
    TiXmlDocument again;
    ParseXml(again, R"(<item assetref="items_statue"><controls><specialctrl name="special"/></controls>
        <focustarget bone="head" slave="lamp"/></item>)",
             "reload");
    EXPECT_TRUE(cl_SceneItemLoader::LoadFromXml(*m_item, *again.RootElement(), true));
    EXPECT_EQ(m_item->GetPuppet()->GetControlNames(), (std::vector<std::string>{"special"}));
    EXPECT_EQ(m_item->GetSpecialControl(), special);
    EXPECT_EQ(m_item->GetPuppet()->GetControl("special")->GetListener(), m_item.get());
    EXPECT_EQ(m_item->GetFocusBone(), "head");
    EXPECT_EQ(m_item->GetFocusSlave(), "lamp");
}

TEST_F(SceneItems, AnAnimationReportsItsStartAndEndAndASecondOneAbortsTheFirst)
{
    ASSERT_NE(Load(R"(assetref="items_statue")", SPECIAL), nullptr);
    RecordingInitiator first;
    RecordingInitiator second;
    m_item->StartAnimation(WAVE, &first);
    // Two frames of 0.1 s are enough to start the clip but not to end it, so the next
    // StartAnimation meets a running one.
    m_rig.Frames(2, 0.1f);
    EXPECT_EQ(first.calls, (Calls{"started"}));
    // The abort happens inside this call: the first initiator has its "done 1" before another
    // frame passes.
    m_item->StartAnimation(WAVE, &second);
    EXPECT_EQ(first.calls, (Calls{"started", "done 1"})) << "before the second starts";
    // 60 frames of 0.1 s make 6 s, enough for the wave to run to its end.
    m_rig.Frames(60, 0.1f);
    EXPECT_EQ(second.calls, (Calls{"started", "done 0"})) << "the wave played again from its start";
    EXPECT_TRUE(m_item->GetPuppet()->IsActive()) << "as it was before";
    EXPECT_FALSE(m_item->IsPlaying());
}

// An aborted action leaves the item's animation playing; a sequence read anew (or the game ending) deletes
// the action, and the item must not tell it of the start or end it reaches later.
TEST_F(SceneItems, AnAnimationPlaysOnWithoutTellingItsDeletedAction)
{
    ASSERT_NE(Load(R"(assetref="items_statue")", SPECIAL), nullptr);
    cl_ItemManager items{m_rig.World().Scripts()};
    // The reference is taken before the move, because m_item is null once the manager owns the
    // item.
    cl_SceneItem& item = *m_item;
    items.AddSceneItem(std::move(m_item));
    TiXmlDocument document;
    document.Parse("<action type='PlayItemAnimationAction' item='items_statue' animationname='wave'/>");
    auto action = std::make_unique<cl_PlayAnimationAction>(document.RootElement());
    item.StartAnimation(WAVE, action.get());
    // IsPlaying turns false at once, though the clip goes on. The 60 frames that follow take it
    // past its end, where a kept pointer to the action would be called after its deletion.
    action.reset();
    EXPECT_FALSE(item.IsPlaying()) << "no action waits for it";
    m_rig.Frames(60, 0.1f);
    EXPECT_TRUE(item.GetPuppet()->IsActive()) << "as it was before";
}

TEST_F(SceneItems, AHiddenItemShownForAnAnimationHidesAgainWhenASecondOneReplacedIt)
{
    ASSERT_NE(Load(R"(assetref="items_statue")", SPECIAL), nullptr);
    // Hidden before the first animation. When the second one starts the item is visible, so the
    // state to restore must be the one from before the first; remembering it anew at each start
    // would leave the item shown.
    m_item->SetActive(false);
    RecordingInitiator first;
    RecordingInitiator second;
    m_item->StartAnimation(WAVE, &first);
    m_rig.Frames(2, 0.1f);
    EXPECT_TRUE(m_item->GetPuppet()->IsActive()) << "shown while it plays";
    m_item->StartAnimation(WAVE, &second);
    m_rig.Frames(60, 0.1f);
    EXPECT_EQ(second.calls, (Calls{"started", "done 0"}));
    EXPECT_FALSE(m_item->GetPuppet()->IsActive()) << "hidden, as before the first animation";
}

TEST_F(SceneItems, WhatCannotPlayFailsWithResultTwo)
{
    const struct
    {
        const char* name;
        const char* controls;
        const char* position; // null: where the item stands
        const char* warning;
    } cases[] = {
        {"no special control", "", nullptr, nullptr},
        {"no current character's node", SPECIAL, "avatar",
         "PlayAnimation couldn't find the position 'avatar' to play animation 'skeletal/special/wave' at!"},
        {"a clip the puppet lacks", SPECIAL, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Load(R"(assetref="items_statue")", c.controls), nullptr);
        RecordingInitiator initiator;
        // The clip is chosen by the case's name, so renaming that case means changing this
        // comparison too.
        const std::string animation =
            std::string(c.name) == "a clip the puppet lacks" ? "skeletal/juggle" : WAVE;
        // PlayAnimation takes a named position and fails when the name resolves to no node;
        // StartAnimation plays where the item stands.
        if (c.position)
            m_item->PlayAnimation(animation, c.position, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                                  &initiator);
        else
            m_item->StartAnimation(animation, &initiator);
        // The failure is reported within the call, with no frame run and no "started" before it.
        EXPECT_EQ(initiator.calls, (Calls{"done 2"}));
        if (c.warning)
        {
            EXPECT_TRUE(m_log.Contains(c.warning, cl_Logger::LEVEL_WARNING));
        }
        m_item.reset();
    }
}

TEST_F(SceneItems, DeactivatingAbortsTheAction)
{
    ASSERT_NE(Load(R"(assetref="items_statue")", SPECIAL), nullptr);
    RecordingInitiator initiator;
    m_item->StartAnimation(WAVE, &initiator);
    m_rig.Frames(1, 0.1f);
    // Moving the item during an action brings a warning. Together with the deactivation below it
    // still gives a single "done 1", so the initiator is not told twice.
    m_item->SetLocation(st_ObjectPlacement{m_rig.World().GameRoot(), Ogre::Vector3(5, 0, 0)});
    EXPECT_TRUE(
        m_log.Contains("External call to SetLocation while processing an action!", cl_Logger::LEVEL_WARNING));
    m_item->SetActive(false);
    EXPECT_EQ(initiator.calls, (Calls{"started", "done 1"}));
}
} // namespace
