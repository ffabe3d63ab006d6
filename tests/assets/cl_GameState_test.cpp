/*
 * Checks how a cl_GameState reads, creates, replaces and announces the XML tree that holds the
 * state of a game. The basic fixture parses a text, hands its root to ReplaceTree and then
 * compares return values, log lines or the printed tree. A second fixture adds three listeners
 * that write into one shared list, so the order of notifications across listeners can be compared
 * as a whole. Resolving a hint to its text needs a loaded demo chapter and therefore runs in an
 * AssetWorld, while the destructor is tested with a listener that fails when it is told anything.
 */
#include "assets/IGameStateListener.h"
#include "assets/cl_GameState.h"
#include "support/AssetWorld.h"
#include "support/LogCapture.h"
#include "support/PrintedXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Turns XML text into the tree of the state under test and prints that tree back. Expected trees
// are compared as printed text, so the order of attributes and children counts as well as their
// values.
class GameStateTest : public testing::Test
{
protected:
    // Goes through ReplaceTree, so listeners see each call as a load. The parsed document dies at
    // the end of this method, which works because ReplaceTree keeps a copy of the element. A
    // failed ASSERT leaves only this method: the calling test runs on with whatever tree the state
    // had before.
    void Load(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        // A text without any element has no root, and this must be known before the root is
        // dereferenced on the next line.
        ASSERT_NE(document.RootElement(), nullptr) << xml;
        ASSERT_TRUE(m_state.ReplaceTree(*document.RootElement()));
    }
    std::string Tree() { return PrintedXml(m_state.GetRoot()); }

    // Declared ahead of the state, so it is built first and destroyed last, and is there for the
    // whole life of the state.
    LogCapture m_log;
    cl_GameState m_state;
};

using Accessor = std::function<TiXmlElement*(cl_GameState&)>;

// Without a tree there is nothing to hang a new element on: the accessors give null, the setters
// drop their value, and none of this counts as an error worth logging. The readers fall back to
// empty text, except the backdrop, which falls back to "default".
TEST_F(GameStateTest, WithoutTreeReadersAreEmptyAndNothingIsCreated)
{
    const Accessor accessors[] = {
        [](cl_GameState& s) { return s.GetItemState("items_a"); },
        [](cl_GameState& s) { return s.GetTopicState("topics_a"); },
        [](cl_GameState& s) { return s.GetSceneState("scenes_a"); },
        [](cl_GameState& s) { return s.GetLogicState("items_a"); },
        [](cl_GameState& s) { return s.GetInventoryState(); },
        [](cl_GameState& s) { return s.GetQuestLogState(); },
        [](cl_GameState& s) { return s.GetPartyState(); },
        [](cl_GameState& s) { return s.GetDataBindingState(); },
    };
    for (const Accessor& accessor : accessors)
        EXPECT_EQ(accessor(m_state), nullptr);

    // Each setter runs against the missing tree. The null root checked afterwards shows that none
    // of them builds a tree of its own to hold the value.
    m_state.SetCurrentSceneId("scenes_a");
    m_state.SetCurrentBackdrop("night");
    m_state.SetCurrentCharacterId("characters_hero");
    m_state.SetCurrentChapter("chapter1");
    m_state.SetCurrentHint("characters_hero", "texts_hint");
    EXPECT_EQ(m_state.GetRoot(), nullptr);
    EXPECT_EQ(m_state.GetCurrentSceneId(), "");
    EXPECT_EQ(m_state.GetCurrentBackdrop(), "default");
    EXPECT_EQ(m_state.GetCurrentCharacterId(), "");
    EXPECT_EQ(m_state.GetCurrentChapter(), "");
    EXPECT_TRUE(m_log.Lines().empty());
}

