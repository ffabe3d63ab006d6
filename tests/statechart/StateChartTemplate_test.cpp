/*
 * Turns chart XML into a tree of states and checks both the tree and the log lines a faulty chart
 * leaves behind. Most tests load a string through LoadFromText, flatten the result with Describe
 * and compare it with one expected text, so a table row covers ids, kinds, order, transitions and
 * scripts at once. Parent links, duplicate ids and shared ownership are checked on the objects
 * themselves, because the flat text cannot tell them apart. Where log output matters, the
 * LogCapture is created before the load, since the lines are written during it.
 */
#include "statechart/StateChartTemplate.h"

#include "common/XmlParse.h"
#include "statechart/cl_ScriptAction.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The macro has to expand to a string literal that ends in a slash: the compiler joins the two
// literals without putting anything between them.
const std::string TEMPLATE_CHARTS = QUILLMERE_TEST_DATA "statechart/charts/";

// A null action also ends in the marker, since dynamic_cast of a null pointer gives null. An
// action of another type therefore shows up as a text mismatch in a test instead of a crash.
std::string ScriptOf(const IAction* action)
{
    const auto* script = dynamic_cast<const cl_ScriptAction*>(action);
    return script ? script->GetScript() : "<not a script>";
}

// A compact picture of a state: id:kind, then [transitions] as event?cond->targets/script (a null target
// shows as '!'), {in:...} and {out:...} for entry and exit content, and (children).
std::string Describe(const BasicState& state)
{
    // The kind is printed as its enum number. The tables expect 0 for a plain state, 1 for
    // parallel, 2 for final, 3 for deep history, 4 for other history and 5 for initial, so
    // renumbering the enum breaks them.
    std::string text = state.GetId() + ":" + std::to_string(static_cast<int>(state.GetKind()));
    if (!state.GetTransitions().empty())
    {
        text += "[";
        for (const auto& transition : state.GetTransitions())
        {
            // Comparing addresses finds the first element without a counter. It needs the loop to
            // bind by reference and GetTransitions to hand out the same container on each call.
            if (&transition != &state.GetTransitions().front())
                text += ";";
            // The event goes in without quotes or trimming, so blanks around it stay visible. A
            // transition with no event, condition, target or script adds nothing but its
            // separator, which is why one expected text ends in ';]'.
            text += transition->GetEvent();
            if (!transition->GetCondition().empty())
                text += "?" + transition->GetCondition();
            const auto& targets = transition->GetTargets();
            // Targets keep their order and null entries keep their place: 'b nowhere' gives two
            // entries, the second one null, and prints as '->b !'.
            for (size_t i = 0; i < targets.size(); ++i)
                text += (i == 0 ? "->" : " ") + (targets[i] ? targets[i]->GetId() : std::string("!"));
            if (transition->GetContent())
                text += "/" + ScriptOf(transition->GetContent());
        }
        text += "]";
    }
    if (state.GetEntryAction())
        text += "{in:" + ScriptOf(state.GetEntryAction()) + "}";
    if (state.GetExitAction())
        text += "{out:" + ScriptOf(state.GetExitAction()) + "}";
    if (!state.GetChildren().empty())
    {
        text += "(";
        // Children are described by recursion, so the nesting of the parentheses mirrors the
        // nesting of the states, and child order is part of what gets compared.
        for (const auto& child : state.GetChildren())
            text += (&child == &state.GetChildren().front() ? "" : ", ") + Describe(*child);
        text += ")";
    }
    return text;
}

std::string Describe(const StateChartTemplate& chart)
{
    std::string text;
    // The root itself is left out; the text starts with its children. An empty text still means
    // that no state has been written, because each state adds at least a colon and its kind.
    for (const auto& state : chart.GetRoot().GetChildren())
        text += (text.empty() ? "" : ", ") + Describe(*state);
    return text;
}

