/*
 * Checks how a cl_ItemAsset answers from the game state it is bound to: whether it can be clicked,
 * which text the pointer shows and which sequence an interaction plays. The fixture builds a box
 * from an XML text for its item state and another for the items its logic accepts, so most tests
 * are tables of XML and expected result. Getters are checked by value and by whether they log an
 * error, setters by printing the item's element. The tests at the end run the same calls on the
 * demo chapter in its new-game state, to check its data along with the code.
 */
#include "assets/cl_ItemAsset.h"

#include "assets/cl_AssetLogic.h"
#include "assets/cl_ItemPool.h"
#include "assets/cl_SceneAsset.h"
#include "assets/cl_ScenePool.h"
#include "assets/cl_TextPool.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/cl_Logger.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The box's chart stays in "closed"; conditions naming "closed" hold, those naming "open" do not.
const char* const BOX_CHART = "<scxml initialstate='closed'>"
                              "<state id='closed'><transition event='open' target='open'/></state>"
                              "<state id='open'/></scxml>";

// Only the part of the message that the tests search for, so other text around it does not matter.
const char* const MOUSE_OVER_ERROR =
    "Current MouseOver-Text couldn't be retrieved for item-asset 'items_box'";

// The item "items_box", bound to a game state whose `item` element is the given text and whose logic
// element holds the given interaction items; "items_key" is the item held on the pointer.
class ItemAssetTest : public testing::Test
{
protected:
    ItemAssetTest() { m_key.SetId("items_key"); }

    // Replaces the game state and then the box, so a returned reference is good only until the
    // next call. An empty second argument gives a logic element that accepts no item. Passing
    // false for withLogic leaves the item without a logic, although the game state still has an
    // element for one.
    cl_ItemAsset& Box(const std::string& itemXml, const std::string& interactionItems = "",
                      bool withLogic = true)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(m_world.LoadGameState("<gamestate><items>" + itemXml +
                                          "</items><logics><logic idref='items_box'>" + interactionItems +
                                          "</logic></logics></gamestate>"));
        m_box = std::make_unique<cl_ItemAsset>();
        m_box->SetId("items_box");
        if (withLogic)
            m_box->SetLogic(std::make_unique<cl_AssetLogic>(
                StateChartTemplate::LoadFromText(BOX_CHART, "box"), "items_box"));
        // The logic is attached before this point, so that binding and restoring take place with
        // the logic already part of the item.
        m_box->BindState(&m_world.gameState);
        m_box->RestoreState();
        // Drops what the setup logged. Tests that count errors or expect none then see only their
        // own calls.
        m_world.log.Clear();
        return *m_box;
    }
    // Reads the element from the game state and not from the item, so it shows what a setter
    // really wrote into the tree.
    std::string BoxState() { return PrintedXml(m_world.gameState.GetItemState("items_box")); }

    // Declared before the box, which is bound to its game state, so the box is destroyed first.
    AssetWorld m_world;
    std::unique_ptr<cl_ItemAsset> m_box;
    // Never bound to a game state. It stands for the held item and only needs its id.
    cl_ItemAsset m_key;
};

// An item can be clicked if neither bit 16 nor bit 17 of its flags is set and its mode is not
// "none". In numbers, 65536 is bit 16, 131072 is bit 17 and 196608 is both, while 65535 sets all
// the bits below them and blocks nothing. A missing mode reads as empty text, which is not "none"
// and so allows the click.
TEST_F(ItemAssetTest, InteractionFollowsTheFlagsBeforeTheMode)
{
    const struct
    {
        const char* name;
        const char* attributes;
        bool allows;
    } cases[] = {
        {"a mode allows", "interactionmode='take'", true},
        {"mode none", "interactionmode='none'", false},
        {"no mode reads as empty, not none", "", true},
        {"an empty mode", "interactionmode=''", true},
        {"bit 16 blocks", "interactionmode='take' interactionflags='65536'", false},
        {"bit 17 blocks", "interactionmode='take' interactionflags='131072'", false},
        {"both bits", "interactionmode='take' interactionflags='196608'", false},
        {"other bits are for the sequence player", "interactionmode='take' interactionflags='65535'", true},
        {"flags that are no number read as 0", "interactionmode='take' interactionflags='lots'", true},
        {"bit 16 with mode none", "interactionmode='none' interactionflags='65536'", false},
    };
    for (const auto& c : cases)
    {
        const cl_ItemAsset& box = Box(std::string("<item idref='items_box' ") + c.attributes + "/>");
        EXPECT_EQ(box.AllowsInteraction(), c.allows) << c.name;
    }
}