// An accessor that misses its element creates it, together with the list around it where there is
// one. Only item states get default attributes; topic and logic states start with nothing but
// their idref.
TEST_F(GameStateTest, AccessorsCreateMissingElementsOnce)
{
    struct Case
    {
        const char* name;
        Accessor accessor;
        const char* created; // the new element as written
        const char* parent;  // its parent below the root, or "" for the root itself
    } cases[] = {
        {"item", [](cl_GameState& s) { return s.GetItemState("items_zylinder"); },
         "<item idref=\"items_zylinder\" interactionmode=\"none\" visualisation=\"default\" />", "items"},
        {"topic", [](cl_GameState& s) { return s.GetTopicState("topics_a"); }, "<topic idref=\"topics_a\" />",
         "topics"},
        {"logic", [](cl_GameState& s) { return s.GetLogicState("items_key"); },
         "<logic idref=\"items_key\" />", "logics"},
        {"inventory", [](cl_GameState& s) { return s.GetInventoryState(); }, "<inventory />", ""},
        {"questlog", [](cl_GameState& s) { return s.GetQuestLogState(); }, "<questlog />", ""},
        {"party", [](cl_GameState& s) { return s.GetPartyState(); }, "<party />", ""},
        {"databinding", [](cl_GameState& s) { return s.GetDataBindingState(); }, "<databinding />", ""},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh tree, so no element made by an earlier case can be found.
        // The bare word "party" becomes a text node whose value equals an element name; the party
        // case passes only if the lookup considers elements and passes over such text.
        Load("<gamestate><currentscene sceneid=\"scenes_a\"/>party</gamestate>");
        TiXmlElement* element = c.accessor(m_state);
        ASSERT_NE(element, nullptr) << c.name;
        EXPECT_EQ(PrintedXml(element), c.created) << c.name;
        const TiXmlNode* parent = element->Parent();
        // A listed state hangs two levels below the root, so one step up is taken here before the
        // comparison. For "inventory" and the other single elements the parent is already the
        // root.
        if (*c.parent)
        {
            EXPECT_EQ(parent->ValueStr(), c.parent) << c.name;
            parent = parent->Parent();
        }
        EXPECT_EQ(parent, m_state.GetRoot()) << c.name;
        // Comparing pointers, not printed text, proves that the second call finds the same element
        // and does not make an equal twin.
        EXPECT_EQ(c.accessor(m_state), element) << c.name << ": a second call creates another";
    }
}

TEST_F(GameStateTest, StatesAreFoundByExactIdrefInTheFirstList)
{
    // Holds two traps: the id "items_a" occurs twice in one list, and there are two "items" lists.
    // The first match in the first list is the one that counts, so "n" reads as 1.
    Load("<gamestate>"
         "<items><item idref=\"items_a\" n=\"1\"/><item idref=\"items_a\" n=\"2\"/><item "
         "idref=\"Items_b\"/></items>"
         "<items><item idref=\"items_c\"/></items>"
         "<scenes><scene idref=\"scenes_a\"/></scenes>"
         "</gamestate>");
    EXPECT_STREQ(m_state.GetItemState("items_a")->Attribute("n"), "1");

    // "Items_b" differs from "items_b" only in case and is no match, so a new element is created
    // in the first list.
    TiXmlElement* b = m_state.GetItemState("items_b");
    EXPECT_EQ(b->Parent(), m_state.GetRoot()->FirstChildElement("items")) << "case-sensitive";
    // The second list does hold "items_c", yet it is not looked at: a new state appears in the
    // first list, beside the one for "items_b".
    EXPECT_EQ(m_state.GetItemState("items_c")->Parent(), b->Parent()) << "only the first list is searched";

    EXPECT_EQ(PrintedXml(m_state.GetSceneState("scenes_a")), "<scene idref=\"scenes_a\" />");
    // Printed before the failing lookup, so that an element created anywhere in the tree would
    // show up as a difference.
    const std::string before = Tree();
    EXPECT_EQ(m_state.GetSceneState("scenes_b"), nullptr);
    EXPECT_EQ(Tree(), before) << "a scene state is never created";
}

