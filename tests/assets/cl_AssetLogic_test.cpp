/*
 * Drives cl_AssetLogic with real state charts, Lua scripts and game-state elements, then compares
 * what the scripts traced and what the elements hold. MakeLogic builds a logic from chart text and
 * logic XML, Bind gives it a game-state tree, Start enters the chart and SendEvent moves it.
 * Scripts report back through sendcmd to m_receiver, which fills m_trace or calls the logic
 * m_target points to. A test whose scripts use send or save must set m_target first, or those
 * commands do nothing.
 */
#include "assets/cl_Asset.h"
#include "assets/cl_AssetLogic.h"
#include "common/cl_Command.h"
#include "common/cl_Logger.h"
#include "statechart/StateChartTemplate.h"
#include "support/AssetWorld.h"
#include "support/FunctionReceiver.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<std::string>;

// Logics over the real Lua binding. Lua's trace(text) appends to m_trace; send(event) sends an event to
// the logic under test through the test receiver, as the pool manager's commands do.
class AssetLogicTest : public testing::Test
{
protected:
    AssetLogicTest()
    {
        // save passes an empty text because the receiver reads argument 0 before it looks at the
        // command name, so all three functions have to send an argument.
        m_world.script.ExecuteString("function trace(text) sendcmd('test', 'trace', text) end\n"
                                     "function send(event) sendcmd('test', 'send', event) end\n"
                                     "function save() sendcmd('test', 'save', '') end");
    }

    std::unique_ptr<cl_AssetLogic> MakeLogic(const std::string& chart, const std::string& id,
                                             const std::string& logicXml = "<logic/>")
    {
        auto logic = std::make_unique<cl_AssetLogic>(StateChartTemplate::LoadFromText(chart, id), id);
        TiXmlDocument document;
        document.Parse(logicXml.c_str());
        logic->LoadFromXml(*document.RootElement());
        return logic;
    }
    // A game-state tree; the logic binds its element.
    void Bind(cl_AssetLogic& logic, const std::string& gamestate = "<gamestate/>")
    {
        // On failure ASSERT_TRUE leaves Bind alone: the logic stays without the new binding while
        // the calling test goes on.
        ASSERT_TRUE(m_world.LoadGameState(gamestate));
        logic.BindState(&m_world.gameState);
    }
    // Accepts nothing but a boolean true. A missing result gives false, and so does a number or
    // string that Lua itself would count as true, so pass comparisons such as items_new ==
    // 'items_new'.
    bool LuaTrue(const std::string& expression)
    {
        cl_ArgList results;
        m_world.script.ExecuteString("return " + expression, results);
        const cl_Argument* result = results.GetArg(0);
        return result && result->GetType() == cl_Argument::TYPE_BOOL && result->GetBool();
    }
    // The current tree must hold an element for the id. Stream printing leaves out indentation and
    // line breaks, so expectations can be one unbroken string.
    std::string LogicElement(const std::string& id)
    {
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        m_world.gameState.GetLogicState(id)->Accept(&printer);
        return printer.Str();
    }

    // Stands before m_receiver, whose initialiser takes m_world.script. Members are destroyed in
    // reverse order, so the receiver goes while the script still exists.
    AssetWorld m_world;
    Ids m_trace;
    // Not owned. While it is null, send and save do nothing but trace keeps working.
    cl_AssetLogic* m_target = nullptr;
    FunctionReceiver m_receiver{m_world.script, "test",
                                [this](cl_Command& cmd)
                                {
                                    const std::string text = cmd.m_arguments.GetArg(0)->GetString();
                                    if (cmd.m_name == "trace")
                                        m_trace.push_back(text);
                                    else if (cmd.m_name == "save" && m_target)
                                        m_target->SaveState();
                                    else if (m_target)
                                        m_target->SendEvent(text, nullptr);
                                    return true;
                                }};
};

// The "script" transition has no target, so it runs its content without entering a state. "enter"
// is answered in "hall" alone and "leave" in "room" alone; elsewhere they change nothing.
const char* const TWO_ROOMS = R"(<scxml initialstate="hall">
  <state id="hall">
    <transition event="enter" target="room"/>
    <transition event="script"><script>trace('content')</script></transition>
  </state>
  <state id="room">
    <transition event="leave" target="hall"/>
  </state>
