/*
 * Checks how an inventory reacts to script commands and to direct calls. A table case runs Lua
 * text that sends commands to the receiver named inventory, then compares three results: the item
 * elements under the hero in the game state tree, the lines a recording listener collected, and
 * the warnings and errors in the log. The fixture loads the chapter when it is constructed and a
 * new game in SetUp, which the table tests call again so that each case begins without a hero
 * element and with empty records. The later tests call the inventory directly, for other
 * characters, for icon tags across saving and loading, and for a cleared game state.
 */
#include "gamecomponents/cl_Inventory.h"

#include "common/cl_Logger.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// Writes each notification as one line, e.g. "added items_key current".
class RecordingInventoryListener : public IInventoryListener
{
public:
    virtual ~RecordingInventoryListener() = default;
    void OnItemAdded(const std::string& itemId, bool current) override { Add("added", itemId, current); }
    void OnItemRemoved(const std::string& itemId, bool current) override { Add("removed", itemId, current); }
    void OnItemIconTagChanged(const std::string& itemId) override { lines.push_back("icon " + itemId); }
    void OnInventoryChanged() override { lines.push_back("changed"); }

    // Kept in the order of arrival and left public, because the tests compare the whole list and
    // also clear it between preparation and the step under test.
    std::vector<std::string> lines;

private:
    void Add(const char* what, const std::string& itemId, bool current)
    {
        // The flag becomes the last word: Add("added", "items_key", true) gives "added items_key
        // current", and false gives "added items_key other".
        lines.push_back(std::string(what) + " " + itemId + (current ? " current" : " other"));
    }
};

// The demo's first chapter as a new game, with an inventory whose current character is the hero.
class InventoryTest : public testing::Test
{
protected:
    InventoryTest()
    {
        // The inventory is given only the address of the listener, so the two have to be separated
        // again before the listener is destroyed.
        m_inventory.AddListener(&m_listener);
        m_world.LoadChapter(DemoChapterFolder());
    }
    // Members are destroyed in reverse order after this body has run, the listener first. Removing
    // it here keeps the inventory from holding a pointer to a dead object.
    ~InventoryTest() override { m_inventory.RemoveListener(&m_listener); }
    // Also run again by table tests, for a fresh new game per case.
    void SetUp() override
    {
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // The cases start from a hero who has carried nothing yet; the demo's hero starts with a cloth.
        TiXmlElement* hero = m_inventory.FindCharacterNode("characters_hero");
        // The pointer is used on the next line, so a new game without a hero element has to stop
        // SetUp here.
        ASSERT_NE(hero, nullptr);
        // Removes the whole element, not just its items, and TinyXML deletes it, so hero must not
        // be used afterwards. The tests rely on this: a hero who never received an item reads as
        // "(no element)".
        hero->Parent()->RemoveChild(hero);
        m_inventory.SetCurrentCharacter("characters_hero");
        // Cleared last, so that whatever loading the game and choosing the character reported
        // doesn't count towards the exact lists and log counts a test expects.
        m_listener.lines.clear();
        m_world.log.Clear();
    }

