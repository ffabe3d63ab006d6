// The script variables "_globals" as the save game stores them: written by GlobalsToXml, read back by
// GlobalsFromXml.
#include "support/LogLine.h"
#include "support/ScriptSystemFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>

namespace
{
// same(a, b) compares two Lua values by type and value, tables entry by entry; count(t) counts entries.
const char* const HELPERS = R"(
function same(a, b)
    if type(a) ~= type(b) then return false end
    if type(a) ~= 'table' then return a == b end
    for k, v in pairs(a) do if not same(v, rawget(b, k)) then return false end end
    for k in pairs(b) do if rawget(a, k) == nil then return false end end
    return true
end
function count(t)
    local n = 0
    for _ in pairs(t) do n = n + 1 end
    return n
end)";

// TinyXML's stream output has no indentation or line breaks, so expected elements can be written
// on one line.
std::string Compact(const TiXmlNode& node)
{
    std::string text;
    text << node;
    return text;
}

class GlobalsXml : public ScriptSystemFixture
{
protected:
    // The base comes first, since Run needs the script system. The helpers are then Lua globals
    // that the checks of a test can call.
    void SetUp() override
    {
        ScriptSystemFixture::SetUp();
        Run(HELPERS);
    }

    // The children of the written `_globals` element by name, printed compactly.
    std::map<std::string, std::string> WrittenEntries(const TiXmlElement& globals) const
    {
        // Keyed by name so that a comparison does not depend on the order of the entries.
        // Appending with += makes an element that was written twice show up as a difference.
        std::map<std::string, std::string> entries;
        for (const TiXmlElement* child = globals.FirstChildElement(); child;
             child = child->NextSiblingElement())
            entries[child->ValueStr()] += Compact(*child);
        return entries;
    }

    // Writes "_globals" into a data-binding element, prints it as a save file would hold it and reads
    // that text back. Returns the written `_globals` element's children as compact text.
    std::string SaveAndLoad()
    {
        TiXmlElement binding("databinding");
        m_system.GlobalsToXml(binding);
        ExpectBalanced();
        // Prints with indentation, unlike Compact, so the values also have to survive the white
        // space that a formatted file puts around elements.
        TiXmlPrinter printer;
        binding.Accept(&printer);
        TiXmlDocument document;
        document.Parse(printer.CStr());
        // An ASSERT would not compile in a function that returns a value, so this is an EXPECT
        // followed by an explicit return.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << printer.CStr();
        if (document.Error())
            return std::string();
        m_system.GlobalsFromXml(*document.RootElement());
        ExpectBalanced();
        // Taken from the element as written, not from the parsed text, so the result shows what
        // GlobalsToXml produced before any reading.
        const TiXmlElement* globals = binding.FirstChildElement("_globals");
        std::string entries;
        // Goes through all nodes and not just elements, so stray text between the entries would be
        // seen too.
        for (const TiXmlNode* child = globals ? globals->FirstChild() : nullptr; child;
             child = child->NextSibling())
            entries += Compact(*child);
        return entries;
    }
};

TEST_F(GlobalsXml, WritesEachEntryWithItsTypes)
{
    Run("_globals = {difficulty = 2, name = 'x', flag = true, t = {5}}");
    TiXmlElement binding("databinding");
    // The binding takes ownership of the new element. It is there so that writing is tried on an
    // element that already has a child.
    binding.LinkEndChild(new TiXmlElement("earlier"));
    m_system.GlobalsToXml(binding);
    ExpectBalanced();

    const TiXmlElement* globals = binding.LastChild()->ToElement();
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->ValueStr(), "_globals");
    EXPECT_STREQ(globals->Attribute("I"), "S");
    EXPECT_STREQ(globals->Attribute("V"), "T");
    const std::map<std::string, std::string> expected = {
        {"difficulty", R"(<difficulty I="S" V="N">2</difficulty>)"},
        {"name", R"(<name I="S" V="S">x</name>)"},
        {"flag", R"(<flag I="S" V="B">true</flag>)"},
        {"t", R"(<t I="S" V="T"><n1.000000 I="N" V="N">5</n1.000000></t>)"},
    };
    EXPECT_EQ(WrittenEntries(*globals), expected);

    // Clears the variable, so that the values checked next can only come from the XML.
    Run("_globals = nil");
    m_system.GlobalsFromXml(binding);
    ExpectBalanced();
    EXPECT_TRUE(
        IsTrue("type(_globals.difficulty) == 'number' and _globals.difficulty == 2 and "
               "_globals.name == 'x' and _globals.flag == true and #_globals.t == 1 and _globals.t[1] == 5"));
    // Loading must also reach the C++ side, which reports the difficulty from the script variable.
    EXPECT_EQ(m_system.GetDifficulty(), 2);
    EXPECT_TRUE(m_capture.Lines().empty());
}