// Bit 17 is decisive and gives no text, held item or not. Without a held item the answer is
// mouseoverref. With one, the logic must accept it in its present state; then an entry whose
// condition holds and which has a text wins, and failing that the last entry without a condition.
// For "texts_any" followed by a holding "closed" entry, the result is "texts_closed" despite the
// order.
TEST_F(ItemAssetTest, MouseOverTextFollowsTheFlagsTheHeldItemAndTheConditions)
{
    const std::string accepted = "<interactionitem item='items_key'/>";
    const struct
    {
        const char* name;
        std::string item;
        // Children of the logic element, naming the items it accepts. An entry with a condition
        // counts only while that condition holds.
        std::string interactionItems;
        bool held;
        const char* textId;
        // Tells two kinds of empty result apart. A hidden text or an item the logic does not
        // accept is normal and silent, but a text that should be there and is missing is an error.
        bool logsError;
    } cases[] = {
        {"no held item: mouseoverref", "<item idref='items_box' mouseoverref='texts_box'/>", "", false,
         "texts_box", false},
        {"bit 17 hides the text",
         "<item idref='items_box' mouseoverref='texts_box' interactionflags='131072'/>", "", false, "",
         false},
        {"bit 16 keeps the text",
         "<item idref='items_box' mouseoverref='texts_box' interactionflags='65536'/>", "", false,
         "texts_box", false},
        {"no mouseoverref is corrupt state", "<item idref='items_box'/>", "", false, "", true},
        {"an empty mouseoverref too", "<item idref='items_box' mouseoverref=''/>", "", false, "", true},
        {"bit 17 with a held item",
         "<item idref='items_box' interactionflags='131072'><interactmouseover itemref='items_key' "
         "textref='texts_key_on_box'/></item>",
         accepted, true, "", false},
        {"held item the logic does not accept",
         "<item idref='items_box'><interactmouseover itemref='items_key' textref='texts_key_on_box'/></item>",
         "<interactionitem item='items_stone'/>", true, "", false},
        {"held item accepted only in another state",
         "<item idref='items_box'><interactmouseover itemref='items_key' textref='texts_key_on_box'/></item>",
         "<interactionitem item='items_key' condition='open'/>", true, "", false},
        {"a false condition, then one without",
         "<item idref='items_box'><interactmouseover itemref='items_key' condition='open' "
         "textref='texts_open'/>"
         "<interactmouseover itemref='items_key' textref='texts_any'/></item>",
         accepted, true, "texts_any", false},
        {"a true condition wins over an earlier one without",
         "<item idref='items_box'><interactmouseover itemref='items_key' textref='texts_any'/>"
         "<interactmouseover itemref='items_key' condition='closed' textref='texts_closed'/></item>",
         accepted, true, "texts_closed", false},
        {"a true condition without textref is passed over",
         "<item idref='items_box'><interactmouseover itemref='items_key' condition='closed'/>"
         "<interactmouseover itemref='items_key' textref='texts_any'/></item>",
         accepted, true, "texts_any", false},
        {"an empty condition is evaluated and fails",
         "<item idref='items_box'><interactmouseover itemref='items_key' condition='' "
         "textref='texts_x'/></item>",
         accepted, true, "", true},
        {"the last entry without condition counts",
         "<item idref='items_box'><interactmouseover itemref='items_key' textref='texts_first'/>"
         "<interactmouseover itemref='items_key' textref='texts_last'/></item>",
         accepted, true, "texts_last", false},
        {"entries for other items do not count",
         "<item idref='items_box'><interactmouseover itemref='items_stone' textref='texts_stone'/></item>",
         accepted, true, "", true},
        {"an entry without condition and without textref",
         "<item idref='items_box'><interactmouseover itemref='items_key'/></item>", accepted, true, "", true},
    };
    for (const auto& c : cases)
    {
        // A new box for each case, so an error already logged for one case cannot keep the next
        // case from logging its own.
        const cl_ItemAsset& box = Box(c.item, c.interactionItems);
        EXPECT_EQ(box.GetCurrentMouseOverTextId(c.held ? &m_key : nullptr), c.textId) << c.name;
        EXPECT_EQ(m_world.log.Contains(MOUSE_OVER_ERROR, cl_Logger::LEVEL_ERROR), c.logsError) << c.name;
    }
}