// Guards against lookups that remember elements. Whatever is kept between calls must notice
// elements added from outside, elements created by the state itself, a replaced tree and a cleared
// one; otherwise a call could miss a state or return a deleted element.
TEST_F(GameStateTest, LookupsFollowTheTreeAsItChanges)
{
    Load("<gamestate><logics><logic idref=\"items_a\" n=\"old\"/></logics></gamestate>");
    ASSERT_NE(m_state.GetLogicState("items_a"), nullptr);

    // Appended from outside, after the lookups began.
    auto* added = new TiXmlElement("logic");
    added->SetAttribute("idref", "items_b");
    // LinkEndChild hands the element over to the tree, which deletes it later, so the test must
    // not delete it.
    m_state.GetRoot()->FirstChildElement("logics")->LinkEndChild(added);
    EXPECT_EQ(m_state.GetLogicState("items_b"), added);

    TiXmlElement* created = m_state.GetLogicState("items_c");
    EXPECT_EQ(m_state.GetLogicState("items_c"), created) << "a created state is found, not made again";

    // A new tree with the same ids: its elements, not the deleted ones.
    Load("<gamestate><logics><logic idref=\"items_a\" n=\"new\"/></logics></gamestate>");
    // The id is the same in both trees, so only the attribute tells the new element from the
    // deleted one.
    EXPECT_STREQ(m_state.GetLogicState("items_a")->Attribute("n"), "new");
    EXPECT_EQ(m_state.GetLogicState("items_b")->Attribute("n"), nullptr) << "created in the new tree";

    m_state.Clear();
    EXPECT_EQ(m_state.GetLogicState("items_a"), nullptr);
    Load("<gamestate/>");
    // The empty tree lacks even the "logics" list. Two steps up from the created state must lead
    // to the new root, which shows that the list was made again as well.
    EXPECT_EQ(m_state.GetLogicState("items_a")->Parent()->Parent(), m_state.GetRoot());
}

