/*
 * Drives the pool manager's commands as a Lua script would and checks what they return, what they
 * change and what they log. The fixture loads the demo chapter, gives the door and the hero known
 * parameters and empties the log; a test then sends commands as Lua text and looks at the assets,
 * the game state, the waiting events or the log. Several tests walk a table of cases on one shared
 * world, so a change made by one row is still there for the next. The last tests read and replace
 * whole asset definitions, also while a sequence is running.
 */
#include "assets/cl_AssetLogic.h"
#include "assets/cl_AssetPool.h"
#include "assets/cl_CharacterAsset.h"
#include "assets/cl_ItemAsset.h"
#include "assets/cl_PoolManager.h"
#include "assets/cl_TopicAsset.h"
#include "assets/sequences/cl_SeqAction.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/XmlHelpers.h"
#include "common/cl_Logger.h"
#include "support/ArgumentText.h"
#include "support/AssetWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>

namespace
{
// The demo's first chapter as a new game, its door and hero given the parameters the commands name.
class PoolManagerCommands : public testing::Test
{
protected:
    // Runs before each test. The chapter is loaded first, then the new game state, and the
    // parameters are added to the loaded assets last. A game state that fails to load ends the
    // set-up, and the test body is then not run.
    void SetUp() override
    {
        m_world.LoadChapter(DemoChapterFolder());
        ASSERT_TRUE(m_world.LoadGameState(DemoNewGameState()));
        // The door and the hero both have a parameter 'text', with different values:
        // texts_key_on_door and texts_hero. The result of a command therefore shows whose
        // parameters were used to resolve the name.
        GiveParameters("items_door", "<logic><parameter name='key' assetid='items_key'/>"
                                     "<parameter name='text' assetid='texts_key_on_door'/>"
                                     "<parameter name='seq' assetid='sequences_take_key'/></logic>");
        // 'nobody' is a valid parameter whose value names no asset, so tests can tell a failed
        // asset lookup from a failed parameter lookup. 'me' points back at the hero, who serves as
        // the player character too.
        GiveParameters("characters_hero", "<logic><parameter name='key' assetid='items_key'/>"
                                          "<parameter name='text' assetid='texts_hero'/>"
                                          "<parameter name='seq' assetid='sequences_take_key'/>"
                                          "<parameter name='scene' assetid='scenes_elsewhere'/>"
                                          "<parameter name='keeper' assetid='characters_keeper'/>"
                                          "<parameter name='me' assetid='characters_hero'/>"
                                          "<parameter name='tower' assetid='topics_tower'/>"
                                          "<parameter name='nobody' assetid='characters_nobody'/></logic>");
        // Messages logged while loading must not count, because the tests compare exact numbers of
        // warnings and errors.
        m_world.log.Clear();
    }
    // Reads the parameters straight into the logic of a loaded asset, without a chapter file. The
    // XML must have a root element, since it is dereferenced at once, and the asset must have a
    // logic.
    void GiveParameters(const std::string& id, const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        m_world.Logic(id).LoadFromXml(*document.RootElement());
    }
    // What Lua gets back from sendcmd("poolmanager", <arguments>).
    static std::string Send(const std::string& arguments)
    {
        // The arguments are pasted in as Lua source, so strings need their own quotes, while
        // tables and expressions such as 0/0 work too. The answer comes back with its type in
        // front, as in "int 1". "string " is thus an empty string, while "" means that nothing, or
        // nil, was returned.
        return ReturnedText("return sendcmd('poolmanager', " + arguments + ")");
    }
    // The cast to a reference throws std::bad_cast when the asset is of another kind, so a wrong
    // id fails the test at this point instead of giving a null pointer.
    cl_ItemAsset& Item(const std::string& id) { return dynamic_cast<cl_ItemAsset&>(m_world.Asset(id)); }
    cl_CharacterAsset& Hero() { return dynamic_cast<cl_CharacterAsset&>(m_world.Asset("characters_hero")); }
    // Reads an attribute from the game state rather than from the asset object. "(none)" keeps a
    // missing attribute apart from an empty one. The id must have an entry in the game state; this
    // goes for characters as well as items.
    std::string State(const std::string& id, const char* attribute)
    {
        const char* value = m_world.gameState.GetItemState(id)->Attribute(attribute);
        return value ? value : "(none)";
    }
    // Gives the answer as it stands at the moment of the call: an entry made under a condition
    // counts only while the owner is in that state. False therefore does not prove that the list
    // is empty.
    bool Accepts(const std::string& owner, const std::string& item)
    {
        return m_world.Logic(owner).HasInteractionItem(&m_world.Asset(item));
    }