// Without a logic nothing can accept the held item, so the result is empty and silent even though
// an entry without condition is there. The missing logic is not treated as corrupt state.
TEST_F(ItemAssetTest, AnItemWithoutLogicShowsNoTextForAHeldItem)
{
    const cl_ItemAsset& box =
        Box("<item idref='items_box'><interactmouseover itemref='items_key' textref='texts_any'/></item>", "",
            false);
    EXPECT_EQ(box.GetCurrentMouseOverTextId(&m_key), "");
    EXPECT_TRUE(m_world.log.Lines().empty());
}

// An empty text becomes "none" in two places: in mouseoverref, and in an existing entry without a
// condition. A newly made entry and an entry with a condition keep the empty text. An existing
// entry is found by its item and condition together, so a new condition adds an entry and leaves
// the others alone.
TEST_F(ItemAssetTest, SettingTheMouseOverTextWritesNoneOnlyWhereNoConditionApplies)
{
    const std::string conditional =
        "<interactmouseover itemref='items_key' condition='open' textref='texts_open'/>";
    const std::string plain = "<interactmouseover itemref='items_key' textref='texts_any'/>";
    const struct
    {
        const char* name;
        std::string children;
        const char* textId;
        const char* heldItemId;
        // Empty means the entry without a condition. A new entry made for it gets no condition
        // attribute at all, because an empty attribute would be evaluated and fail when the text
        // is read.
        const char* condition;
        std::string expected;
    } cases[] = {
        {"no held item, empty text", "", "", "", "", "<item idref=\"items_box\" mouseoverref=\"none\" />"},
        {"no held item, a text", "", "texts_box", "", "",
         "<item idref=\"items_box\" mouseoverref=\"texts_box\" />"},
        {"a new entry keeps the empty text", "", "", "items_key", "",
         "<item idref=\"items_box\"><interactmouseover itemref=\"items_key\" textref=\"\" /></item>"},
        {"the entry without condition gets none", conditional + plain, "", "items_key", "",
         "<item idref=\"items_box\"><interactmouseover itemref=\"items_key\" condition=\"open\" "
         "textref=\"texts_open\" /><interactmouseover itemref=\"items_key\" textref=\"none\" /></item>"},
        {"a conditional entry keeps the empty text", plain + conditional, "", "items_key", "open",
         "<item idref=\"items_box\"><interactmouseover itemref=\"items_key\" textref=\"texts_any\" />"
         "<interactmouseover itemref=\"items_key\" condition=\"open\" textref=\"\" /></item>"},
        {"a new condition is appended", plain, "texts_closed", "items_key", "closed",
         "<item idref=\"items_box\"><interactmouseover itemref=\"items_key\" textref=\"texts_any\" />"
         "<interactmouseover itemref=\"items_key\" condition=\"closed\" textref=\"texts_closed\" /></item>"},
    };
    for (const auto& c : cases)
    {
        cl_ItemAsset& box = Box("<item idref='items_box'>" + c.children + "</item>");
        // With an empty held item id the text goes into mouseoverref and no "interactmouseover"
        // entry is touched.
        box.SetCurrentMouseOverText(c.textId, c.heldItemId, c.condition);
        EXPECT_EQ(BoxState(), c.expected) << c.name;
    }
}