TEST(StateChartTemplate, ParsesTheChartSubset)
{
    // Some rows fix rules that are easy to break. The target list 'a  b' with two blanks splits
    // into 'a', an empty name and 'b'; the empty name resolves to null and not to the root, hence
    // '->a ! b'. A second onexit without a script still replaces the first, so the script 'out' is
    // gone. A transition, onentry or script element directly below scxml is taken as an ordinary
    // state, while inside a state a transition in the right spelling is not.
    struct Case
    {
        const char* name;
        const char* xml;
        const char* expected;
    } cases[] = {
        {"initialstate adds an initial pseudo-state with an empty id last",
         R"(<scxml initialstate="a"><state id="a"/></scxml>)", "a:0, :5[->a]"},
        {"a top-level initial element comes before the one made from initialstate",
         R"(<scxml initialstate="b"><initial id="i"><transition target="a"/></initial><state id="a"/>)"
         R"(<state id="b"/></scxml>)",
         "i:5[->a], a:0, b:0, :5[->b]"},
        {"kinds follow the element names, case-sensitively",
         R"(<scxml><state id="s"/><parallel id="p"/><final id="f"/><initial id="i"/><State id="S"/>)"
         R"(<Final id="F"/><anything id="x"/></scxml>)",
         "s:0, p:1, f:2, i:5, S:0, F:0, x:0"},
        {"history is deep only for type exactly deep",
         R"(<scxml><state id="r"><history id="h1"/><history id="h2" type="deep"/>)"
         R"(<history id="h3" type="Deep"/><history id="h4" type="shallow"/></state></scxml>)",
         "r:0(h1:4, h2:3, h3:4, h4:4)"},
        {"an element without id is skipped with everything inside it",
         R"(<scxml><state><state id="inner"/></state><state id="a"><Transition id="t"/>)"
         R"(<Transition event="x"/><transition event="y" target="a"/></state></scxml>)",
         "a:0[y->a](t:0)"},
        {"below scxml every element with an id is a state",
         R"(<scxml><transition id="t" target="t"/><onentry id="o"/><script id="s"/></scxml>)",
         "t:0, o:0, s:0"},
        {"an empty id is an id", R"(<scxml><state id=""/></scxml>)", ":0"},
        {"attributes are taken as written; absent ones are empty",
         R"(<scxml><state id="a"><transition event=" go " cond="x == 1" target="a"/><transition/>)"
         R"(</state></scxml>)",
         "a:0[ go ?x == 1->a;]"},
        {"targets split at single blanks; an unknown id gives a null entry",
         R"(<scxml><state id="a"><transition target="a b"/><transition target="b nowhere"/>)"
         R"(<transition target="a  b"/></state><state id="b"/></scxml>)",
         "a:0[->a b;->b !;->a ! b], b:0"},
        {"targets resolve to states further down and deeper in",
         R"(<scxml><state id="a"><transition target="c"/></state><state id="b"><state id="c"/></state>)"
         R"(</scxml>)",
         "a:0[->c], b:0(c:0)"},
        {"content comes from a first child script only",
         R"(<scxml><state id="a"><onentry><log expr="x"/><script>never</script></onentry>)"
         R"(<onexit><script><!-- c -->text</script></onexit>)"
         R"(<transition event="e"><script>go()</script><script>ignored</script></transition>)"
         R"(<transition event="f"><log/></transition></state></scxml>)",
         "a:0[e/go();f]"},
        {"text before the first element of content is skipped",
         R"(<scxml><state id="a"><onentry> text <!-- c --><script>s</script></onentry></state></scxml>)",
         "a:0{in:s}"},
        {"a later onentry replaces an earlier one",
         R"(<scxml><state id="a"><onentry><script>one</script></onentry><onentry><script>two</script>)"
         R"(</onentry><onexit><script>out</script></onexit><onexit/></state></scxml>)",
         "a:0{in:two}"},
        {"script text keeps its whitespace and line breaks; CDATA counts as text",
         "<scxml><state id=\"a\"><onentry><script>\n  x = 1 -- one\n  y = 2\n</script></onentry>"
         "<onexit><script><![CDATA[ if a < b then f() end ]]></script></onexit></state></scxml>",
         "a:0{in:\n  x = 1 -- one\n  y = 2\n}{out: if a < b then f() end }"},
        {"a script holding only blanks has no text",
         R"(<scxml><state id="a"><onentry><script>  </script>)"
         R"(</onentry></state></scxml>)",
         "a:0"},
        {"comments and text beside states are ignored",
         R"(<?xml version="1.0"?><!-- c --><scxml>text<!-- c --><state id="a">t</state></scxml>)", "a:0"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<StateChartTemplate> chart = StateChartTemplate::LoadFromText(c.xml, "case.scxml");
        // An assertion and not an expectation, because Describe dereferences the chart on the next
        // line. A failed load therefore ends the whole test, and the later rows do not run.
        ASSERT_TRUE(chart) << c.name;
        EXPECT_EQ(Describe(*chart), c.expected) << c.name;
    }
}

TEST(StateChartTemplate, LinksStatesToParentsTemplateAndTransitions)
{
    std::unique_ptr<StateChartTemplate> chart = StateChartTemplate::LoadFromText(
        R"(<scxml initialstate="a"><state id="a"><state id="a1"><transition target="a"/></state></state>)"
        R"(</scxml>)",
        "links.scxml");
    ASSERT_TRUE(chart);
    const BasicState& root = chart->GetRoot();
    const BasicState* a = chart->FindState("a");
    const BasicState* a1 = chart->FindState("a1");
    // The state made from initialstate is appended after the written ones, so it is the last
    // child. It has to be fetched by position: its id is empty, and a search for the empty id
    // gives the root.
    const BasicState& start = *root.GetChildren().back();
    ASSERT_TRUE(a && a1);

    // The null parent is a rule that code climbing the tree relies on: the climb ends at a
    // top-level state and does not reach the root, although the root lists that state among its
    // children.
    EXPECT_EQ(a->GetParent(), nullptr) << "top-level states have no parent";
    EXPECT_EQ(start.GetParent(), nullptr);
    EXPECT_EQ(a1->GetParent(), a);
    for (const BasicState* state : {&root, a, a1, &start})
        EXPECT_EQ(state->GetTemplate(), chart.get()) << state->GetId();
    EXPECT_EQ(a1->GetTransitions().front()->GetSource(), a1);
    EXPECT_EQ(start.GetTransitions().front()->GetSource(), &start);

    EXPECT_TRUE(a->HasDescendant(a1));
    EXPECT_FALSE(a1->HasDescendant(a));
    // The relation is strict, so a state is not its own descendant.
    EXPECT_FALSE(a->HasDescendant(a));
    // Since top-level states have a null parent, following GetParent from 'a' would never meet the
    // root. HasDescendant has to answer true here all the same.
    EXPECT_TRUE(root.HasDescendant(a)) << "the root holds the top-level states";
    EXPECT_TRUE(root.HasDescendant(a1));
    EXPECT_FALSE(a->HasDescendant(&start));
    EXPECT_EQ(chart->GetName(), "links.scxml");
}

TEST(StateChartTemplate, DuplicateIdsTargetTheLastWhileFindStateFindsTheFirst)
{
    LogCapture log;
    std::unique_ptr<StateChartTemplate> chart =
        StateChartTemplate::LoadFromText(R"(<scxml><state id="x"><state id="d"/></state><state id="d"/>)"
                                         R"(<state id="a"><transition target="d"/></state></scxml>)",
                                         "dupes.scxml");
    ASSERT_TRUE(chart);
    // The chart has no initialstate, so the child positions are just the written order: 'x' with
    // the nested 'd' is child 0 and the second 'd' is child 1.
    const BasicState* nested = chart->GetRoot().GetChildren()[0]->GetChildren()[0].get();
    const BasicState* topLevel = chart->GetRoot().GetChildren()[1].get();
    // The two lookups disagree on purpose of this test: FindState goes into 'x' before it looks at
    // the next top-level state and meets the nested 'd', while the transition target is the 'd'
    // that comes last in the text. Merging both lookups into one would change which state a chart
    // enters.
    EXPECT_EQ(chart->FindState("d"), nested);
    EXPECT_EQ(chart->FindState("a")->GetTransitions()[0]->GetTargets()[0], topLevel);
    EXPECT_TRUE(
        log.Contains("dupes.scxml: the state id 'd' is used more than once", cl_Logger::LEVEL_WARNING));
    EXPECT_EQ(chart->FindState(""), &chart->GetRoot()) << "the root is found first for the empty id";
    EXPECT_EQ(chart->FindState("nowhere"), nullptr);
}

TEST(StateChartTemplate, LoadsAFileAndTakesBackslashesAsSlashes)
{
    std::unique_ptr<StateChartTemplate> chart =
        StateChartTemplate::Load(QUILLMERE_TEST_DATA "statechart\\charts\\restore.scxml");
    ASSERT_TRUE(chart);
    EXPECT_EQ(Describe(*chart), "a:0{in:enter a}, b:0{in:enter b}{out:exit b}(b1:0[go->b2]{in:enter b1}, "
                                "b2:0{in:enter b2}), :5[->a]");
    EXPECT_EQ(chart->GetName(), TEMPLATE_CHARTS + "restore.scxml");
}

TEST(StateChartTemplate, OneFileGivesOneSharedTemplateWhileAnyoneHoldsIt)
{
    const TemporaryFolder folder;
    const std::string path = folder.PathOf("charts/door.scxml");
    LogCapture log;
    // The file does not exist yet. This failure must not be remembered, or the load after
    // WriteFile would fail as well.
    EXPECT_FALSE(StateChartTemplate::LoadShared(path));
    EXPECT_TRUE(log.Contains("cannot be read", cl_Logger::LEVEL_ERROR));

    folder.WriteFile("charts/door.scxml", R"(<scxml><state id="closed"/></scxml>)");
    std::shared_ptr<const StateChartTemplate> first = StateChartTemplate::LoadShared(path);
    ASSERT_TRUE(first) << "a file that failed is read again";
    std::string backslashed = path;
    // Only the last slash is swapped, which gives a different string for the same file. The
    // pointer comparison that follows shows that sharing goes by the converted path.
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    EXPECT_EQ(StateChartTemplate::LoadShared(backslashed), first);

    // Once no one holds it, an edited file is read anew.
    folder.WriteFile("charts/door.scxml", R"(<scxml><state id="open"/></scxml>)");
    // The edit goes unnoticed while 'first' holds the template: the same object comes back, still
    // with the state 'closed'.
    EXPECT_EQ(StateChartTemplate::LoadShared(path), first);
    // This drops the last owner, because the pointers returned inside the comparisons above were
    // temporaries. If the sharing code kept an owning pointer of its own, the next load would
    // still return the old chart.
    first.reset();
    const std::shared_ptr<const StateChartTemplate> edited = StateChartTemplate::LoadShared(path);
    ASSERT_TRUE(edited);
    // The id 'open' occurs only in the second text, so finding it proves that the file was read
    // again.
    EXPECT_NE(edited->FindState("open"), nullptr);
}

TEST(StateChartTemplate, FilesWithWindowsOrOldMacLineEndsGiveScriptsWithNewlines)
{
    const TemporaryFolder folder;
    // The script mixes both kinds of line end: '\r\n' after 'first' and after 'last', and a lone
    // '\r' after 'x = 1'. Each becomes exactly one '\n', so a pair must not turn into two line
    // breaks.
    folder.WriteFile("lines.scxml", "<scxml>\r\n<state id=\"a\"><onentry><script>-- first\r\nx = 1\r-- last"
                                    "\r\n</script></onentry></state></scxml>\r\n");
    std::unique_ptr<StateChartTemplate> chart = StateChartTemplate::Load(folder.PathOf("lines.scxml"));
    ASSERT_TRUE(chart);
    EXPECT_EQ(ScriptOf(chart->FindState("a")->GetEntryAction()), "-- first\nx = 1\n-- last\n");
}

TEST(StateChartTemplate, BadChartsAreRefusedWithALogLineNamingThem)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // A part of the error line that must appear. Rows and columns count from 1: in '<state
        // id/>' the slash where a value was expected is the tenth character, hence column 10.
        const char* logged;
    } cases[] = {
        {"unclosed element", "<scxml>\n  <state id=\"a\">\n</scxml>\n",
         "bad.scxml: Error reading end tag. (row 3, column 1)"},
        {"attribute without value", "<scxml>\n<state id/></scxml>",
         "bad.scxml: Error reading Attributes. (row 2, column 10)"},
        {"attribute given twice", "<scxml>\n<state id=\"a\" id=\"b\"/></scxml>",
         "bad.scxml: Error parsing Element."},
        {"empty file", "", "bad.scxml: Error document empty."},
        {"no scxml element", "<chart><state id=\"a\"/></chart>", "bad.scxml has no top-level scxml element"},
        {"scxml below the top level", "<x><scxml><state id=\"a\"/></scxml></x>",
         "bad.scxml has no top-level"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each row keeps the line of an earlier chart from satisfying a later
        // check.
        LogCapture log;
        EXPECT_FALSE(StateChartTemplate::LoadFromText(c.xml, "bad.scxml")) << c.name;
        EXPECT_TRUE(log.Contains(c.logged, cl_Logger::LEVEL_ERROR)) << c.name;
    }
}