    // The framework makes a new fixture object for each test, so changes to the world carry over
    // between the rows of a table but not between tests.
    AssetWorld m_world;
};

TEST_F(PoolManagerCommands, QueriesAnswerWithTheirResults)
{
    const struct
    {
        const char* name;
        const char* arguments;
        // The whole answer as text, type included. For the topic counts, 0 means that the subject
        // was found but has no matching active topic, while -1 means that the question could not
        // be answered.
        const char* expected;
    } cases[] = {
        {"a parameter resolves to its asset id", "'GetParam', 'items_door', 'key'", "string items_key"},
        {"a name that is no parameter gives the empty id", "'GetParam', 'items_door', 'lock'", "string "},
        {"an asset without logic gives no parameter", "'GetParam', 'items_lamp', 'key'", ""},
        {"the state of a logic", "'AssetInState', 'items_door', 'locked'", "bool true"},
        {"a state the logic is not in", "'AssetInState', 'items_door', 'open'", "bool false"},
        {"an asset without logic is in no state: nil", "'AssetInState', 'items_lamp', 'locked'", ""},
        {"the type of a character", "'GetAssetType', 'characters_hero'", "string character"},
        {"the type of a topic", "'GetAssetType', 'topics_tower'", "string topic"},
        {"a missing asset has no type", "'GetAssetType', 'items_nothing'", ""},
        {"the scene of a character", "'GetCurrentSceneOfCharacter', 'characters_hero'",
         "string scenes_tower"},
        {"an item is no character", "'GetCurrentSceneOfCharacter', 'items_key'", "string none"},
        {"tagged assets become a table of id = id", "'GetTaggedAssets', 'portable'",
         "{string items_key: string items_key}"},
        {"given ids and tagged ones", "'GetTaggedAssets', 'portable', {'x'}",
         "{string items_key: string items_key, string x: string x}"},
        {"no tags and a list of one id", "'GetTaggedAssets', '', {'x'}", "{string x: string x}"},
        {"a given id that is tagged too is there once", "'GetTaggedAssets', 'portable', {a = 'items_key'}",
         "{string items_key: string items_key}"},
        {"the keeper's active top-level topics for the hero",
         "'GetActiveSubTopicCount', 'characters_hero', "
         "'keeper', ''",
         "int 1"},
        {"without a parent argument the top-level topics count too",
         "'GetActiveSubTopicCount', 'characters_hero', 'keeper'", "int 1"},
        {"an inactive sub-topic does not count",
         "'GetActiveSubTopicCount', 'characters_hero', 'keeper', 'tower'", "int 0"},
        {"a subject without logic counts -1", "'GetActiveSubTopicCount', 'items_lamp', 'keeper', ''",
         "int -1"},
        {"the missing asset counts -1", "'GetActiveSubTopicCount', 'items_none', 'keeper', ''", "int -1"},
    };
    // The name of the row is added to a failure, since the line number is the same for the whole
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(Send(c.arguments), c.expected) << c.name;
    // Asking about a missing asset or one without logic is no error: these rows answer with nil,
    // "none" or -1 and leave no warning. This has to be checked before the next query, which does
    // log an error.
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 0u);
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u);

    // The parameter 'nobody' does resolve, to characters_nobody, and the lookup of that character
    // then fails. The count is -1 as for a missing subject, but this time an error is logged.
    EXPECT_EQ(Send("'GetActiveSubTopicCount', 'characters_hero', 'nobody', ''"), "int -1");
    EXPECT_TRUE(
        m_world.log.Contains("character with id 'characters_nobody' not found", cl_Logger::LEVEL_ERROR));
}