    // The items the character carries, in order, separated by spaces.
    std::string Items(const std::string& characterId) const
    {
        // Two results look alike but differ: "(no element)" means the tree has no element for the
        // character, while an empty string means the element is there and holds no item.
        const TiXmlElement* character = m_inventory.FindCharacterNode(characterId);
        if (!character)
            return "(no element)";
        std::string items;
        // The separator goes before every item but the first, so a key and a lamp give "items_key
        // items_lamp" without a trailing space. Each item needs an itemid attribute, since
        // Attribute returns null for a missing one.
        for (const TiXmlElement* item = character->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item"))
            items += (items.empty() ? "" : " ") + std::string(item->Attribute("itemid"));
        return items;
    }
    // The text returned by the script is dropped; a command is judged by what it leaves in the
    // tree, the listener and the log.
    static void Lua(const std::string& code) { ReturnedText(code); }

    AssetWorld m_world;
    // Must stay declared after m_world, because it is constructed from that object's script member
    // and members are initialized in the order of declaration.
    cl_Inventory m_inventory{m_world.script};
    RecordingInventoryListener m_listener;
};

using Lines = std::vector<std::string>;

TEST_F(InventoryTest, CommandsChangeTheCurrentCharactersItems)
{
    const struct
    {
        const char* name;
        const char* commands;
        const char* heroItems;
        // Compared as a whole list, so an extra, missing or reordered notification fails the case.
        // Adding the key twice, for example, must leave a single "added items_key current".
        Lines told;
    } cases[] = {
        {"an item id",
         "sendcmd('inventory', 'AddItem', 'items_key')",
         "items_key",
         {"added items_key current"}},
        {"an item carried already is not added again",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'AddItem', 'items_key')",
         "items_key",
         {"added items_key current"}},
        {"a character's parameter",
         "sendcmd('inventory', 'AddItem', 'characters_hero', 'key')",
         "items_key",
         {"added items_key current"}},
        {"an item's parameter",
         "sendcmd('inventory', 'AddItem', 'items_door', 'key')",
         "items_key",
         {"added items_key current"}},
        {"a caller that is no asset",
         "sendcmd('inventory', 'AddItem', 'items_none', 'key')",
         "(no element)",
         {}},
        {"a name that is no parameter",
         "sendcmd('inventory', 'AddItem', 'items_door', 'lock')",
         "(no element)",
         {}},
        {"removed by id",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'RemoveItem', 'items_key')",
         "",
         {"added items_key current", "removed items_key current"}},
        {"removed through an item's parameter",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'RemoveItem', 'items_door', "
         "'key')",
         "",
         {"added items_key current", "removed items_key current"}},
        {"a character is no caller for a removal",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'RemoveItem', 'characters_hero', "
         "'key')",
         "items_key",
         {"added items_key current"}},
        {"an item not carried is not removed",
         "sendcmd('inventory', 'RemoveItem', 'items_key')",
         "(no element)",
         {}},
        {"cleared, the element stays",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'AddItem', 'items_lamp') "
         "sendcmd('inventory', 'ClearInventory')",
         "",
         {"added items_key current", "added items_lamp current", "changed"}},
        {"cleared by character id",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'ClearInventory', "
         "'characters_hero')",
         "",
         {"added items_key current", "changed"}},
        {"a character without element is not cleared",
         "sendcmd('inventory', 'ClearInventory')",
         "(no element)",
         {}},
        {"an icon tag of a carried item is told",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'SetItemIconTag', 'items_key', "
         "'glow')",
         "items_key",
         {"added items_key current", "icon items_key"}},
        {"an empty tag on an item without tag is told too",
         "sendcmd('inventory', 'AddItem', 'items_key') sendcmd('inventory', 'SetItemIconTag', 'items_key', "
         "'')",
         "items_key",
         {"added items_key current", "icon items_key"}},
        {"a tag of an item not carried is not told",
         "sendcmd('inventory', 'SetItemIconTag', 'items_key', 'glow')",
         "(no element)",
         {}},
    };
    for (const auto& c : cases)
    {
        // The framework has already run SetUp once for the test; this call replaces the state the
        // previous case changed.
        SetUp();
        Lua(c.commands);
        EXPECT_EQ(Items("characters_hero"), c.heroItems) << c.name;
        EXPECT_EQ(m_listener.lines, c.told) << c.name;
        // These commands must stay silent in the log even where they do nothing, such as removing
        // an item that isn't carried.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u) << c.name;
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u) << c.name;
    }
}