</scxml>)";

TEST_F(AssetLogicTest, ParametersKeepTheLaterEntryAndTriggersNeedAName)
{
    const auto logic = MakeLogic(TWO_ROOMS, "items_key",
                                 R"(<logic>
  <parameter name="door" assetid="items_door_old"/>
  <parameter name="door" assetid="items_door"/>
  <parameter name="half"/>
  <parameter assetid="items_orphan"/>
  <trigger condition="true">trace('nameless')</trigger>
  <trigger name="first">trace('first')</trigger>
</logic>)");
    EXPECT_EQ(logic->GetParam("door"), "items_door");
    EXPECT_EQ(logic->GetParam("half"), "");
    EXPECT_EQ(logic->GetParam("unknown"), "");
    for (const char* skipped :
         {"A logic parameter of asset 'items_key' without name or assetid is skipped (name 'half').",
          "A logic parameter of asset 'items_key' without name or assetid is skipped (name '').",
          "A logic trigger of asset 'items_key' without name is skipped."})
        EXPECT_TRUE(m_world.log.Contains(skipped, cl_Logger::LEVEL_ERROR)) << skipped;

    Bind(*logic);
    logic->Start();
    logic->CheckTriggers();
    EXPECT_EQ(m_trace, Ids{"first"}) << "a trigger without a condition always runs";
}

TEST_F(AssetLogicTest, TriggersRunAfterAnEventThatEnteredAStateInDocumentOrder)
{
    const auto logic = MakeLogic(TWO_ROOMS, "items_key", R"(<logic>
  <trigger name="one" condition="true">trace('one ' .. this)</trigger>
  <trigger name="never" condition="false">trace('never')</trigger>
  <trigger name="two" condition="_globals == nil or true">trace('two')</trigger>
</logic>)");
    Bind(*logic);
    logic->Start();
    // No transition of TWO_ROOMS answers this event. The triggers have still run by its end
    // because the start counts as entering "hall"; a second run would double the trace.
    logic->SendEvent("game.Started", nullptr);
    EXPECT_EQ(m_trace, (Ids{"one items_key", "two"})) << "the start entered the first state";

    // The steps build on each other, so their order matters. "unknown" and "script" stay in "hall"
    // and fire no trigger, the first "enter" goes to "room", the second finds no transition there,
    // and "leave" returns to "hall".
    const struct
    {
        const char* event;
        Ids trace;
    } steps[] = {
        {"unknown", {}},
        {"script", {"content"}},
        {"enter", {"one items_key", "two"}},
        {"enter", {}},
        {"leave", {"one items_key", "two"}},
    };
    for (const auto& step : steps)
    {
        m_trace.clear();
        logic->SendEvent(step.event, nullptr);
        EXPECT_EQ(m_trace, step.trace) << step.event;
    }
}

TEST_F(AssetLogicTest, ATriggerThatKeepsEnteringStatesIsCut)
{
    const auto logic = MakeLogic(TWO_ROOMS, "items_key", R"(<logic>
  <trigger name="pingpong" condition="true">trace('check') send('enter') send('leave')</trigger>
</logic>)");
    m_target = logic.get();
    Bind(*logic);
    logic->Start();
    logic->CheckTriggers();

    EXPECT_TRUE(
        m_world.log.Contains("The triggers of 'items_key' keep entering states", cl_Logger::LEVEL_ERROR));
    // 'check' is recorded once per run, so equality also rules out runs that start after the cut,
    // while the interrupted scripts finish.
    EXPECT_EQ(m_trace.size(), static_cast<size_t>(cl_AssetLogic::MAX_TRIGGER_DEPTH));

    // With m_target null the trigger's own events go nowhere, so one "enter" from outside gives
    // one check. That event is answered only in "hall", so the cut cascade must have left the
    // chart there, with its depth limit available afresh.
    m_trace.clear();
    m_target = nullptr;
    logic->SendEvent("enter", nullptr);
    EXPECT_EQ(m_trace, Ids{"check"}) << "the next cascade runs again";
}