TEST_F(PoolManagerCommands, CommandsChangeTheStateOfTheirSubject)
{
    // Parameter names are resolved against the subject: 'text' sent to the hero becomes
    // texts_hero. The mode row is the exception. The door has a parameter 'key' with the value
    // items_key, yet the mode must come out as the plain word 'key'.
    const struct
    {
        const char* name;
        const char* arguments;
        // Called after the command has been sent, so it reads the changed state. The order of rows
        // matters: both rows with the player argument 'me' write to notopic_characters_hero, first
        // sequences_take_key and then texts_hero, so the second value shows that the later command
        // got through.
        std::function<std::string()> observe;
        const char* expected;
    } cases[] = {
        {"the name reference is the resolved text", "'SetCurrentCharacterName', 'characters_hero', 'text'",
         [&] { return State("characters_hero", "nameref"); }, "texts_hero"},
        {"the scene is the resolved scene", "'SetCurrentSceneOfCharacter', 'characters_hero', 'scene'",
         [&] { return Hero().GetCurrentScene(); }, "scenes_elsewhere"},
        {"the flags in decimal", "'SetInteractionFlags', 'items_door', 65536.7",
         [&] { return State("items_door", "interactionflags"); }, "65536"},
        {"the mode is the word itself, no parameter", "'SetInteractionMode', 'items_door', 'key'",
         [&] { return Item("items_door").GetInteractionMode(); }, "key"},
        {"the sequence of a mode", "'SetInteractionSequence', 'items_door', 'look', 'seq'",
         [&] { return Item("items_door").GetInteractionSequence("look"); }, "sequences_take_key"},
        {"the forbidden interaction", "'SetNotAllowedInteractionSequence', 'characters_hero', 'seq'",
         [&] { return Hero().GetForbiddenInteractSequence(); }, "sequences_take_key"},
        {"no topic, two arguments", "'SetNoTopicSequence', 'characters_hero', 'seq'",
         [&] { return Hero().GetInteractionSequence("notopic"); }, "sequences_take_key"},
        {"no topic for a player character", "'SetNoTopicSequence', 'characters_hero', 'seq', 'me'",
         [&] { return Hero().GetInteractionSequence("notopic_characters_hero"); }, "sequences_take_key"},
        {"the player argument is read with an extra fourth too",
         "'SetNoTopicSequence', 'characters_hero', 'text', 'me', 'x'",
         [&] { return Hero().GetInteractionSequence("notopic_characters_hero"); }, "texts_hero"},
        {"used by an item", "'SetUsedByInteractionSequence', 'characters_hero', 'key', 'seq'",
         [&] { return Hero().GetUsedBySequence(&m_world.Asset("items_key")); }, "sequences_take_key"},
        {"the mouse-over text without a held item",
         "'SetCurrentMouseOverText', 'items_door', 'text', 'none', ''",
         [&] { return Item("items_door").GetCurrentMouseOverTextId(nullptr); }, "texts_key_on_door"},
        {"a topic made inactive", "'SetTopicActive', 'topics_tower', false",
         [&]
         {
             return std::string(
                 dynamic_cast<cl_TopicAsset&>(m_world.Asset("topics_tower")).IsActive() ? "on" : "off");
         },
         "off"},
        {"an interaction item", "'AddItemToInteractionList', 'characters_hero', 'key'",
         [&] { return std::to_string(Accepts("characters_hero", "items_key")); }, "1"},
        {"an interaction item under a state the subject is in",
         "'AddItemToInteractionList', 'items_key', "
         "'owner', 'lying'",
         [&] { return std::to_string(Accepts("items_key", "characters_hero")); }, "1"},
    };
    for (const auto& c : cases)
    {
        // Without this, a warning from one row would be counted against the rows after it.
        m_world.log.Clear();
        // These commands return nothing, so their effect can only be seen through observe.
        EXPECT_EQ(Send(c.arguments), "") << c.name;
        EXPECT_EQ(c.observe(), c.expected) << c.name;
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 0u) << c.name;
    }
}