// The text is asked for every frame the pointer rests on the item: its lack is logged once for each held
// item and state of the logic, and again after the item is bound anew.
TEST_F(ItemAssetTest, AMissingMouseOverTextIsLoggedOncePerHeldItemAndState)
{
    // The logic takes the key in every state, since its entry has no condition, but the item has
    // neither a mouseoverref nor an entry for the key. Both questions therefore miss their text.
    cl_ItemAsset& box = Box("<item idref='items_box'/>", "<interactionitem item='items_key'/>");
    cl_ItemAsset stone;
    stone.SetId("items_stone");
    // Ten calls in a row, like ten frames with the pointer at rest. The counts below rise by at
    // most one for each group, never by ten.
    const auto frames = [&](const cl_ItemAsset* held)
    {
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_EQ(box.GetCurrentMouseOverTextId(held), "");
    };
    const auto logged = [&] { return m_world.log.Count(cl_Logger::LEVEL_ERROR); };

    frames(nullptr);
    EXPECT_EQ(logged(), 1u) << "no held item";
    frames(&m_key);
    EXPECT_EQ(logged(), 2u) << "the key held";
    frames(&stone);
    EXPECT_EQ(logged(), 2u) << "an item the logic does not take has no text to miss";
    // The lack without a held item was logged before the key and the stone were asked about. It
    // must still be remembered, so keeping only the latest held item would not be enough.
    frames(nullptr);
    EXPECT_EQ(logged(), 2u) << "back to no held item in the same state";

    // In the new state both lacks count as unseen, so the two groups of frames below raise the
    // count from 2 to 4.
    m_box->GetLogic()->SendEvent("open", nullptr);
    ASSERT_TRUE(m_box->GetLogic()->IsInState("open"));
    frames(nullptr);
    frames(&m_key);
    EXPECT_EQ(logged(), 4u) << "a changed state misses its texts anew";

    // Binding forgets what has been logged, even though the game state is the same one and the
    // logic has not changed. The count goes from 4 to 5.
    box.BindState(&m_world.gameState);
    frames(nullptr);
    EXPECT_EQ(logged(), 5u) << "bound anew, as after a load";
    EXPECT_TRUE(m_world.log.Contains(MOUSE_OVER_ERROR, cl_Logger::LEVEL_ERROR));
}

// If a mode occurs twice, the first entry counts for reading and writing alike, and the second
// stays as it is. Writing a mode that has no entry appends one. A mode without entry reads as
// "none" and not as empty text.
TEST_F(ItemAssetTest, InteractionSequencesByMode)
{
    cl_ItemAsset& box = Box("<item idref='items_box'><interaction mode='take' sequenceref='sequences_take'/>"
                            "<interaction mode='take' sequenceref='sequences_second'/></item>");
    EXPECT_EQ(box.GetInteractionSequence("take"), "sequences_take");
    EXPECT_EQ(box.GetInteractionSequence("examine"), "none") << "a mode without entry";

    box.SetInteractionSequence("take", "sequences_new");
    box.SetInteractionSequence("examine", "sequences_look");
    EXPECT_EQ(BoxState(),
              "<item idref=\"items_box\"><interaction mode=\"take\" sequenceref=\"sequences_new\" />"
              "<interaction mode=\"take\" sequenceref=\"sequences_second\" />"
              "<interaction mode=\"examine\" sequenceref=\"sequences_look\" /></item>");
}

// Conditions rank above order here too: one that holds is taken, and otherwise the last entry
// without a condition. An empty condition counts as none and its entry is used, whereas the
// mouse-over text treats an empty condition as one that fails. Without a logic no condition can
// hold.
TEST_F(ItemAssetTest, UsedBySequenceTakesAHoldingConditionAtOnceElseTheLastUnconditional)
{
    const struct
    {
        const char* name;
        std::string interactions;
        bool withLogic;
        // The expected sequence, empty if no entry applies. The reader by mode answers "none" in
        // that case instead.
        const char* sequence;
    } cases[] = {
        {"no entry", "", true, ""},
        {"an entry without condition", "<interaction mode='used_by' item='items_key' sequenceref='s_a'/>",
         true, "s_a"},
        {"an empty condition counts as none",
         "<interaction mode='used_by' item='items_key' condition='' sequenceref='s_a'/>", true, "s_a"},
        {"a false condition, then none",
         "<interaction mode='used_by' item='items_key' condition='open' sequenceref='s_open'/>"
         "<interaction mode='used_by' item='items_key' sequenceref='s_any'/>",
         true, "s_any"},
        {"a true condition after one without",
         "<interaction mode='used_by' item='items_key' sequenceref='s_any'/>"
         "<interaction mode='used_by' item='items_key' condition='closed' sequenceref='s_closed'/>",
         true, "s_closed"},
        {"the later unconditional entry",
         "<interaction mode='used_by' item='items_key' sequenceref='s_first'/>"
         "<interaction mode='used_by' item='items_key' sequenceref='s_last'/>",
         true, "s_last"},
        {"other modes, no mode, other items",
         "<interaction mode='take' item='items_key' sequenceref='s_take'/>"
         "<interaction item='items_key' sequenceref='s_nomode'/>"
         "<interaction mode='used_by' item='items_stone' sequenceref='s_stone'/>",
         true, ""},
        {"no logic: conditions fail",
         "<interaction mode='used_by' item='items_key' condition='closed' sequenceref='s_closed'/>", false,
         ""},
    };
    for (const auto& c : cases)
    {
        const cl_ItemAsset& box =
            Box("<item idref='items_box'>" + c.interactions + "</item>", "", c.withLogic);
        EXPECT_EQ(box.GetUsedBySequence(&m_key), c.sequence) << c.name;
    }
    // Uses the box left over from the last case. Without a held item there is nothing to look for,
    // so the result is empty.
    EXPECT_EQ(m_box->GetUsedBySequence(nullptr), "");
}