TEST_F(InventoryTest, ExtraArgumentsAreIgnoredOtherKindsReadAsDefaultsAndMissingOnesRefuse)
{
    // Expected when an argument is present but of another kind. The command still runs with a
    // default: for SetItemIconTag with 4 the listener hears "icon items_key", whereas a missing
    // tag refuses the command and nothing is told.
    const char* const notString = "Stored data-type is not a 'string'.";
    const struct
    {
        const char* command; // run while the hero carries the key
        const char* heroItems;
        Lines told;
        const char* warning; // null: none
    } cases[] = {
        {"sendcmd('inventory', 'RemoveItem', 'items_door', 'key', 'x')",
         "",
         {"removed items_key current"},
         nullptr},
        {"sendcmd('inventory', 'ClearInventory', 'characters_hero', 'x')", "", {"changed"}, nullptr},
        {"sendcmd('inventory', 'SetItemIconTag', 'items_key', 'glow', 'x')",
         "items_key",
         {"icon items_key"},
         nullptr},
        {"sendcmd('inventory', 'AddItem', 5)", "items_key", {}, notString},
        {"sendcmd('inventory', 'RemoveItem', 'items_door', true)", "items_key", {}, notString},
        {"sendcmd('inventory', 'ClearInventory', 3)", "items_key", {}, notString},
        {"sendcmd('inventory', 'SetItemIconTag', 'items_key', 4)",
         "items_key",
         {"icon items_key"},
         notString},
        {"sendcmd('inventory', 'AddItem')",
         "items_key",
         {},
         "Receiver 'inventory' refused the command 'AddItem': the argument 'string item id or caller' is "
         "missing."},
        {"sendcmd('inventory', 'SetItemIconTag', 'items_key')",
         "items_key",
         {},
         "Receiver 'inventory' refused the command 'SetItemIconTag': the argument 'string tag' is missing."},
        {"sendcmd('inventory', 'GiveItem', 'items_key')",
         "items_key",
         {},
         "Receiver 'inventory' has no command 'GiveItem'."},
    };
    for (const auto& c : cases)
    {
        SetUp();
        Lua("sendcmd('inventory', 'AddItem', 'items_key')");
        // Drops the "added items_key current" line of the preparation, so told holds only what the
        // command itself caused. The log isn't cleared here, so the preparation must not warn
        // either.
        m_listener.lines.clear();
        Lua(c.command);
        EXPECT_EQ(Items("characters_hero"), c.heroItems) << c.command;
        EXPECT_EQ(m_listener.lines, c.told) << c.command;
        // The count rules out additional warnings, and the search below then checks the text of
        // the one expected.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), c.warning ? 1u : 0u) << c.command;
        if (c.warning)
        {
            EXPECT_TRUE(m_world.log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.command;
        }
    }
}

TEST_F(InventoryTest, AnotherCharactersItemsAreToldAsNotCurrent)
{
    m_inventory.AddItem("items_key", "characters_keeper");
    m_inventory.RemoveItem("items_key", "characters_keeper");
    EXPECT_EQ(m_listener.lines, (Lines{"added items_key other", "removed items_key other"}));
    // Empty rather than "(no element)": the keeper's element outlives its last item.
    EXPECT_EQ(Items("characters_keeper"), "");
}

TEST_F(InventoryTest, IconTagsAreWrittenOnceAndReadBackOnLoad)
{
    m_inventory.SetItemIconTag("items_key", "glow");
    m_inventory.SetItemIconTag("items_lamp", "dim");
    m_world.gameState.NotifySaving();
    // Taken as text, so the later changes to the tree can't alter this first result.
    const std::string saved = PrintedXml(m_world.gameState.GetRoot()->FirstChildElement("inventory"));
    m_inventory.SetItemIconTag("items_lamp", "");
    m_world.gameState.NotifySaving();
    const std::string again = PrintedXml(m_world.gameState.GetRoot()->FirstChildElement("inventory"));
    EXPECT_NE(saved.find("<items_lamp>dim</items_lamp>"), std::string::npos) << saved;
    // Saving twice must not leave two blocks. The first and last match coincide when there is one
    // opening tag, and also when there is none, which the next check rules out.
    EXPECT_EQ(again.find("<icontags"), again.rfind("<icontags")) << again;
    EXPECT_NE(again.find("<items_key>glow</items_key>"), std::string::npos) << again;
    EXPECT_EQ(again.find("items_lamp"), std::string::npos) << again;

    // Changes the tag without saving it, so the tree still says glow. Getting glow back after
    // ReplaceTree shows that the tag was read from the tree again.
    m_inventory.SetItemIconTag("items_key", "changed");
    // A deep copy, so the tree passed in is independent of the one being replaced.
    TiXmlElement tree(*m_world.gameState.GetRoot());
    ASSERT_TRUE(m_world.gameState.ReplaceTree(tree));
    EXPECT_EQ(m_inventory.GetItemIconTag("items_key"), "glow");
    // This is the listener's line for a changed inventory, not the tag text set above.
    EXPECT_EQ(m_listener.lines.back(), "changed");
}

TEST_F(InventoryTest, AnIdThatCannotNameAnElementGetsNoTag)
{
    // Tags are saved as elements named after the item id, and an XML name can't begin with a digit
    // or contain a space.
    m_inventory.SetItemIconTag("1 key", "glow");
    EXPECT_EQ(m_inventory.GetItemIconTag("1 key"), "");
    EXPECT_TRUE(m_world.log.Contains("The item id '1 key' cannot name an icon tag; the tag is not set.",
                                     cl_Logger::LEVEL_ERROR));
}

TEST_F(InventoryTest, WithoutGameStateTheItemsWaitAndTheTagsStay)
{
    m_inventory.SetItemIconTag("items_key", "glow");
    m_world.gameState.Clear();
    m_inventory.AddItem("items_key", "characters_hero");
    EXPECT_FALSE(m_inventory.HasInventoryElement());
    // Covers all three calls above: the tag belongs to an item nobody carries, and neither
    // clearing the state nor the AddItem without a tree is reported.
    EXPECT_TRUE(m_listener.lines.empty());
    EXPECT_EQ(m_inventory.GetItemIconTag("items_key"), "glow");
}
} // namespace