// Three rules are checked here: arguments beyond the expected ones are ignored, an argument of the
// wrong kind is replaced by a default with a warning, and a missing argument stops the command
// altogether.
TEST_F(PoolManagerCommands, ExtraArgumentsAreIgnoredOtherKindsReadAsDefaultsAndMissingOnesRefuse)
{
    // std::to_string turns the flag into "1" or "0", not into "true" or "false".
    const auto topicActive = [&]
    { return std::to_string(dynamic_cast<cl_TopicAsset&>(m_world.Asset("topics_tower")).IsActive()); };
    // Doubles are cut towards zero, so -3.9 gives -3 and not -4. A condition given as the number 3
    // reads as no condition, so the item is added without one and is accepted straight away.
    const struct
    {
        const char* name;
        const char* arguments;
        std::function<std::string()> observe;
        const char* expected; // null: unchanged
        const char* warning;  // null: none
    } cases[] = {
        {"a topic flag with a third argument", "'SetTopicActive', 'topics_tower', false, 'x'", topicActive,
         "0", nullptr},
        {"a double where an int is read truncates", "'SetInteractionFlags', 'items_door', -3.9",
         [&] { return State("items_door", "interactionflags"); }, "-3", nullptr},
        {"flags that are no number read as 0", "'SetInteractionFlags', 'items_door', 'x'",
         [&] { return State("items_door", "interactionflags"); }, "0",
         "Stored data-type is not an 'int' (nor a 'double')."},
        {"a mode that is no string reads as empty", "'SetInteractionMode', 'items_door', 5",
         [&] { return Item("items_door").GetInteractionMode(); }, "", "Stored data-type is not a 'string'."},
        {"a condition that is no string reads as none", "'AddItemToInteractionList', 'items_door', 'key', 3",
         [&] { return std::to_string(Accepts("items_door", "items_key")); }, "1",
         "Stored data-type is not a 'string'."},
        {"a topic flag given as text reads as false", "'SetTopicActive', 'topics_tower', 'true'", topicActive,
         "0", "Stored data-type is not a 'bool'."},
        {"a subject id that is no string names no asset", "'SetCurrentCharacterName', 7, 'text'",
         [&] { return State("characters_hero", "nameref"); }, nullptr, "Stored data-type is not a 'string'."},
        {"a missing item is refused", "'AddItemToInteractionList', 'characters_hero'",
         [&] { return std::to_string(Accepts("characters_hero", "items_key")); }, nullptr,
         "Receiver 'poolmanager' refused the command 'AddItemToInteractionList': the argument 'string item "
         "param' is missing."},
        {"a missing delay is refused", "'SendToAssetDelayed', 'items_door', 'x', ''",
         [&] { return std::to_string(m_world.PendingEvents()); }, nullptr,
         "Receiver 'poolmanager' refused the command 'SendToAssetDelayed': the argument 'number delay' is "
         "missing."},
    };
    for (const auto& c : cases)
    {
        // Taken afresh for each row, because earlier rows have already changed the world. Rows
        // with a null expectation are compared with this value to show that the command did
        // nothing.
        const std::string before = c.observe();
        m_world.log.Clear();
        EXPECT_EQ(Send(c.arguments), "") << c.name;
        EXPECT_EQ(c.observe(), c.expected ? c.expected : before) << c.name;
        // Exactly one warning is wanted where the row names one, so a command that complains twice
        // about the same argument fails as well.
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), c.warning ? 1u : 0u) << c.name;
        if (c.warning)
        {
            EXPECT_TRUE(m_world.log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.name;
        }
    }
    // A command name the receiver does not know returns nothing and leaves one warning; the script
    // itself goes on.
    m_world.log.Clear();
    EXPECT_EQ(Send("'NoSuchCommand', 'items_door'"), "");
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 1u);
}