// An entry is found by item and condition together. A new entry gets its condition attribute even
// if it is empty, which does no harm because the reader takes an empty condition as none.
TEST_F(ItemAssetTest, SettingAUsedBySequenceMatchesItemAndConditionAndAlwaysWritesTheCondition)
{
    cl_ItemAsset& box =
        Box("<item idref='items_box'><interaction mode='used_by' item='items_key' sequenceref='s_a'/>"
            "</item>");
    box.SetUsedByInteractionSequence("items_key", "s_b", ""); // an absent condition counts as empty
    // Same item but another condition, so this adds a second entry instead of overwriting "s_b".
    box.SetUsedByInteractionSequence("items_key", "s_c", "closed");
    box.SetUsedByInteractionSequence("items_stone", "s_d", "");
    EXPECT_EQ(
        BoxState(),
        "<item idref=\"items_box\"><interaction mode=\"used_by\" item=\"items_key\" sequenceref=\"s_b\" />"
        "<interaction mode=\"used_by\" item=\"items_key\" condition=\"closed\" sequenceref=\"s_c\" />"
        "<interaction mode=\"used_by\" item=\"items_stone\" condition=\"\" sequenceref=\"s_d\" /></item>");
    // Both entries for the key could apply, but "closed" holds and so wins over the one without a
    // condition.
    EXPECT_EQ(box.GetUsedBySequence(&m_key), "s_c");
}

// Before binding there is no element to read or write. The setters must drop their values without
// failing, and the getters give the same answers as for missing data: empty text, or "none" for a
// sequence by mode.
TEST_F(ItemAssetTest, AnUnboundItemReadsNothingAndWritesNothing)
{
    cl_ItemAsset item;
    item.SetId("items_loose");
    item.SetInteractionMode("take");
    item.SetInteractionSequence("take", "s_take");
    item.SetCurrentMouseOverText("texts_x", "", "");
    EXPECT_EQ(item.GetInteractionMode(), "");
    EXPECT_EQ(item.GetInteractionSequence("take"), "none");
    EXPECT_EQ(item.GetUsedBySequence(&m_key), "");
}