TEST_F(AssetLogicTest, StartDefinesTheIdGlobalAndSaysWhenItReplacesAnotherValue)
{
    m_world.script.ExecuteString(
        "items_same = 'items_same' print_copy = print items_number = 5 items_other = 'items_x'");
    // In the second "items_new" round the global still holds the id set by the first. It equals
    // the new value, so nothing is replaced and no warning is due.
    const struct
    {
        const char* id;
        bool warned;
    } cases[] = {
        {"items_new", false},   {"items_same", false}, {"print_copy", true},
        {"items_number", true}, {"items_other", true}, {"items_new", false},
    };
    for (const auto& c : cases)
    {
        m_world.log.Clear();
        const auto logic = MakeLogic(TWO_ROOMS, c.id);
        logic->Start();
        EXPECT_TRUE(LuaTrue(std::string(c.id) + " == '" + c.id + "'")) << c.id;
        EXPECT_EQ(m_world.log.Contains("The Lua global '" + std::string(c.id) + "' held another value",
                                       cl_Logger::LEVEL_WARNING),
                  c.warned)
            << c.id;
        EXPECT_TRUE(logic->IsInState("hall")) << "unbound, the chart starts at its initial state";
    }

    cl_AssetLogic chartless(nullptr, "items_chartless");
    chartless.Start();
    EXPECT_TRUE(LuaTrue("items_chartless == nil")) << "a logic without a chart defines no global";
    EXPECT_FALSE(chartless.IsInState("hall"));
}

TEST_F(AssetLogicTest, SavedStatesAndHistoriesRestoreAndAStopForgetsThem)
{
    // "house_history" falls back to "kitchen" while nothing is recorded, so arriving in "cellar"
    // on a later visit proves that a stored history was used.
    const char* const chart = R"(<scxml initialstate="hall">
  <state id="hall"><transition event="visit" target="house_history"/></state>
  <state id="house">
    <initial id="house_start"><transition target="kitchen"/></initial>
    <history id="house_history" type="deep"><transition target="kitchen"/></history>
    <state id="kitchen"><transition event="next" target="cellar"/></state>
    <state id="cellar"><onentry><script>trace('enter cellar')</script></onentry></state>
    <transition event="out" target="hall"/>
  </state>
</scxml>)";
    const auto logic = MakeLogic(chart, "scenes_house");
    Bind(*logic);
    logic->Start();
    // "visit" takes the history's default into "kitchen", "next" moves to "cellar", and "out"
    // returns to "hall" while "cellar" is recorded as the last place inside "house".
    for (const char* event : {"visit", "next", "out"})
        logic->SendEvent(event, nullptr);
    // Has to come before Stop, which drops the current state and histories; the next Start then
    // has just the element to restore from.
    logic->SaveState();
    const std::string saved = LogicElement("scenes_house");
    EXPECT_EQ(saved, "<logic idref=\"scenes_house\"><state stateid=\"hall\" />"
                     "<history stateid=\"house_history\"><state stateid=\"cellar\" /></history></logic>");

    logic->Stop();
    EXPECT_FALSE(logic->IsInState("hall"));
    m_trace.clear();
    logic->Start();
    EXPECT_TRUE(logic->IsInState("hall"));
    logic->SendEvent("visit", nullptr);
    EXPECT_TRUE(logic->IsInState("cellar")) << "the history came back from the element";

    // A stored element without states starts the chart from its initial state.
    Bind(*logic, "<gamestate><logics><logic idref=\"scenes_house\"><history stateid=\"house_history\">"
                 "<state stateid=\"cellar\"/></history></logic></logics></gamestate>");
    logic->Start();
    EXPECT_TRUE(logic->IsInState("hall"));
}