TEST_F(PoolManagerCommands, CrossreferencedCommandsChangeBothSides)
{
    // The second argument is resolved through the hero's parameters to items_key. One command then
    // makes an entry in both lists: the key in the hero's and the hero in the key's.
    Send("'AddItemToInteractionListCrossreferenced', 'characters_hero', 'key'");
    EXPECT_TRUE(Accepts("characters_hero", "items_key"));
    EXPECT_TRUE(Accepts("items_key", "characters_hero"));

    Send("'SetUsedByInteractionSequenceCrossreferenced', 'characters_hero', 'key', 'seq', 'calm'");
    EXPECT_EQ(Hero().GetUsedBySequence(&m_world.Asset("items_key")), "sequences_take_key");
    // B's sequence is A's parameter too: the key's own parameters are not consulted.
    Send("'SetCurrentMouseOverTextCrossreferenced', 'characters_hero', 'text', 'key', ''");
    EXPECT_EQ(Hero().GetCurrentMouseOverTextId(&m_world.Asset("items_key")), "texts_hero");
    EXPECT_EQ(Item("items_key").GetCurrentMouseOverTextId(&m_world.Asset("characters_hero")), "texts_hero");

    // Undoes the first command on both sides. The check at the end of the test needs this too:
    // with the old entry still there, the hero would go on accepting the key.
    Send("'RemoveItemFromInteractionListCrossreferenced', 'characters_hero', 'key'");
    EXPECT_FALSE(Accepts("characters_hero", "items_key"));
    EXPECT_FALSE(Accepts("items_key", "characters_hero"));

    // A partner that names nothing changes neither side.
    Send("'AddItemToInteractionListCrossreferenced', 'characters_hero', 'nobody'");
    EXPECT_FALSE(Accepts("characters_hero", "items_key"));
}

TEST_F(PoolManagerCommands, RemovingWithTwoArgumentsTakesTheEntryWithoutCondition)
{
    // Two entries for the same item, one under a state the hero is not in and one without
    // condition. Only the second makes the hero accept the key at this point.
    Send("'AddItemToInteractionList', 'characters_hero', 'key', 'nowhere'");
    Send("'AddItemToInteractionList', 'characters_hero', 'key'");
    ASSERT_TRUE(Accepts("characters_hero", "items_key"));
    // Takes the entry without condition. The one under 'nowhere' does not count while the hero is
    // not in that state, so the key is no longer accepted.
    Send("'RemoveItemFromInteractionList', 'characters_hero', 'key'");
    EXPECT_FALSE(Accepts("characters_hero", "items_key"));
    // An extra fourth argument is ignored: the condition is read, and only that entry goes.
    Send("'AddItemToInteractionList', 'characters_hero', 'key'");
    // If the extra argument made the command fall back to its short form, the entry without
    // condition would go instead and the key would be refused.
    Send("'RemoveItemFromInteractionList', 'characters_hero', 'key', 'nowhere', 'x'");
    EXPECT_TRUE(Accepts("characters_hero", "items_key"));

    // The entry without condition is still in the list, so the list holds more than the new one.
    // Clearing names neither item nor condition and must leave nothing that accepts the key.
    Send("'AddItemToInteractionList', 'characters_hero', 'key', 'calm'");
    EXPECT_TRUE(Accepts("characters_hero", "items_key"));
    Send("'ClearInteractionList', 'characters_hero'");
    EXPECT_FALSE(Accepts("characters_hero", "items_key"));
}