// A string key that works as an element name becomes the name; any other goes into the attribute K
// of an element called k. A number key is named by its %f form only if that reads back exactly:
// 0.5 gives n0.500000, but 1e-7 would become 0.000000 and so goes into K with 17 digits. The
// string 'n1.000000' stays apart from the number 1 through I="S". A blank string is wrapped in
// CDATA, because the parser would drop plain white space.
TEST_F(GlobalsXml, EveryValueAndKeySurvivesSaveAndLoad)
{
    const struct
    {
        const char* what;
        const char* globals;
        const char* written; // the entries as written, when the case shows the form
    } cases[] = {
        {"empty string", "{v = ''}", R"(<v I="S" V="S" />)"},
        {"numeric string", "{v = '12'}", R"(<v I="S" V="S">12</v>)"},
        {"blank string", "{v = ' \\t\\f '}", "<v I=\"S\" V=\"S\"><![CDATA[ \t\f ]]></v>"},
        {"markup and line breaks", "{v = '<a & \"b\">\\nc'}", nullptr},
        {"zero byte", "{v = 'a\\0b'}", nullptr},
        {"0.1 + 0.2", "{v = 0.1 + 0.2}", R"(<v I="S" V="N">0.30000000000000004</v>)"},
        {"1e-7", "{v = 1e-7}", R"(<v I="S" V="N">9.9999999999999995e-08</v>)"},
        {"huge and infinite numbers", "{v = 1e300, w = -1/0}", nullptr},
        {"boolean false", "{v = false}", R"(<v I="S" V="B">false</v>)"},
        {"key with a space", "{['my key'] = 1}", R"(<k I="S" V="N" K="my key">1</k>)"},
        {"key with a leading digit", "{['1abc'] = true}", R"(<k I="S" V="B" K="1abc">true</k>)"},
        {"key with a colon", "{['a:b'] = 'c'}", R"(<k I="S" V="S" K="a:b">c</k>)"},
        {"empty key", "{[''] = 1}", R"(<k I="S" V="N" K="">1</k>)"},
        {"key beyond ASCII", "{['caf\\195\\169'] = 1}", nullptr},
        {"string key 12 of a table", "{['12'] = {1}}",
         R"(<k I="S" V="T" K="12"><n1.000000 I="N" V="N">1</n1.000000></k>)"},
        {"string key 12 of a number", "{['12'] = 1}", R"(<k I="S" V="N" K="12">1</k>)"},
        {"number key that %f keeps", "{[0.5] = 'half'}", R"(<n0.500000 I="N" V="S">half</n0.500000>)"},
        {"number key that %f would round", "{[1e-7] = 'tiny'}",
         R"(<k I="N" V="S" K="9.9999999999999995e-08">tiny</k>)"},
        {"negative and large number keys", "{[-3] = 1, [2^53 + 2] = 2}", nullptr},
        {"string key that looks like a number name", "{['n1.000000'] = 1}",
         R"(<n1.000000 I="S" V="N">1</n1.000000>)"},
        {"string key k", "{k = 1}", R"(<k I="S" V="N">1</k>)"},
        {"nested and empty tables", "{a = {b = {c = {}}}, l = {{1, 2}, {'x'}}}", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Keeps a second reference to the table, so that the loaded one can be compared with the
        // original.
        Run(std::string("_globals = ") + c.globals + "; before = _globals");
        const std::string written = SaveAndLoad();
        if (c.written)
        {
            EXPECT_EQ(written, c.written);
        }
        // The first half proves that loading made a new table; without it the comparison could be
        // of a table with itself.
        EXPECT_TRUE(IsTrue("_globals ~= before and same(before, _globals)")) << written;
    }
    // The capture is not cleared between the rows, so this covers the whole loop.
    EXPECT_TRUE(m_capture.Lines().empty());
}

// Both cuts keep the writer from recursing without end. The entry that would repeat or go too deep
// is left out, and the rest of the table is still written.
TEST_F(GlobalsXml, TablesThatContainThemselvesOrNestTooDeepAreCut)
{
    // Two loops, one from _globals to itself and one from sub to itself. Each costs one error
    // line, hence the count of 2 below, and sub is left as an empty table.
    Run("_globals = {x = 1, sub = {}}; _globals.me = _globals; _globals.sub.up = _globals.sub");
    TiXmlElement binding("databinding");
    m_system.GlobalsToXml(binding);
    ExpectBalanced();
    const std::map<std::string, std::string> expected = {
        {"x", R"(<x I="S" V="N">1</x>)"},
        {"sub", R"(<sub I="S" V="T" />)"},
    };
    EXPECT_EQ(WrittenEntries(*binding.FirstChildElement("_globals")), expected);
    EXPECT_EQ(m_capture.Count(1), 2u);
    EXPECT_TRUE(m_capture.Contains("A table that contains itself is cut off where it repeats.", 1));

    m_capture.Clear();
    // Builds 250 tables below _globals, well past the limit.
    Run("_globals = {}; local level = _globals; for i = 1, 250 do level.n = {}; level = level.n end");
    TiXmlElement deep("databinding");
    m_system.GlobalsToXml(deep);
    ExpectBalanced();
    // Counts _globals as the first level, so the limit of 200 leaves 199 nested n elements below
    // it.
    int depth = 0;
    for (const TiXmlElement* level = deep.FirstChildElement(); level; level = level->FirstChildElement())
        ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_TRUE(m_capture.Contains("Tables nested deeper than 200 levels are cut off.", 1));

    // Reading is cut at the same depth.
    m_capture.Clear();
    // Exactly 200 levels are still allowed, so reading back what was written logs nothing.
    m_system.GlobalsFromXml(deep);
    ExpectBalanced();
    EXPECT_TRUE(m_capture.Lines().empty());
    TiXmlElement* innermost = deep.FirstChildElement();
    while (innermost->FirstChildElement())
        innermost = innermost->FirstChildElement();
    auto* tooDeep = new TiXmlElement("n");
    tooDeep->SetAttribute("I", "S");
    tooDeep->SetAttribute("V", "T");
    // The parent now owns the element, so it is not deleted here.
    innermost->LinkEndChild(tooDeep);
    m_system.GlobalsFromXml(deep);
    ExpectBalanced();
    EXPECT_TRUE(m_capture.Contains("Tables nested deeper than 200 levels are cut off.", 1));
}

// The warning gives the path to the entry as a script would write it: keys that are names follow a
// dot, other keys stand in brackets, as in _globals.t.list[2][1] or _globals["a b"][0.5]. A value
// that cannot be kept is named by its own path, a key that cannot be kept by the table that holds
// it.
TEST_F(GlobalsXml, WhatASaveCannotKeepIsNamedAndTheRestIsKept)
{
    const struct
    {
        const char* what;
        const char* globals; // beside the entries keep = 1 and t = {x = 'y'}
        const char* warning;
    } cases[] = {
        {"a function", "_globals.f = print",
         "The script variable _globals.f holds a function, which a save cannot keep; it is left out."},
        {"a userdata deep in a list", "_globals.t.list = {1, {io.stdout}}",
         "The script variable _globals.t.list[2][1] holds a userdata, which a save cannot keep; it is left "
         "out."},
        {"a coroutine under a key that is no name",
         "_globals['a b'] = {[0.5] = coroutine.create(function() end)}",
         "The script variable _globals[\"a b\"][0.5] holds a thread, which a save cannot keep; it is left "
         "out."},
        {"a boolean key", "_globals[true] = 1",
         "The script table _globals has a boolean key, which a save cannot keep; its entry is left out."},
        {"a table key", "_globals.t[{}] = 1",
         "The script table _globals.t has a table key, which a save cannot keep; its entry is left out."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Run("_globals = {keep = 1, t = {x = 'y'}}");
        Run(c.globals);
        // Comes after both scripts and before the write, so the single line expected below is the
        // writer's.
        m_capture.Clear();
        TiXmlElement binding("databinding");
        m_system.GlobalsToXml(binding);
        ExpectBalanced();
        ASSERT_EQ(m_capture.Lines().size(), 1u);
        EXPECT_EQ(m_capture.Lines()[0].level, 2);
        // Compares the text before " -> ", behind which the log puts the place in the source.
        EXPECT_EQ(m_capture.Lines()[0].text.substr(0, m_capture.Lines()[0].text.find(" -> ")), c.warning);

        m_system.GlobalsFromXml(binding);
        EXPECT_TRUE(IsTrue("_globals.keep == 1 and _globals.t.x == 'y'"));
    }
}

TEST_F(GlobalsXml, NothingIsWrittenWithoutATable)
{
    for (const char* globals : {"5", "nil"})
    {
        SCOPED_TRACE(globals);
        Run(std::string("_globals = ") + globals);
        m_capture.Clear();
        TiXmlElement binding("databinding");
        m_system.GlobalsToXml(binding);
        ExpectBalanced();
        // Without a table not even an empty _globals element is written.
        EXPECT_EQ(binding.FirstChild(), nullptr);
        ASSERT_EQ(m_capture.Lines().size(), 1u);
        EXPECT_EQ(m_capture.Lines()[0].level, 2);
    }
    // The capture still holds the line of the last round, so this text belongs to "nil" and
    // depends on the order of the loop. The line number is taken out so that edits to the source
    // do not break the comparison.
    EXPECT_EQ(WithoutLineNumber(m_capture.Lines()[0].text),
              "'_globals' is a nil, not a table; no script variables are saved. -> "
              "source\\common\\cl_LuaScriptSystem(#) <cl_LuaScriptSystem::GlobalsToXml>");
}

TEST_F(GlobalsXml, ReadingFollowsTheRulesOfTheForm)
{
    const struct
    {
        const char* what;
        const char* entries;
        const char* check;
        const char* error; // an error line that names the fault, or null for none
    } cases[] = {
        {"no _globals element", "", "next(_globals) == nil", nullptr},
        {"no I attribute", R"(<x V="N">1</x>)", "next(_globals) == nil", nullptr},
        {"unknown I with text", R"(<x I="X" V="N">1</x>)", "next(_globals) == nil", nullptr},
        {"no V with text", R"(<x I="S">1</x>)", "next(_globals) == nil", nullptr},
        {"unknown V", R"(<x I="S" V="Q">1</x>)", "next(_globals) == nil", nullptr},
        {"empty element that is no table or string", R"(<x I="S" V="N" />)", "next(_globals) == nil",
         nullptr},
        {"only the first letter counts", R"(<x I="Sx" V="Number">1.5</x>)", "_globals.x == 1.5", nullptr},
        {"a boolean is true only as 'true'", R"(<x I="S" V="B">TRUE</x>)", "_globals.x == false", nullptr},
        {"a table ignores I and V", R"(<x I="X" V="N"><y I="S" V="N">1</y></x>)", "_globals.x.y == 1",
         nullptr},
        {"later entries replace earlier ones", R"(<x I="S" V="N">1</x><x I="S" V="S">two</x>)",
         "_globals.x == 'two'", nullptr},
        {"K gives the key", R"(<k I="N" V="S" K="2.5">a</k><k I="S" V="S" K="">b</k>)",
         "_globals[2.5] == 'a' and _globals[''] == 'b'", nullptr},
        {"a NaN key is passed over",
         R"(<k I="N" V="N" K="nan">1</k><nnan I="N" V="N">2</nnan><y I="S" V="N">3</y>)",
         "_globals.y == 3 and count(_globals) == 1",
         "The _globals entry 'k' has no number for a key; it is passed over."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Loading replaces the table and does not merge into it. This old entry has to be gone
        // afterwards, even when the XML has no _globals element.
        Run("_globals = {old = 1}");
        m_capture.Clear();
        // A row without entries leaves out the _globals element altogether, which is not the same
        // as an empty one.
        const std::string xml =
            std::string("<databinding>") +
            (*c.entries ? std::string("<_globals I=\"S\" V=\"T\">") + c.entries + "</_globals>" : "") +
            "</databinding>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << xml;
        m_system.GlobalsFromXml(*document.RootElement());
        ExpectBalanced();
        EXPECT_TRUE(IsTrue(c.check));
        if (c.error)
        {
            EXPECT_TRUE(m_capture.Contains(c.error, 1));
        }
        else
        {
            EXPECT_TRUE(m_capture.Lines().empty());
        }
    }
}

// Guards the older form of the save, in which entries may lack what the writer now puts there.
// Changes to the reader must keep this file loading without a log line.
TEST_F(GlobalsXml, OlderSavesStillLoad)
{
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(QUILLMERE_TEST_DATA "common/LuaGlobalsXml_old.xml"))
        << document.ErrorDesc();
    // In this file the data binding is a child of the root, whereas the other tests use it as the
    // root itself.
    const TiXmlElement* binding = document.RootElement()->FirstChildElement("databinding");
    ASSERT_NE(binding, nullptr);
    m_system.GlobalsFromXml(*binding);
    ExpectBalanced();
    EXPECT_TRUE(m_capture.Lines().empty());
    // The count of 7 is made up of difficulty, name, flag, visited, 12, empty and nothing. The
    // entries noindex and oddvalue are dropped, so any further key would be a mistake of the
    // reader.
    const char* checks[] = {
        "_globals.difficulty == 2",
        "_globals.name == 'Brother Ambrose'",
        "_globals.flag == false",
        "#_globals.visited == 2 and _globals.visited[1] == 'library' and _globals.visited[2] == 'cellar'",
        // The old form wrote a table's string key 12 as a number key.
        "_globals[12].count == 3.5 and _globals['12'] == nil",
        "type(_globals.empty) == 'table' and next(_globals.empty) == nil",
        "_globals.nothing == ''",
        "_globals.noindex == nil and _globals.oddvalue == nil",
        "count(_globals) == 7",
    };
    for (const char* check : checks)
        EXPECT_TRUE(IsTrue(check)) << check;
    EXPECT_EQ(m_system.GetDifficulty(), 2);
}
// Writing into an element that already holds an earlier save must leave nothing of it behind. The
// rows change a value, its type, the set of keys or the depth, since each could leave a stale
// text, attribute or child if old elements were reused.
TEST_F(GlobalsXml, WritingOverAnEarlierWriteGivesWhatAFreshWriteGives)
{
    const struct
    {
        const char* name;
        const char* earlier;
        // Runs between the two writes; empty when nothing is to change.
        const char* now;
    } cases[] = {
        {"nothing changed", "_globals = {a = 1, b = 'x', t = {2, 3}}", ""},
        {"a number changed", "_globals = {a = 1, b = 2}", "_globals.a = 1.5"},
        {"a number became a string", "_globals = {a = 1, b = 2, c = 3}", "_globals.b = '2'"},
        {"a key added in the middle", "_globals = {a = 1, c = 3}", "_globals.b = 2"},
        {"the last key removed", "_globals = {a = 1, b = 2}", "_globals.b = nil"},
        {"every key removed", "_globals = {a = 1, t = {1}}", "_globals = {}"},
        {"an entry deep in a table changed", "_globals = {t = {u = {1, 2}, v = 'x'}}", "_globals.t.u[2] = 5"},
        {"a table became a number", "_globals = {t = {1}, z = 1}", "_globals.t = 4"},
        {"a string became empty", "_globals = {s = 'text'}", "_globals.s = ''"},
        {"a string became white space", "_globals = {s = 'text'}", "_globals.s = '  '"},
        {"white space became a string", "_globals = {s = ' '}", "_globals.s = 'text'"},
        {"a key written into K changed", "_globals = {['a b'] = 1}",
         "_globals['a b'] = nil; _globals['a c'] = 1"},
        {"_globals is no table any more", "_globals = {a = 1}", "_globals = 5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(c.earlier);
        TiXmlElement binding("databinding");
        m_system.GlobalsToXml(binding);
        Run(c.now);
        // The second write goes into the same element as the first, while the one below starts
        // from an empty element with the same script state.
        m_system.GlobalsToXml(binding);
        TiXmlElement fresh("databinding");
        m_system.GlobalsToXml(fresh);
        ExpectBalanced();
        // Compares the whole binding with the order of its entries. When _globals is no longer a
        // table the fresh one stays empty, so the earlier _globals element has to be gone.
        EXPECT_EQ(Compact(binding), Compact(fresh));
    }
}

// The writer owns the whole content of the element it is given. The siblings before and after, the
// loose text, the child <b/> inside a value and the entry "old" all have to go, so nothing else
// may be stored in that element and expected to last.
TEST_F(GlobalsXml, WritingReplacesWhatElseTheElementHeld)
{
    Run("_globals = {a = 1}");
    TiXmlDocument document;
    document.Parse("<databinding><earlier/>text<_globals I='S' V='T'><a I='S' V='N'>1<b/></a>"
                   "<old I='S' V='N'>2</old></_globals><later/></databinding>");
    ASSERT_FALSE(document.Error());
    m_system.GlobalsToXml(*document.RootElement());
    TiXmlElement fresh("databinding");
    m_system.GlobalsToXml(fresh);
    EXPECT_EQ(Compact(*document.RootElement()), Compact(fresh));
}
} // namespace