TEST_F(AssetLogicTest, ASaveFromTheEntryOfACompoundStateIsNoEndOfTheChart)
{
    // "house" has no initial child, so none of its children becomes active. Saved from its entry script, it
    // is kept and the load goes on there. Saved from the transition's script, "hall" is left and "house" not
    // yet entered: no state is stored, and the load starts the chart again, as for a chart that has not
    // ended.
    const struct
    {
        const char* name;
        const char* chart;
        const char* saved;
        const char* stateAfterLoad;
    } cases[] = {
        {"from the entry script of the compound state", R"(<scxml initialstate="hall">
  <state id="hall"><transition event="visit" target="house"/></state>
  <state id="house"><onentry><script>save()</script></onentry><state id="kitchen"/></state>
</scxml>)",
         "<logic idref=\"scenes_house\"><state stateid=\"house\" /></logic>", "house"},
        {"from the script of the transition", R"(<scxml initialstate="hall">
  <state id="hall"><transition event="visit" target="house"><script>save()</script></transition></state>
  <state id="house"><state id="kitchen"/></state>
</scxml>)",
         "<logic idref=\"scenes_house\" />", "hall"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto logic = MakeLogic(c.chart, "scenes_house");
        Bind(*logic);
        // The charts call save() while an event is being handled, so SaveState runs on this logic
        // in the middle of its own SendEvent.
        m_target = logic.get();
        logic->Start();
        logic->SendEvent("visit", nullptr);
        EXPECT_EQ(LogicElement("scenes_house"), c.saved);
        // Still bound, the logic now reads back the element just compared. In the first case that
        // gives "house" with no active child; in the second there is nothing to resume, so "hall"
        // is entered.
        logic->Start();
        EXPECT_TRUE(logic->IsInState(c.stateAfterLoad));
        // The logic is destroyed at the end of the round, and the raw pointer must not outlive it.
        m_target = nullptr;
    }
}

TEST_F(AssetLogicTest, InteractionItemsFollowTheirConditions)
{
    const auto logic = MakeLogic(TWO_ROOMS, "items_door");
    cl_Asset key;
    key.SetId("items_key");
    cl_Asset coin;
    coin.SetId("items_coin");

    logic->AddInteractionItem("items_key", "");
    EXPECT_FALSE(logic->HasInteractionItem(&key)) << "unbound, nothing is kept";

    Bind(*logic);
    logic->Start();
    // The repeat and the empty id must leave nothing behind: the element compared further down has
    // a single "room" entry for the key.
    logic->AddInteractionItem("items_key", "room");
    logic->AddInteractionItem("items_key", "room");
    logic->AddInteractionItem("", "room");
    EXPECT_FALSE(logic->HasInteractionItem(&key)) << "only while in the room";
    logic->SendEvent("enter", nullptr);
    EXPECT_TRUE(logic->HasInteractionItem(&key));
    logic->SendEvent("leave", nullptr);

    logic->AddInteractionItem("items_key", "");
    logic->AddInteractionItem("items_key", "");
    logic->AddInteractionItem("items_coin", "hall");
    EXPECT_EQ(
        LogicElement("items_door"),
        "<logic idref=\"items_door\"><interactionitem item=\"items_key\" condition=\"room\" />"
        "<interactionitem item=\"items_key\" /><interactionitem item=\"items_coin\" condition=\"hall\" />"
        "</logic>");
    // The chart is back in "hall", where the key's "room" entry fails but its unconditional entry
    // and the coin's "hall" entry hold.
    EXPECT_TRUE(logic->HasInteractionItem(&key)) << "through the entry without condition";
    EXPECT_TRUE(logic->HasInteractionItem(&coin));
    EXPECT_FALSE(logic->HasInteractionItem(nullptr));

    // The first call takes the key's "room" entry and spares the unconditional one. The second
    // matches nothing, because an empty condition means the entry without condition and not all
    // entries of the coin.
    logic->RemoveInteractionItem("items_key", "room");
    logic->RemoveInteractionItem("items_coin", "");
    EXPECT_EQ(LogicElement("items_door"),
              "<logic idref=\"items_door\"><interactionitem item=\"items_key\" />"
              "<interactionitem item=\"items_coin\" condition=\"hall\" /></logic>")
        << "a removal matches the condition exactly";

    logic->SaveState();
    logic->ClearInteractionItems();
    EXPECT_EQ(LogicElement("items_door"), "<logic idref=\"items_door\"><state stateid=\"hall\" /></logic>");
}
} // namespace