// A missing item state is an error only if the id begins with "items", compared with case: "items"
// itself logs, while "item" and "Items_a" are created silently. A missing topic logs for whatever
// id it has, and a missing logic state does not log. The id with "%s%n" must appear unchanged, so
// it may not be used as a format string.
TEST_F(GameStateTest, CreatingItemAndTopicStatesIsLoggedByTheirRules)
{
    struct Case
    {
        const char* name;
        Accessor accessor;
        const char* line; // the error logged when the state is created, or null
    } cases[] = {
        {"item id beginning with items", [](cl_GameState& s) { return s.GetItemState("items_zylinder"); },
         "No State found for item 'items_zylinder'. Creating an empty one. -> source\\assets\\cl_GameState("},
        {"character id as item", [](cl_GameState& s) { return s.GetItemState("characters_hero"); }, nullptr},
        {"prefix is case-sensitive", [](cl_GameState& s) { return s.GetItemState("Items_a"); }, nullptr},
        {"id shorter than the prefix", [](cl_GameState& s) { return s.GetItemState("item"); }, nullptr},
        {"id exactly the prefix", [](cl_GameState& s) { return s.GetItemState("items"); },
         "No State found for item 'items'. Creating an empty one."},
        {"id with a format sign", [](cl_GameState& s) { return s.GetItemState("items_%s%n"); },
         "No State found for item 'items_%s%n'. Creating an empty one."},
        {"any topic", [](cl_GameState& s) { return s.GetTopicState("x"); },
         "No State found for topic 'x'. Creating an empty one. -> source\\assets\\cl_GameState("},
        {"logic", [](cl_GameState& s) { return s.GetLogicState("items_key"); }, nullptr},
    };
    for (const Case& c : cases)
    {
        Load("<gamestate/>");
        // Drops whatever the load may have logged, so that the count below covers the accessor
        // call alone.
        m_log.Clear();
        c.accessor(m_state);
        if (!c.line)
        {
            EXPECT_TRUE(m_log.Lines().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(m_log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(m_log.Lines()[0].level, cl_Logger::LEVEL_ERROR) << c.name;
        // rfind with position 0 can match only at the start, so this is a "begins with" test. Some
        // expected texts end at the opening parenthesis after the source path, and what follows
        // there is left open.
        EXPECT_EQ(m_log.Lines()[0].text.rfind(c.line, 0), 0u) << c.name << ": " << m_log.Lines()[0].text;
        // Only topic and item cases get this far, because the logic case expects no line and has
        // already continued. The case name is therefore enough to choose the function expected in
        // the message.
        const std::string function = c.name == std::string("any topic") ? "<cl_GameState::GetTopicState>"
                                                                        : "<cl_GameState::GetItemState>";
        EXPECT_NE(m_log.Lines()[0].text.find(function), std::string::npos) << c.name;

        m_log.Clear();
        c.accessor(m_state);
        EXPECT_TRUE(m_log.Lines().empty()) << c.name << ": the second call finds the state";
    }
}

// Each value lives in an element of its own below the root, made by the first write, except that
// scene and backdrop share "currentscene". Writing the chapter twice must replace the text and not
// append to it.
TEST_F(GameStateTest, CurrentValuesAreWrittenAndReadBack)
{
    Load("<gamestate/>");
    m_state.SetCurrentSceneId("scenes_a");
    EXPECT_EQ(m_state.GetCurrentBackdrop(), "default") << "no backdrop attribute yet";
    m_state.SetCurrentBackdrop("night");
    m_state.SetCurrentCharacterId("characters_hero");
    m_state.SetCurrentChapter("chapter1");
    m_state.SetCurrentChapter("chapter2");
    EXPECT_EQ(Tree(), "<gamestate><currentscene sceneid=\"scenes_a\" backdrop=\"night\" />"
                      "<currentcharacter characterid=\"characters_hero\" />"
                      "<currentchapter>chapter2</currentchapter></gamestate>");
    EXPECT_EQ(m_state.GetCurrentSceneId(), "scenes_a");
    EXPECT_EQ(m_state.GetCurrentBackdrop(), "night");
    EXPECT_EQ(m_state.GetCurrentCharacterId(), "characters_hero");
    EXPECT_EQ(m_state.GetCurrentChapter(), "chapter2");

    // A missing attribute reads as "default", as seen above, but one that is present and empty is
    // returned as it is.
    Load("<gamestate><currentscene backdrop=\"\"/></gamestate>");
    EXPECT_EQ(m_state.GetCurrentBackdrop(), "") << "an empty backdrop is not missing";
}

// Reading takes the first text among the children of "currentchapter" and passes over comments and
// elements. Writing replaces that same text in place, or appends one if there is none, and keeps
// the other children: "<x/>" becomes "<x />chapter9".
TEST_F(GameStateTest, TheChapterIsTheFirstTextOfItsElement)
{
    struct Case
    {
        const char* tree;
        const char* read;
        const char* afterSet; // the element after SetCurrentChapter("chapter9")
    } cases[] = {
        {"<gamestate><currentchapter>chapter1</currentchapter></gamestate>", "chapter1",
         "<currentchapter>chapter9</currentchapter>"},
        {"<gamestate><currentchapter/></gamestate>", "", "<currentchapter>chapter9</currentchapter>"},
        {"<gamestate><currentchapter><!--old-->chapter2</currentchapter></gamestate>", "chapter2",
         "<currentchapter><!--old-->chapter9</currentchapter>"},
        {"<gamestate><currentchapter><x/></currentchapter></gamestate>", "",
         "<currentchapter><x />chapter9</currentchapter>"},
    };
    for (const Case& c : cases)
    {
        Load(c.tree);
        EXPECT_EQ(m_state.GetCurrentChapter(), c.read) << c.tree;
        m_state.SetCurrentChapter("chapter9");
        EXPECT_EQ(PrintedXml(m_state.GetRoot()->FirstChildElement("currentchapter")), c.afterSet) << c.tree;
        EXPECT_EQ(m_state.GetCurrentChapter(), "chapter9") << c.tree;
    }
}

// Unlike the chapter, a hint replaces everything inside the character's element: the old text, the
// "a" element and the text after it all give way to one text. Entries of other characters stay,
// and a new character's entry is appended at the end.
TEST_F(GameStateTest, SettingAHintLeavesOneTextNode)
{
    Load("<gamestate><currenthint><characters_hero>texts_old<a/>more</characters_hero>"
         "<characters_other>texts_other</characters_other></currenthint></gamestate>");
    m_state.SetCurrentHint("characters_hero", "texts_one");
    m_state.SetCurrentHint("characters_hero", "texts_two");
    m_state.SetCurrentHint("characters_new", "texts_new");
    m_state.SetCurrentHint("characters_new", "texts_newer");
    EXPECT_EQ(PrintedXml(m_state.GetRoot()->FirstChildElement("currenthint")),
              "<currenthint><characters_hero>texts_two</characters_hero>"
              "<characters_other>texts_other</characters_other>"
              "<characters_new>texts_newer</characters_new></currenthint>");

    Load("<gamestate/>");
    // The ampersand is stored as plain text and escaped only when printed. Escaping it before
    // storing would show up here as a doubled escape.
    m_state.SetCurrentHint("characters_hero", "texts_a&b");
    EXPECT_EQ(Tree(), "<gamestate><currenthint><characters_hero>texts_a&amp;b</characters_hero>"
                      "</currenthint></gamestate>");
}

// The character id becomes the name of an element, so an id that cannot be one would give a tree
// that does not parse again once written. Such an id is refused with one error.
TEST_F(GameStateTest, AHintForAnIdThatIsNoElementNameIsRefused)
{
    const char* const ids[] = {"",   "1abc", "-a",  "a b",  "a<b",
                               "a>", "a/b",  "a&b", "a\"b", "\xE2\x80\x8B\x01"};
    for (const char* id : ids)
    {
        Load("<gamestate/>");
        m_log.Clear();
        m_state.SetCurrentHint(id, "texts_hint");
        // Not even an empty "currenthint" may be left behind, so the id has to be checked before
        // anything is created.
        EXPECT_EQ(Tree(), "<gamestate />") << id;
        ASSERT_EQ(m_log.Lines().size(), 1u) << id;
        EXPECT_EQ(m_log.Lines()[0].level, cl_Logger::LEVEL_ERROR) << id;
        EXPECT_EQ(m_log.Lines()[0].text.rfind(
                      "The character id '" + std::string(id) + "' cannot name an element", 0),
                  0u)
            << m_log.Lines()[0].text;
    }
}

// Follows the chain from the controlled character's id to the element of that name in
// "currenthint", and from the text id in it to the text itself. A break at any link gives an empty
// result: no character, no entry, an empty entry or an id that no text has.
TEST(GameStateHint, IsTheTextOfTheControlledCharactersHint)
{
    AssetWorld world;
    world.LoadChapter(DemoChapterFolder());
    const std::string hero = "<currentcharacter characterid='characters_hero'/>";
    const struct
    {
        const char* name;
        std::string tree; // inside "gamestate"
        const char* hint;
    } cases[] = {
        {"no hint", hero, ""},
        {"a hint for another character",
         hero + "<currenthint><characters_keeper>texts_tower_hint</characters_keeper></currenthint>", ""},
        {"no controlled character",
         "<currenthint><characters_hero>texts_tower_hint</characters_hero></currenthint>", ""},
        {"an unknown text id",
         hero + "<currenthint><characters_hero>texts_nothing</characters_hero></currenthint>", ""},
        {"an empty hint", hero + "<currenthint><characters_hero/></currenthint>", ""},
        {"a found text",
         hero + "<currenthint><characters_keeper>texts_key</characters_keeper>"
                "<characters_hero>texts_tower_hint</characters_hero></currenthint>",
         "Irgendwo im Turm liegt ein Schl\xC3\xBCssel."},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(world.LoadGameState("<gamestate>" + c.tree + "</gamestate>")) << c.name;
        EXPECT_EQ(world.gameState.GetCurrentHint(), c.hint) << c.name;
    }
}

// Records every notification as "<name>:<operation>".
struct Recorder
{
    std::vector<std::string> lines;
    // Runs at the end of each Loading notification if it is set. The name is passed by value, so
    // the callback can still read it after destroying the listener that supplied it.
    std::function<void(std::string name)> onLoading;
};

// Registers itself on construction and removes itself on destruction, so destroying a recorder is
// how a test removes a listener, even in the middle of a notification. The state and the shared
// Recorder must both outlive it.
class GameStateRecorder : public IGameStateListener
{
public:
    GameStateRecorder(cl_GameState& state, std::string name, Recorder& recorder)
        : m_state(state), m_name(std::move(name)), m_recorder(recorder)
    {
        m_state.AddListener(this);
    }
    ~GameStateRecorder() override { m_state.RemoveListener(this); }

    void NotifyGameStateCleared() override { Note("Cleared"); }
    void NotifyChapterChanged() override { Note("ChapterChanged"); }
    void NotifyGameStateLoading() override
    {
        // Recorded before the callback runs, so a listener that destroys itself has still left its
        // "Loading" line.
        Note("Loading");
        // May destroy this listener: nothing of it is used afterwards.
        Recorder& recorder = m_recorder;
        if (recorder.onLoading)
            recorder.onLoading(m_name);
    }
    void NotifyGameStateLoaded(cl_GameState* gameState) override
    {
        EXPECT_EQ(gameState, &m_state);
        Note("Loaded");
    }
    void NotifyGameStateSaving(cl_GameState*) override { Note("Saving"); }

private:
    void Note(const char* operation) { m_recorder.lines.push_back(m_name + ":" + operation); }

    cl_GameState& m_state;
    std::string m_name;
    Recorder& m_recorder;
};

// Adds the listeners "a", "b" and "c", registered in that order. They are destroyed before the
// state they are registered with, since the state is a member of the base class.
class GameStateListenerTest : public GameStateTest
{
protected:
    // Also called directly by a test that needs fresh listeners. It appends, so the old ones have
    // to be cleared first or every notification would be recorded twice.
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            m_listeners.push_back(std::make_unique<GameStateRecorder>(m_state, name, m_recorder));
    }

    // Declared before the listeners, which hold a reference to it, so that it is destroyed after
    // them.
    Recorder m_recorder;
    std::vector<std::unique_ptr<GameStateRecorder>> m_listeners;
};

using Lines = std::vector<std::string>;

// The notifications come in two full passes, not as a Loading and Loaded pair for each listener. A
// listener can thus drop its pointers into the old tree before any other one starts to read the
// new tree.
TEST_F(GameStateListenerTest, ALoadTellsEveryListenerLoadingBeforeAnyLoaded)
{
    Load("<gamestate/>");
    EXPECT_EQ(m_recorder.lines,
              (Lines{"a:Loading", "b:Loading", "c:Loading", "a:Loaded", "b:Loaded", "c:Loaded"}));
}

TEST_F(GameStateListenerTest, TheOldTreeLivesUntilEveryListenerIsLoaded)
{
    Load("<gamestate><items><item idref=\"items_old\"/></items></gamestate>");
    const TiXmlElement* held = m_state.GetItemState("items_old");
    // A copy of the text, because the element it comes from is no longer guaranteed to exist when
    // the load returns.
    std::string seenWhileLoading;
    m_recorder.onLoading = [&](const std::string&)
    {
        // While listeners are told of the loading, GetRoot already gives the new tree but the old
        // elements can still be read. A listener may therefore still follow a pointer it has kept
        // from before.
        seenWhileLoading = held->Attribute("idref");
        EXPECT_EQ(m_state.GetRoot()->FirstChildElement("items"), nullptr) << "the new tree is in place";
    };
    Load("<gamestate/>");
    EXPECT_EQ(seenWhileLoading, "items_old");
}

TEST_F(GameStateListenerTest, ReplacingKeepsACopyAndRefusesOtherElements)
{
    TiXmlDocument document;
    document.Parse("<gamestate><currentchapter>chapter1</currentchapter></gamestate>");
    ASSERT_TRUE(m_state.ReplaceTree(*document.RootElement()));
    // Emptying the source after the call shows that the copy is a deep one.
    document.RootElement()->Clear();
    EXPECT_EQ(m_state.GetCurrentChapter(), "chapter1");

    m_recorder.lines.clear();
    const TiXmlElement save("savegame");
    // The element's name decides. A refusal must come before anything changes: the old tree stays,
    // and no listener hears of a load that does not take place.
    EXPECT_FALSE(m_state.ReplaceTree(save));
    EXPECT_EQ(m_state.GetCurrentChapter(), "chapter1");
    EXPECT_TRUE(m_recorder.lines.empty());
    EXPECT_TRUE(m_log.Contains("The element 'savegame' is no game state", cl_Logger::LEVEL_ERROR));
}

TEST_F(GameStateListenerTest, AdoptingMakesTheSavesOwnElementTheTree)
{
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse("<savegame><gamestate><currentchapter>chapter2</currentchapter></gamestate></savegame>");
    // Taken before the document is moved away. Moving the pointer does not move the document on
    // the heap, so the reference stays good for as long as the state keeps the document.
    TiXmlElement& gamestate = *document->RootElement()->FirstChildElement("gamestate");
    ASSERT_TRUE(m_state.AdoptTree(std::move(document), gamestate));
    // The same address, not merely equal content: unlike ReplaceTree, adopting makes no copy, and
    // so the state must keep the whole save document alive.
    EXPECT_EQ(m_state.GetRoot(), &gamestate);
    EXPECT_EQ(m_state.GetCurrentChapter(), "chapter2");
    EXPECT_EQ(m_recorder.lines,
              (Lines{"a:Loading", "b:Loading", "c:Loading", "a:Loaded", "b:Loaded", "c:Loaded"}));

    m_recorder.lines.clear();
    auto other = std::make_unique<TiXmlDocument>();
    other->Parse("<savegame/>");
    TiXmlElement& savegame = *other->RootElement();
    // The document is handed over even though its element is refused, so the test does not touch
    // "savegame" again.
    EXPECT_FALSE(m_state.AdoptTree(std::move(other), savegame));
    EXPECT_EQ(m_state.GetCurrentChapter(), "chapter2");
    EXPECT_TRUE(m_recorder.lines.empty());
    EXPECT_TRUE(m_log.Contains("The element 'savegame' is no game state", cl_Logger::LEVEL_ERROR));
}

TEST_F(GameStateListenerTest, ClearDeletesTheTreeThenTellsEveryListener)
{
    Load("<gamestate/>");
    m_recorder.lines.clear();
    m_recorder.onLoading = nullptr;
    m_state.Clear();
    EXPECT_EQ(m_state.GetRoot(), nullptr);
    EXPECT_EQ(m_recorder.lines, (Lines{"a:Cleared", "b:Cleared", "c:Cleared"}));
}

// Loading runs while listeners vanish from the list. Those behind a removed one must not be
// skipped, and the removed one must get nothing more. When "a" destroys "b", for example, "b"
// hears neither Loading nor Loaded while "c" hears both, which makes four lines instead of six.
TEST_F(GameStateListenerTest, AListenerRemovedDuringNotificationIsNotToldAgain)
{
    struct Case
    {
        const char* name;
        const char* remover;
        // Index into m_listeners, where 0 is "a", 1 is "b" and 2 is "c".
        size_t removed;
        Lines expected;
    } cases[] = {
        {"first destroys second", "a", 1, {"a:Loading", "c:Loading", "a:Loaded", "c:Loaded"}},
        {"second destroys itself", "b", 1, {"a:Loading", "b:Loading", "c:Loading", "a:Loaded", "c:Loaded"}},
        {"last destroys first", "c", 0, {"a:Loading", "b:Loading", "c:Loading", "b:Loaded", "c:Loaded"}},
    };
    for (const Case& c : cases)
    {
        // Survivors of the last round, or those of the regular SetUp in the first, are destroyed
        // and so unregistered. The new ones are then registered in the order "a", "b", "c" again.
        m_listeners.clear();
        SetUp();
        m_recorder.lines.clear();
        m_recorder.onLoading = [&](const std::string& name)
        {
            if (name == c.remover)
                m_listeners[c.removed].reset();
        };
        Load("<gamestate/>");
        EXPECT_EQ(m_recorder.lines, c.expected) << c.name;
    }
}

// Notes the folders of each call as "chapter|common" instead of loading anything. The tests pass
// no progress object, and that null must arrive here unchanged.
class FakePoolReloader : public IPoolReloader
{
public:
    void ReloadPools(const std::string& chapterFolder, const std::string& commonFolder,
                     ILoadingProgress* progress) override
    {
        calls.push_back(chapterFolder + "|" + commonFolder);
        EXPECT_EQ(progress, nullptr);
    }
    std::vector<std::string> calls;
};

TEST_F(GameStateListenerTest, SwitchingToTheLoadedChapterDoesNothing)
{
    FakePoolReloader pools;
    m_state.SetPoolReloader(&pools);
    EXPECT_EQ(m_state.GetChapterFolder(), "");

    m_state.SwitchChapter("data/chapter1/", "data/common/", nullptr);
    EXPECT_EQ(m_recorder.lines, (Lines{"a:ChapterChanged", "b:ChapterChanged", "c:ChapterChanged"}));
    EXPECT_EQ(pools.calls, (Lines{"data/chapter1/|data/common/"}));
    EXPECT_EQ(m_state.GetChapterFolder(), "data/chapter1/");

    // The common folder differs, but only the chapter folder decides whether there is anything to
    // do. The counts stay at three notifications, one for each listener, and one reload.
    m_state.SwitchChapter("data/chapter1/", "data/other/", nullptr);
    EXPECT_EQ(m_recorder.lines.size(), 3u);
    EXPECT_EQ(pools.calls.size(), 1u);

    // A difference in case alone makes it another chapter, so the listeners are told and the pools
    // are loaded again.
    m_state.SwitchChapter("data/Chapter1/", "data/common/", nullptr);
    EXPECT_EQ(m_recorder.lines.size(), 6u) << "folders compare exactly";
    EXPECT_EQ(pools.calls.back(), "data/Chapter1/|data/common/");
    EXPECT_TRUE(m_log.Lines().empty());

    // Without a reloader the switch still goes through: the folder changes and the listeners are
    // told, which brings the count to nine. Only the pools are left out, and that is logged as an
    // error.
    m_state.SetPoolReloader(nullptr);
    m_state.SwitchChapter("data/chapter2/", "data/common/", nullptr);
    EXPECT_EQ(m_state.GetChapterFolder(), "data/chapter2/");
    EXPECT_EQ(m_recorder.lines.size(), 9u);
    EXPECT_TRUE(
        m_log.Contains("No pool manager to load the pools of 'data/chapter2/'.", cl_Logger::LEVEL_ERROR));
}

// Must never be told anything.
class SilentListener : public IGameStateListener
{
public:
    void NotifyGameStateCleared() override { ADD_FAILURE() << "Cleared"; }
    void NotifyChapterChanged() override { ADD_FAILURE() << "ChapterChanged"; }
    void NotifyGameStateLoading() override { ADD_FAILURE() << "Loading"; }
    void NotifyGameStateLoaded(cl_GameState*) override { ADD_FAILURE() << "Loaded"; }
    void NotifyGameStateSaving(cl_GameState*) override { ADD_FAILURE() << "Saving"; }
};

TEST(GameStateLifetime, DestroyingDeletesTheTreeAndLeavesListenersAlone)
{
    // Declared before the state, so it is alive during the destructor. It is never removed, which
    // also shows that a state may die while listeners are still registered.
    SilentListener listener;
    auto state = std::make_unique<cl_GameState>();
    EXPECT_EQ(cl_GameState::GetInstance(), state.get());
    // The tree has to be in place before the listener is added, because a load afterwards would
    // tell it Loading and fail the test.
    state->ReplaceTree(TiXmlElement("gamestate"));
    state->GetItemState("items_a");
    state->AddListener(&listener);
    state.reset();
    EXPECT_EQ(cl_GameState::GetInstance(), nullptr);
}
} // namespace