TEST_F(ItemAssetTest, BindingCreatesAMissingItemStateAndUnbindingLetsGo)
{
    ASSERT_TRUE(m_world.LoadGameState("<gamestate/>"));
    cl_ItemAsset item;
    item.SetId("items_new");
    // The game state has no entry for this item, so binding makes one with the default mode and
    // visualisation. That it had to is logged as an error, because the id begins with "items".
    item.BindState(&m_world.gameState);
    EXPECT_TRUE(m_world.log.Contains("No State found for item 'items_new'", cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(item.GetInteractionMode(), "none");
    EXPECT_EQ(item.GetVisualisation(), "default");
    item.SetCurrentScene("scenes_tower");
    item.SetNameRef("texts_new");
    item.SetInteractionFlags(65536);
    // The element is read from the game state, so the setters must have written straight into it.
    // The new attributes follow the defaults in the order in which they were set.
    EXPECT_EQ(PrintedXml(m_world.gameState.GetItemState("items_new")),
              "<item idref=\"items_new\" interactionmode=\"none\" visualisation=\"default\" "
              "currentscene=\"scenes_tower\""
              " nameref=\"texts_new\" interactionflags=\"65536\" />");

    // After unbinding, the scene just written can no longer be read through the item. It keeps no
    // copy of its own.
    item.BindState(nullptr);
    EXPECT_EQ(item.GetCurrentScene(), "");
}

// The pool must cope with a null argument, since an item takes nothing from it. The item reports
// "item" as both its type and its thing type, and still does not count as a thing.
TEST(ItemPool, MakesItemsAndReadsNoTypeData)
{
    cl_ItemPool pool;
    EXPECT_EQ(pool.GetName(), "items");
    const std::unique_ptr<cl_Asset> asset = pool.CreateAsset(nullptr);
    ASSERT_NE(dynamic_cast<cl_ItemAsset*>(asset.get()), nullptr);
    EXPECT_EQ(asset->GetType(), "item");
    EXPECT_EQ(asset->GetThingType(), "item");
    EXPECT_FALSE(asset->IsThing());
}

// The demo's door takes the key only while it is locked.
TEST(ItemAssetDemo, TheDoorShowsAndUsesTheKeyWhileLocked)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    // The cast to a reference throws if the asset is of another class, so no null check is needed.
    auto& door = dynamic_cast<cl_ItemAsset&>(world.Asset("items_door"));
    const cl_Asset& key = world.Asset("items_key");

    EXPECT_TRUE(door.AllowsInteraction());
    EXPECT_EQ(door.GetCurrentMouseOverTextId(nullptr), "texts_door");
    EXPECT_EQ(door.GetCurrentMouseOverTextId(&key), "texts_key_on_door");
    EXPECT_EQ(door.GetUsedBySequence(&key), "sequences_unlock_door");
    EXPECT_FALSE(dynamic_cast<cl_ItemAsset&>(world.Asset("items_lamp")).AllowsInteraction());

    cl_Argument keyId;
    keyId.SetString("items_key");
    // The event carries the id of the used item. It takes the door from locked to "closed", and
    // with that its logic stops accepting the key.
    world.Logic("items_door").SendEvent("character.UseItem", &keyId);
    ASSERT_TRUE(world.Logic("items_door").IsInState("closed"));
    // This is the silent kind of empty text, for an item the logic does not accept. That is why
    // the error count at the end can still be zero.
    EXPECT_EQ(door.GetCurrentMouseOverTextId(&key), "") << "the door no longer takes the key";
    EXPECT_EQ(door.GetUsedBySequence(&key), "");
    EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// The cloth held over the demo's key names what it does, on the bench and in the pocket.
TEST(ItemAssetDemo, TheKeyShowsATextForTheClothLyingAndCarried)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    const auto& key = dynamic_cast<const cl_ItemAsset&>(world.Asset("items_key"));
    const cl_Asset& cloth = world.Asset("items_cloth");

    // The order matters: the key starts out lying, and the second round sends "take" to bring the
    // same key to "carried".
    for (const char* state : {"lying", "carried"})
    {
        if (std::string(state) == "carried")
            world.Logic("items_key").SendEvent("take", nullptr);
        ASSERT_TRUE(world.Logic("items_key").IsInState(state));
        const std::string text = key.GetCurrentMouseOverTextId(&cloth);
        EXPECT_NE(text, "") << state;
        // An id that is not empty could still name no text, so it is looked up in the pool as
        // well.
        EXPECT_NE(world.poolManager.GetTextPool()->FindAsset(text), nullptr) << state << ": " << text;
    }
    EXPECT_EQ(world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
}

// A click on an object of the demo's scenes whose mode is "use" plays its own sequence: without one the
// sequence player makes an empty one and warns of it, as the open door did after the cutscene.
TEST(ItemAssetDemo, EveryObjectToUseInTheScenesHasItsSequence)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    ASSERT_TRUE(world.LoadGameState(DemoNewGameState()));
    std::vector<cl_Asset*> scenes;
    world.poolManager.GetScenePool()->GetAllAssets(scenes);
    // Without any scene the loops below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(scenes.empty());
    for (const cl_Asset* asset : scenes)
    {
        std::vector<const TiXmlElement*> objects;
        dynamic_cast<const cl_SceneAsset&>(*asset).GetSceneObjects(objects);
        for (const TiXmlElement* object : objects)
        {
            // A std::string must not be built from a null pointer, so a missing attribute is
            // turned into empty text first.
            const std::string id = object->Attribute("itemref") ? object->Attribute("itemref") : "";
            const auto* item =
                dynamic_cast<const cl_ItemAsset*>(world.poolManager.GetItemPool()->FindAsset(id));
            ASSERT_NE(item, nullptr) << asset->GetId() << ": " << id;
            // Judged by the modes of the new game, since no event is sent. An item that gets the
            // mode "use" only later in the game is not covered here.
            if (item->GetInteractionMode() != "use")
                continue;
            // A missing entry comes back as "none" and not as empty text, so only the lookup in
            // the pool can tell whether there is a sequence to play.
            const std::string sequence = item->GetInteractionSequence("use");
            EXPECT_NE(world.poolManager.GetSequencePool()->FindAsset(sequence), nullptr)
                << asset->GetId() << ": " << id << " uses '" << sequence << "'";
        }
    }
}
} // namespace
