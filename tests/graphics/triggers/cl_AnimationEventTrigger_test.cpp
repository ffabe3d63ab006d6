#include "graphics/triggers/cl_AnimationEventTrigger.h"

#include "common/XmlParse.h"
#include "common/cl_Argument.h"
#include "graphics/characters/cl_Character.h"
#include "graphics/controls/cl_ControlledPuppet.h"
#include "graphics/scene/cl_SceneObject.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{
// The items manager builds on the world's OGRE scene manager and knows the patch item "items_torch", whose
// animation "flare" fires "lit"; triggers are read from text, their activate script appending "A" to the
// Lua global "log".
class AnimationEventTriggers : public testing::Test
{
protected:
    AnimationEventTriggers()
    {
        world.items.Init(&world.SceneManager());
        TiXmlDocument definition;
        ParseXml(definition, R"(<patchitem assetref="items_torch"><animations>
            <animation name="flare" patch="torch_flare"><event time="0.5">lit</event></animation>
            </animations></patchitem>)",
                 "torch");
        world.items.ParseElement(definition.RootElement(), "CHAPTERDATA", false);
    }
    // A trigger of those children after its first frame.
    static std::unique_ptr<cl_AnimationEventTrigger> Listening(const std::string& children)
    {
        TiXmlDocument document;
        ParseXml(document,
                 "<trigger type=\"animationevent\" name=\"t\">" + children +
                     "<script event=\"activate\">log = (log or '') .. 'A'</script></trigger>",
                 "trigger");
        auto trigger = std::make_unique<cl_AnimationEventTrigger>();
        trigger->LoadFromXml(document.RootElement());
        trigger->Update(0.1f);
        return trigger;
    }
    // What the script wrote since the last call.
    std::string Log()
    {
        cl_Argument log;
        world.assets.script.GetGlobal("log", log);
        world.assets.script.ExecuteString("log = ''");
        return log.GetType() == cl_Argument::TYPE_STRING ? log.GetString() : std::string();
    }

    SceneWorld world;
};

TEST_F(AnimationEventTriggers, AnItemRemovedByAScriptLeavesTheTriggerThatListenedToItSound)
{
    const struct
    {
        const char* name;
        const char* id;
        const char* children;
        std::function<void()> build;
    } cases[] = {
        {"scene item", "items_door", "<sceneobject>items_door</sceneobject><event>creak</event>",
         [this] { world.AddItem("items_door"); }},
        {"patch item", "items_torch", "<patchitem>items_torch</patchitem><event>flare#lit</event>",
         [this] { world.items.LoadItem("items_torch"); }},
        {"scene item, an animation it lacks", "items_door",
         "<sceneobject>items_door</sceneobject><event>open#creak</event>",
         [this] { world.AddItem("items_door"); }},
        {"patch item, an animation it lacks", "items_torch",
         "<patchitem>items_torch</patchitem><event>dim#lit</event>",
         [this] { world.items.LoadItem("items_torch"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.build();
        std::unique_ptr<cl_AnimationEventTrigger> trigger = Listening(c.children);
        ASSERT_TRUE(world.items.RemoveItem(c.id));
        trigger->Update(0.1f);
        // Taken down with the scene: it must not reach into the item that is gone.
        trigger.reset();
    }
}

TEST_F(AnimationEventTriggers, AnItemBuiltAnewAfterItsRemovalIsHeard)
{
    world.AddItem("items_door");
    std::unique_ptr<cl_AnimationEventTrigger> trigger =
        Listening("<sceneobject>items_door</sceneobject><event>creak</event>");
    world.items.GetItemObject("items_door")->GetPuppet()->DispatchAnimationEvent("creak");
    EXPECT_EQ(Log(), "A");
    world.items.RemoveItem("items_door");
    trigger->Update(0.1f);
    world.AddItem("items_door");
    trigger->Update(0.1f);
    world.items.GetItemObject("items_door")->GetPuppet()->DispatchAnimationEvent("creak");
    EXPECT_EQ(Log(), "A");
}

TEST_F(AnimationEventTriggers, APuppetBuiltAnewAtTheSameAddressWithinOneFrameIsHeard)
{
    // A body lent to a character from storage of its own: the puppet built anew takes the place of the one
    // destroyed, as a freed and rebuilt object may.
    std::optional<cl_ControlledPuppet> body(std::in_place, world.SceneManager());
    world.characters.AddCharacter(std::make_unique<cl_Character>(world.SceneManager(), &*body, "keeper"));
    std::unique_ptr<cl_AnimationEventTrigger> trigger =
        Listening("<sceneobject>keeper</sceneobject><event>creak</event>");
    body.emplace(world.SceneManager());
    trigger->Update(0.1f);
    body->DispatchAnimationEvent("creak");
    EXPECT_EQ(Log(), "A");
    // The character lets go of the body before the body goes.
    world.characters.UnloadCharacter("keeper");
}
} // namespace