TEST(StateChartTemplate, MissingFilesAndFoldersAreRefusedWithALogLine)
{
    // The folder is a case of its own, since on some platforms opening a folder succeeds and only
    // reading from it fails. Both have to end in the same message.
    for (const std::string& path : {TEMPLATE_CHARTS + "missing.scxml", TEMPLATE_CHARTS, std::string()})
    {
        LogCapture log;
        EXPECT_FALSE(StateChartTemplate::Load(path)) << path;
        EXPECT_TRUE(log.Contains("State chart " + path + " cannot be read", cl_Logger::LEVEL_ERROR)) << path;
    }
}

TEST(StateChartTemplate, UnknownTargetsAreLoggedWithTheirState)
{
    LogCapture log;
    std::unique_ptr<StateChartTemplate> chart = StateChartTemplate::LoadFromText(
        R"(<scxml initialstate="nostart"><state id="a"><transition target="a gone"/></state></scxml>)",
        "targets.scxml");
    // An unknown target is logged as an error but leaves a null entry in place of the state, so
    // code that walks GetTargets has to check each entry.
    ASSERT_TRUE(chart) << "a chart with unknown targets still loads";
    EXPECT_TRUE(log.Contains("targets.scxml: a transition of state 'a' names the unknown state 'gone'",
                             cl_Logger::LEVEL_ERROR));
    EXPECT_TRUE(log.Contains("targets.scxml: initialstate names the unknown state 'nostart'",
                             cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(Describe(*chart), "a:0[->a !], :5[->!]");
}

TEST(StateChartTemplate, WhatAMisspeltNameLosesIsNamedWithItsRow)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // The complete list in the order of logging. A warning too many fails the row just like a
        // missing one, and an empty list demands silence.
        std::vector<std::string> warnings;
    } cases[] = {
        {"a misspelt transition",
         "<scxml>\n<state id=\"a\">\n  <transtion event=\"go\" target=\"a\"/>\n</state></scxml>",
         {"State chart slip.scxml: the element 'transtion' in row 3 has no id; it is passed over with all it "
          "holds"}},
        {"a state without id",
         "<scxml><state><state id=\"inner\"/></state></scxml>",
         {"State chart slip.scxml: the element 'state' in row 1 has no id; it is passed over with all it "
          "holds"}},
        {"a misspelt script in each kind of content",
         "<scxml><state id=\"a\">\n<onentry><scirpt>x = 1</scirpt></onentry>\n"
         "<onexit><log/></onexit>\n<transition "
         "event=\"e\"><Script>go()</Script></transition></state></scxml>",
         {"State chart slip.scxml: the onentry of state 'a' (row 2) begins with the element 'scirpt', not "
          "with a script; "
          "it runs nothing",
          "State chart slip.scxml: the onexit of state 'a' (row 3) begins with the element 'log', not with a "
          "script; it "
          "runs nothing",
          "State chart slip.scxml: the transition of state 'a' (row 4) begins with the element 'Script', not "
          "with a "
          "script; it runs nothing"}},
        {"empty content and blank scripts are no slip",
         "<scxml><state id=\"a\"><onentry/><onexit><script> </script></onexit><transition event=\"e\"/>"
         "</state></scxml>",
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(StateChartTemplate::LoadFromText(c.xml, "slip.scxml"));
        std::vector<std::string> warnings;
        for (const LogCapture::Line& line : log.Lines())
        {
            EXPECT_EQ(line.level, cl_Logger::LEVEL_WARNING);
            // Cuts off the place in the source that follows the arrow, so the expected texts do
            // not depend on it. Without an arrow find gives npos and the whole line is kept.
            warnings.push_back(line.text.substr(0, line.text.find(" -> ")));
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// States s1 to s<levels>, each inside the one before.
std::string NestedChart(int levels)
{
    // The start state is the innermost one, so resolving initialstate also has to reach the full
    // depth.
    std::string text = "<scxml initialstate=\"s" + std::to_string(levels) + "\">";
    for (int i = 1; i <= levels; ++i)
        text += "<state id=\"s" + std::to_string(i) + "\">";
    for (int i = 1; i <= levels; ++i)
        text += "</state>";
    return text + "</scxml>";
}

TEST(StateChartTemplate, ChartsNestedDeeperThanTheXmlLimitAreRefusedUnread)
{
    LogCapture log;
    // The scxml element counts as a level too: 5000 nested states make the 5001 levels named in
    // the log.
    EXPECT_FALSE(StateChartTemplate::LoadFromText(NestedChart(5000), "deep.scxml"));
    EXPECT_TRUE(log.Contains("deep.scxml nests elements 5001 levels deep", cl_Logger::LEVEL_ERROR));

    // With scxml on top, MAX_XML_DEPTH - 1 states give exactly MAX_XML_DEPTH levels, the deepest
    // chart that still loads. Together with the refused chart this shows that the limit itself is
    // allowed.
    std::unique_ptr<StateChartTemplate> chart =
        StateChartTemplate::LoadFromText(NestedChart(MAX_XML_DEPTH - 1), "limit.scxml");
    ASSERT_TRUE(chart);
    const BasicState* deepest = chart->FindState("s" + std::to_string(MAX_XML_DEPTH - 1));
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->GetChildren().empty());
}
} // namespace