TEST_F(PoolManagerCommands, DelayedEventsWaitOrGoAtOnce)
{
    // The same event is sent twice with a delay of 3, and the first is still waiting after the
    // frame of 1.0 in between. The second sending must not add another, so one event is pending.
    Send("'SendToAssetDelayedOnce', 'items_door', 'knock', '', 3");
    m_world.Frames(1, 1.0f);
    Send("'SendToAssetDelayedOnce', 'items_door', 'knock', '', 3");
    EXPECT_EQ(m_world.PendingEvents(), 1u);
    // The plain form does not look for an equal event that is already waiting: 'knock' is now
    // pending twice.
    Send("'SendToAssetDelayed', 'items_door', 'knock', '', 2.5");
    EXPECT_EQ(m_world.PendingEvents(), 2u);

    // A delay that is no number reads as 0: sent at once, with a warning.
    m_world.log.Clear();
    // An event sent at once never joins the waiting ones, so the number stays at 2.
    Send("'SendToAssetDelayed', 'items_door', 'knock', '', 'soon'");
    EXPECT_EQ(m_world.PendingEvents(), 2u);
    EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_WARNING), 1u);
}

TEST_F(PoolManagerCommands, ADelayThatIsNoNumberRefusesTheSendAndNamesTheDelay)
{
    // Lua evaluates these to NaN, plus infinity and minus infinity. They are of the kind number,
    // so the default of 0 used for a text such as 'soon' does not apply, and the command has to
    // refuse the value itself.
    for (const char* delay : {"0/0", "1/0", "-1/0"})
    {
        SCOPED_TRACE(delay);
        m_world.log.Clear();
        Send(std::string("'SendToAssetDelayed', 'items_door', 'knock', '', ") + delay);
        Send(std::string("'SendToAssetDelayedOnce', 'items_door', 'knock', '', ") + delay);
        EXPECT_EQ(m_world.PendingEvents(), 0u);
        // Counting lines of every level shows that each of the two sends leaves one message and
        // nothing besides it; the next check shows that both are warnings that name the delay.
        EXPECT_EQ(m_world.log.Lines().size(), 2u);
        EXPECT_EQ(m_world.log.CountContaining("the argument 'number delay' is ", cl_Logger::LEVEL_WARNING),
                  2u);
    }
}

TEST_F(PoolManagerCommands, AssetsAreReadFromTheirFileAndUpdated)
{
    // The answer starts with "string ", so the element is searched for within the text instead of
    // being compared from its start.
    const std::string text = Send("'GetAsset', 'items_key'");
    EXPECT_NE(text.find("<asset id=\"items_key\""), std::string::npos) << text;
    EXPECT_EQ(text.find("hash"), std::string::npos) << text;
    // The asset's pool brings its element up to date first, as a sequence's pool does with what it keeps.
    cl_Asset& sequence = m_world.Asset("sequences_take_key");
    // The expected text is asked from the sequence's own pool; "string " is the type that Send
    // puts in front.
    EXPECT_EQ(Send("'GetAsset', 'sequences_take_key'"),
              "string " + sequence.GetPool()->GetAssetText(&sequence));

    EXPECT_EQ(Send("'GetAsset', 'items_none'"), "");
    EXPECT_TRUE(m_world.log.Contains("Asset 'items_none' not found.", cl_Logger::LEVEL_ERROR));
    // Both commands log the same message for an unknown id. Without clearing the log, the message
    // from GetAsset would satisfy the check on SetAsset.
    m_world.log.Clear();
    Send("'SetAsset', 'items_none', '<asset/>'");
    EXPECT_TRUE(m_world.log.Contains("Asset 'items_none' not found.", cl_Logger::LEVEL_ERROR));
}

TEST_F(PoolManagerCommands, ANewDefinitionThatIsNoAssetIsReportedAndChangesNothing)
{
    // The full text of the asset serves as the reference. The first definition below carries a
    // name of its own, so a definition taken over in part would show up as a difference.
    const std::string before = Send("'GetAsset', 'items_key'");
    // Three ways to fail: an element that is never closed, an empty text, and well-formed XML with
    // the wrong root. The first two reasons are TinyXML's own error texts; the third comes from
    // the check for the element 'asset'.
    const struct
    {
        const char* definition;
        const char* why;
    } cases[] = {
        {"<asset id=\"items_key\" name=\"texts_x\"><logic/>", "Error reading Element value."},
        {"", "Error document empty."},
        {"<item/>", "it has no element 'asset'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.definition);
        m_world.log.Clear();
        // The definition is put between single quotes in Lua, so it may contain double quotes but
        // no single ones.
        Send(std::string("'SetAsset', 'items_key', '") + c.definition + "'");
        EXPECT_EQ(m_world.log.Count(cl_Logger::LEVEL_ERROR), 1u);
        EXPECT_TRUE(
            m_world.log.Contains(std::string("SetAsset: the new definition of asset 'items_key' is not "
                                             "read (") +
                                     c.why + "); the asset stays as it was.",
                                 cl_Logger::LEVEL_ERROR));
        EXPECT_EQ(Send("'GetAsset', 'items_key'"), before);
    }
}

// A sequence under way keeps the actions it runs, also when its own script sends it a new definition;
// once it has ended, a new definition is taken.
TEST_F(PoolManagerCommands, ARunningSequenceKeepsItsDefinitionUntilItEnds)
{
    // Used twice: inside the action's own script, and later sent from outside. The new definition
    // has no id; the argument 'sequences_self' alone says which asset it is for.
    const char* const redefine = R"(sendcmd('poolmanager', 'SetAsset', 'sequences_self',
      "<asset><action id='b' type='TarqScriptAction'>ran = 'b'</action></asset>"))";
    TiXmlElement sequenceElement("asset");
    sequenceElement.SetAttribute("id", "sequences_self");
    TiXmlElement* action = AppendChild(sequenceElement, "action");
    action->SetAttribute("id", "a");
    action->SetAttribute("type", "TarqScriptAction");
    // Building the element by hand lets the script hold '<' and quotes without escaping. The
    // parent element takes ownership of the text node.
    action->LinkEndChild(new TiXmlText(std::string("ran = 'a' ") + redefine));
    cl_SequencePool& pool = *m_world.poolManager.GetSequencePool();
    ASSERT_TRUE(pool.AddAsset(pool.CreateAsset(&sequenceElement)));
    auto& sequence = dynamic_cast<cl_SequenceAsset&>(m_world.Asset("sequences_self"));

    // The single update runs the one action, whose script sets 'ran' and then tries to replace the
    // sequence it belongs to. The sequence is still under way at that moment, so the attempt is
    // refused with an error, and the sequence then ends normally.
    sequence.Start();
    sequence.Update(0.1f);
    EXPECT_TRUE(sequence.IsStopped());
    EXPECT_EQ(ReturnedText("return ran"), "string a");
    // An assertion that stops the test, because front() on an empty list would be undefined.
    ASSERT_EQ(sequence.GetActions().size(), 1u);
    EXPECT_EQ(sequence.GetActions().front()->GetId(), "a");
    EXPECT_TRUE(m_world.log.Contains(
        "Sequence 'sequences_self' is under way; its new definition is not taken.", cl_Logger::LEVEL_ERROR));

    // The same command as before, but the sequence has now stopped, so action 'a' is replaced by
    // 'b'. The list still has one entry: the new definition does not add to the old one.
    m_world.script.ExecuteString(redefine);
    ASSERT_EQ(sequence.GetActions().size(), 1u);
    EXPECT_EQ(sequence.GetActions().front()->GetId(), "b");
}
} // namespace
