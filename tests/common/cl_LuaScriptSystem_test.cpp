/*
 * Tests the bridge between Lua and the program in both directions: globals, script results and
 * sendcmd arguments become cl_Argument values, and values and receiver results go back to Lua.
 * Text and files are run through the script system, commands arrive at a recording receiver, and
 * errors are read from the captured log. Calls are followed by a check that the Lua stack is
 * balanced, since a value left behind would shift later work. For the out-of-memory tests an
 * allocator is put into the live state and made to refuse growth at a chosen moment. The last test
 * needs no fixture, because it closes the script system itself.
 */
#include "common/cl_ArgTable.h"
#include "common/cl_Argument.h"
#include "common/cl_Command.h"
#include "common/cl_LuaScriptSystem.h"
#include "support/ArgumentText.h"
#include "support/LogLine.h"
#include "support/ScriptSystemFixture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Keeps a copy of every command it gets and answers through the handler (true without one).
class TestReceiver final : public ICommandReceiver
{
public:
    // Registers its own address, so the object must stay where it is until the destructor takes
    // the name out again, and the distributor must outlive it.
    TestReceiver(cl_CommandDistributor& distributor, const std::string& name)
        : m_distributor(distributor), m_name(name)
    {
        m_distributor.RegisterCmdReceiver(m_name, this);
    }
    ~TestReceiver() { m_distributor.UnRegisterCmdReceiver(m_name); }

    bool ExecuteCmd(cl_Command& cmd) override
    {
        // The copy is taken before the handler runs, so it holds the arguments but not the results
        // the handler appends. A pointer would not do, because the script system fills the same
        // command object again for later sends.
        commands.push_back(cmd);
        return handler ? handler(cmd) : true;
    }

    std::vector<cl_Command> commands;
    std::function<bool(cl_Command&)> handler;

private:
    cl_CommandDistributor& m_distributor;
    std::string m_name;
};

// Wraps the state's allocator: while armed, every allocation that asks for more room fails, so that Lua
// raises its out-of-memory error where the test chooses. Lua's arm() arms it.
class FailingAllocator
{
public:
    // Keeps the old allocator and its data pointer, then installs itself in their place. The state
    // now holds this object's address, both as allocator data and inside the Lua function "arm".
    explicit FailingAllocator(lua_State* L) : m_state(L)
    {
        m_allocate = lua_getallocf(L, &m_data);
        lua_setallocf(L, &Allocate, this);
        lua_pushlightuserdata(L, this);
        // Binds the address as the function's upvalue, so arm() finds this object without a global
        // variable in C++. The closure takes the pointer off the stack and lua_setglobal takes the
        // closure, leaving the stack as it was.
        lua_pushcclosure(L, &Arm, 1);
        lua_setglobal(L, "arm");
    }
    // Must run before the state is closed, since closing frees memory through the installed
    // allocator and would otherwise call into a dead object. Tests declare this object as a local,
    // which goes before the fixture's state.
    ~FailingAllocator() { lua_setallocf(m_state, m_allocate, m_data); }
    // A copy would put the old allocator back a second time, while the state knows only the
    // address of the first object.
    FailingAllocator(const FailingAllocator&) = delete;
    FailingAllocator& operator=(const FailingAllocator&) = delete;

    bool armed = false;

private:
    static void* Allocate(void* data, void* block, size_t oldSize, size_t newSize)
    {
        const FailingAllocator& self = *static_cast<const FailingAllocator*>(data);
        // Only growth fails. Freeing (a new size of 0) and shrinking still go through, because Lua
        // relies on these never failing. Example: from 0 to 32 bytes is refused, from 64 to 32 is
        // passed on.
        if (self.armed && newSize > oldSize)
            return nullptr;
        return self.m_allocate(self.m_data, block, oldSize, newSize);
    }

    static int Arm(lua_State* L)
    {
        // Takes effect for the next allocation, so a script can prepare its tables first and call
        // arm() just before the step that should fail.
        static_cast<FailingAllocator*>(lua_touserdata(L, lua_upvalueindex(1)))->armed = true;
        return 0;
    }

    lua_State* m_state;
    lua_Alloc m_allocate = nullptr;
    void* m_data = nullptr;
};

// The log line without its line number, as the tests spell it.
std::string Line(const std::string& message, const std::string& function)
{
    return message + " -> source\\common\\cl_LuaScriptSystem(#) <cl_LuaScriptSystem::" + function + ">";
}

// Lua's description of a file in its messages holds this many bytes: the parser's (80, internal to Lua 5.1)
// is longer than the run time's.
constexpr size_t PARSER_ID_SIZE = 80;

// A file's path as Lua's messages name it: a path too long for its description loses its start to "...".
std::string LuaShownPath(const std::string& path, size_t idSize = LUA_IDSIZE)
{
    // The marker's size counts its closing zero byte: 7 characters and 1 make 8. With an id size
    // of 80 that leaves 72, so a path of 100 bytes is shown as "..." and its last 72 bytes, while
    // one of 72 bytes is shown whole.
    const size_t shown = idSize - sizeof(" '...' ");
    return path.size() <= shown ? path : "..." + path.substr(path.size() - shown);
}

// The base fixture brings the script system, the log capture and the helpers that run Lua text.
// This class adds a recording receiver and shortcuts for the questions asked most often.
class LuaScriptSystem : public ScriptSystemFixture
{
protected:
    // The one line logged since the last Clear, without its line number, and its level.
    std::string OnlyLine(int* level = nullptr) const
    {
        // Returned as text instead of asserted, so that a comparison with the expected line fails
        // and shows the actual count. The level is left untouched in that case.
        if (m_capture.Lines().size() != 1)
            return "lines logged: " + std::to_string(m_capture.Lines().size());
        if (level)
            *level = m_capture.Lines()[0].level;
        return WithoutLineNumber(m_capture.Lines()[0].text);
    }

    // The global v after running "v = <expression>", as text; "not read" when GetGlobal failed.
    std::string GlobalAfter(const std::string& code)
    {
        Run(code);
        cl_Argument value;
        // The result is kept so that the stack is checked after a failed read as well as after a
        // good one.
        const bool read = m_system.GetGlobal("v", value);
        ExpectBalanced();
        return read ? ArgumentText(value) : "not read";
    }

    // How many values a call of sendcmd with the given Lua arguments returned.
    int SendCount(const std::string& arguments)
    {
        // Counting inside Lua with select('#', ...) includes nils. The answer is -1 when the
        // script did not return exactly one value, which no expected count can match.
        cl_ArgList results = Results("return select('#', sendcmd(" + arguments + "))");
        return results.GetSize() == 1 ? results.GetArg(0)->GetInt() : -1;
    }

    // Registered with the base fixture's script system, which is built before this member and
    // destroyed after it.
    TestReceiver m_receiver{m_system, "rec"};
};

TEST_F(LuaScriptSystem, LuaValuesBecomeArguments)
{
    // The expected text is a std::string because one row contains a zero byte. Its length of 10 is
    // 7 for "string " and 3 for the value.
    const struct
    {
        const char* value;
        std::string argument;
    } cases[] = {
        {"3.0", "int 3"},
        {"3.5", "double 3.5"},
        {"'7'", "int 7"},
        {"'2.5'", "double 2.5"},
        {"'0x10'", "int 16"},
        {"'seven'", "string seven"},
        // Strings Lua reads as numbers, and words that merely begin like them.
        {"' \\t7 '", "int 7"},
        {"'+3'", "int 3"},
        {"'-.5'", "double -0.5"},
        {"'1e3'", "int 1000"},
        {"'-Infinity'", "double -inf"},
        {"'INF'", "double inf"},
        {"'in'", "string in"},
        {"'items_key'", "string items_key"},
        {"'nap'", "string nap"},
        {"'.'", "string ."},
        {"'- 3'", "string - 3"},
        {"''", "string "},
        {"'a\\0b'", std::string("string a\0b", 10)},
        {"true", "bool true"},
        {"{}", "[]"},
        {"{10, 20}", "[int 10, int 20]"},
        {"{a = 1}", "{string a: int 1}"},
        {"{[2] = 'x'}", "{int 2: string x}"},
        // Numeric string keys count as list positions.
        {"{['1'] = 'a'}", "[string a]"},
        {"{1, {2, {a = 'b'}}}", "[int 1, [int 2, {string a: string b}]]"},
        {"{[{1}] = true}", "{[int 1]: bool true}"},
        {"{print}", "[empty]"},
        {"{f = print}", "{string f: empty}"},
        {"2^31 - 1", "int 2147483647"},
        {"-2^31", "int -2147483648"},
        // Whole numbers beyond 32 bits stay doubles instead of wrapping.
        {"2^31", "double 2147483648"},
        {"-2^40", "double -1099511627776"},
        {"1/0", "double inf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The form follows the value and not the Lua type: a whole number that fits 32 bits
        // becomes an int, whether written 3.0 or '7'. A table whose keys run 1, 2 and so on
        // becomes a list, and other tables keep their key and value pairs.
        EXPECT_EQ(GlobalAfter(std::string("v = ") + c.value), c.argument);
    }
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, ValuesWithoutArgumentFormAreRefused)
{
    for (const char* value : {"nil", "print", "coroutine.create(function() end)", "io.stdout"})
    {
        SCOPED_TRACE(value);
        Run(std::string("v = ") + value);
        // Clears after the assignment, so that the single expected line can only come from
        // GetGlobal.
        m_capture.Clear();
        cl_Argument out;
        // A value set beforehand shows that a failed read leaves the caller's argument as it was.
        out.SetInt(42);
        EXPECT_FALSE(m_system.GetGlobal("v", out));
        ExpectBalanced();
        EXPECT_EQ(ArgumentText(out), "int 42");
        int level = 0;
        EXPECT_EQ(OnlyLine(&level), Line("GetGlobal failed. Couldn't read the global 'v'!", "GetGlobal"));
        EXPECT_EQ(level, 1);
    }
}

TEST_F(LuaScriptSystem, TablesThatContainThemselvesOrNestTooDeepAreCut)
{
    // Two references to itself: without the cut the walk would branch forever.
    Run("v = {}; v.a = v; v.b = {v}");
    cl_Argument value;
    ASSERT_TRUE(m_system.GetGlobal("v", value));
    const cl_ArgTable& table = *value.GetTable();
    ASSERT_EQ(table.GetSize(), 2);
    // Lua gives no fixed order for the keys of a table, so each pair may be either one. "b" is a
    // list that holds v, which gives a list with one empty entry where v repeats.
    for (int i = 0; i < 2; ++i)
    {
        const std::string text =
            ArgumentText(table.GetPair(i)->key) + " = " + ArgumentText(table.GetPair(i)->value);
        EXPECT_TRUE(text == "string a = empty" || text == "string b = [empty]") << text;
    }
    EXPECT_TRUE(m_capture.Contains("A table that contains itself is cut off where it repeats.", 1));

    m_capture.Clear();
    // Builds 251 tables, the outermost and 250 inside it, each the only entry of the one above.
    Run("v = {}; local level = v; for i = 1, 250 do level.n = {}; level = level.n end");
    ASSERT_TRUE(m_system.GetGlobal("v", value));
    ExpectBalanced();
    int depth = 0;
    // Goes down through the single pair of each level and stops at the first value that is not a
    // table, the empty argument left by the cut. The outermost table counts as level 1, so 200
    // tables are left.
    for (const cl_Argument* level = &value; level->GetType() == cl_Argument::TYPE_TABLE;
         level = &level->GetTable()->GetPair(0)->value)
        ++depth;
    EXPECT_EQ(depth, 200);
    EXPECT_TRUE(m_capture.Contains("Tables nested deeper than 200 levels are cut off.", 1));

    // The same guard holds for command arguments.
    m_capture.Clear();
    // The command is still sent; the repeated table arrives as an empty entry.
    Run("local t = {}; t[1] = t; sendcmd('rec', 'loop', t)");
    ASSERT_EQ(m_receiver.commands.size(), 1u);
    EXPECT_EQ(ArgumentText(*m_receiver.commands[0].m_arguments.GetArg(0)), "[empty]");
    EXPECT_TRUE(m_capture.Contains("A table that contains itself is cut off where it repeats.", 1));
}

TEST_F(LuaScriptSystem, ArgumentsBecomeLuaValues)
{
    // Built in advance because it takes several steps; the row below copies it. Index -1 appends a
    // new entry and returns it, for pairs as well as for list arguments.
    cl_Argument nested;
    nested.SetTable();
    cl_ArgTable::Pair& pair = *nested.GetTable()->GetPair(-1);
    pair.key.SetString("list");
    pair.value.SetList();
    pair.value.GetList()->GetArg(-1)->SetInt(1);
    pair.value.GetList()->GetArg(-1)->SetString("a");
    pair.value.GetList()->GetArg(-1)->SetList();

    const struct
    {
        const char* what;
        std::function<void(cl_Argument&)> make;
        const char* check; // a Lua expression on v
    } cases[] = {
        {"int", [](cl_Argument& a) { a.SetInt(-5); }, "v == -5"},
        {"double", [](cl_Argument& a) { a.SetDouble(2.5); }, "v == 2.5"},
        {"string with a zero byte", [](cl_Argument& a) { a.SetString(std::string("a\0b", 3)); },
         "v == 'a\\0b'"},
        {"bool", [](cl_Argument& a) { a.SetBool(false); }, "v == false"},
        {"empty list", [](cl_Argument& a) { a.SetList(); }, "type(v) == 'table' and next(v) == nil"},
        {"nested", [&nested](cl_Argument& a) { a = nested; },
         "#v.list == 3 and v.list[1] == 1 and v.list[2] == 'a' and next(v.list[3]) == nil"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cl_Argument value;
        c.make(value);
        EXPECT_TRUE(m_system.SetGlobal("v", value));
        ExpectBalanced();
        // Checked from within Lua first, so that two conversions with opposite mistakes could not
        // cancel each other out in the round trip below.
        EXPECT_TRUE(IsTrue(c.check));
        // And back again unchanged.
        cl_Argument back;
        EXPECT_TRUE(m_system.GetGlobal("v", back));
        EXPECT_EQ(ArgumentText(back), ArgumentText(value));
    }
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, GlobalsAreTestedWithoutLoggingOrMetatables)
{
    // The metatable answers 'door' for any global that does not exist. If the lookup went through
    // it, "missing" would seem to be there and to hold "door".
    Run("word = 'door' number = 5 numeral = '5' zero = 'do\\0or' f = print "
        "setmetatable(_G, {__index = function() return 'door' end})");
    // The type counts as well as the text: the number 5 does not hold the string "5", while '5'
    // does. "zero" exists, but neither of the two texts matches it.
    const struct
    {
        const char* name;
        bool has;
        bool holdsDoor;
        bool holdsFive;
    } cases[] = {
        {"word", true, true, false},  {"number", true, false, false}, {"numeral", true, false, true},
        {"zero", true, false, false}, {"f", true, false, false},      {"missing", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_system.HasGlobal(c.name), c.has);
        EXPECT_EQ(m_system.HasGlobalString(c.name, "door"), c.holdsDoor);
        EXPECT_EQ(m_system.HasGlobalString(c.name, "5"), c.holdsFive);
        ExpectBalanced();
    }
    // Compared over its full length of 5 bytes. A comparison that stopped at the zero byte would
    // see only "do".
    EXPECT_TRUE(m_system.HasGlobalString("zero", std::string("do\0or", 5)));
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, ArgumentsWithoutLuaFormAreNotAssigned)
{
    // Values that cannot be written as Lua values: empty arguments, on their own or inside a
    // container, and a NaN key, which Lua refuses as a table index.
    const struct
    {
        const char* what;
        std::function<void(cl_Argument&)> make;
    } cases[] = {
        {"empty", [](cl_Argument&) {}},
        {"list holding an empty argument",
         [](cl_Argument& a)
         {
             a.SetList();
             a.GetList()->GetArg(-1)->SetInt(1);
             // Appends an argument and leaves it empty. The entry before it is valid, so the
             // conversion fails only after it has begun.
             a.GetList()->GetArg(-1);
         }},
        {"table with an empty value",
         [](cl_Argument& a)
         {
             a.SetTable();
             // Asking for a key that is not there adds it with an empty value.
             a.GetTable()->GetValue("x");
         }},
        {"table with a NaN key",
         [](cl_Argument& a)
         {
             a.SetTable();
             cl_ArgTable::Pair& pair = *a.GetTable()->GetPair(-1);
             pair.key.SetDouble(std::nan(""));
             pair.value.SetInt(1);
         }},
    };
    // Gives the global a value beforehand, so the check after each row shows that a refused value
    // did not even clear it.
    Run("v = 'before'");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cl_Argument value;
        c.make(value);
        EXPECT_FALSE(m_system.SetGlobal("v", value));
        ExpectBalanced();
        EXPECT_TRUE(IsTrue("v == 'before'"));
    }
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, ResultsComeLastToFirst)
{
    // Results are taken from the top of the Lua stack, so the last returned value comes first:
    // "return 1, 2" gives 2 at index 0.
    EXPECT_EQ(ArgumentText(*Results("return 1, 2").GetArg(0)), "int 2");
    EXPECT_EQ(Results("return 1, 2").GetSize(), 2);
    EXPECT_EQ(Results("x = 1").GetSize(), 0);

    cl_ArgList results;
    // An entry already in the list stays in front; new results are appended after it.
    results.GetArg(-1)->SetString("kept");
    EXPECT_TRUE(m_system.ExecuteString("return 'a', {b = true}", results));
    ASSERT_EQ(results.GetSize(), 3);
    EXPECT_EQ(ArgumentText(*results.GetArg(0)), "string kept");
    EXPECT_EQ(ArgumentText(*results.GetArg(1)), "{string b: bool true}");
    EXPECT_EQ(ArgumentText(*results.GetArg(2)), "string a");

    // More values than the stack has room for at first.
    results = Results("local t = {} for i = 1, 500 do t[i] = i end return unpack(t)");
    ASSERT_EQ(results.GetSize(), 500);
    // Again last to first: index 0 holds 500 and index 499 holds 1.
    EXPECT_EQ(results.GetArg(0)->GetInt(), 500);
    EXPECT_EQ(results.GetArg(499)->GetInt(), 1);
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, ResultThatCannotBeConvertedStopsTheTaking)
{
    cl_ArgList results;
    // Taken from the back: 3 is converted, print cannot be, and 1 is never reached.
    EXPECT_FALSE(m_system.ExecuteString("return 1, print, 3", results));
    // The value that was not taken must be removed from the stack too.
    ExpectBalanced();
    // The failed result leaves an empty argument behind, so the list holds two entries after a
    // failure and callers must go by the returned bool.
    ASSERT_EQ(results.GetSize(), 2);
    EXPECT_EQ(ArgumentText(*results.GetArg(0)), "int 3");
    EXPECT_EQ(ArgumentText(*results.GetArg(1)), "empty");
    int level = 0;
    EXPECT_EQ(OnlyLine(&level), Line("Execute String failed. Couldn't handle result 2!", "ExecuteString"));
    EXPECT_EQ(level, 1);
}

TEST_F(LuaScriptSystem, LuaErrorsInTextAreLoggedAndTheProgramGoesOn)
{
    // Error values need not be strings. Tables and nil are described by their type, and numbers
    // are written with 14 significant digits, which is why 2^70 appears as 1.1805916207174e+21.
    // Level 0 in error(7.25, 0) keeps the position out of the message.
    const struct
    {
        const char* code;
        const char* message;
    } cases[] = {
        {"error('boom')", "[string \"error('boom')\"]:1: boom"},
        {"x = = 1", "[string \"x = = 1\"]:1: unexpected symbol near '='"},
        {"local t; return t.x",
         "[string \"local t; return t.x\"]:1: attempt to index local 't' (a nil value)"},
        {"error({})", "(error object is a table value)"},
        {"error()", "(error object is a nil value)"},
        {"error(7.25, 0)", "7.25"},
        {"error(2^70, 0)", "1.1805916207174e+21"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Both overloads must fail in the same way, and the one with results must leave the list
        // empty.
        for (bool withResults : {false, true})
        {
            m_capture.Clear();
            cl_ArgList results;
            EXPECT_FALSE(withResults ? m_system.ExecuteString(c.code, results)
                                     : m_system.ExecuteString(c.code));
            ExpectBalanced();
            EXPECT_EQ(results.GetSize(), 0);
            int level = 0;
            EXPECT_EQ(OnlyLine(&level), Line(c.message, "ExecuteString"));
            EXPECT_EQ(level, 1);
        }
    }
    EXPECT_EQ(Results("return 'still running'").GetArg(0)->GetString(), "still running");
    // The text ends at its first zero byte.
    EXPECT_TRUE(m_system.ExecuteString(std::string("z = 1\0error('hidden')", 21)));
    // The length of 21 passed above covers the whole literal, 5 + 1 + 15 bytes, so the part after
    // the zero byte did reach the function and was not run.
    EXPECT_TRUE(IsTrue("z == 1"));
}

TEST_F(LuaScriptSystem, LuaFilesRunAndTheirErrorsAreLogged)
{
    TemporaryFolder folder;
    // The file returns three values that nobody asks for. The stack check after loading shows that
    // they are thrown away.
    folder.WriteFile("good.lua", "loaded = 'yes'\nreturn 1, 2, 3\n");
    folder.WriteFile("runtime.lua", "local t\nt.x = 1\n");
    folder.WriteFile("syntax.lua", "end end\n");

    EXPECT_TRUE(m_system.LoadLuaFile(folder.PathOf("good.lua")));
    ExpectBalanced();
    EXPECT_TRUE(IsTrue("loaded == 'yes'"));
    EXPECT_TRUE(m_capture.Lines().empty());

    // The expected paths are shortened by different sizes: the syntax error comes from the parser
    // with its longer description, the run-time error from the shorter LUA_IDSIZE. The message for
    // a file that cannot be opened carries the path in full.
    const struct
    {
        const char* file;
        std::string message;
    } cases[] = {
        {"runtime.lua",
         LuaShownPath(folder.PathOf("runtime.lua")) + ":2: attempt to index local 't' (a nil value)"},
        {"syntax.lua",
         LuaShownPath(folder.PathOf("syntax.lua"), PARSER_ID_SIZE) + ":1: '<eof>' expected near 'end'"},
        {"missing.lua", "cannot open " + folder.PathOf("missing.lua") + ": No such file or directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_capture.Clear();
        EXPECT_FALSE(m_system.LoadLuaFile(folder.PathOf(c.file)));
        ExpectBalanced();
        int level = 0;
        EXPECT_EQ(OnlyLine(&level), Line(c.message, "LoadLuaFile"));
        EXPECT_EQ(level, 1);
    }
    // Failed files leave the globals set by the earlier file in place.
    EXPECT_TRUE(IsTrue("loaded == 'yes'"));
}

TEST_F(LuaScriptSystem, SendcmdBuildsTheCommand)
{
    // The first two arguments name the receiver and the command; the remaining four become the
    // command's arguments. The receiver appends nothing, so Lua gets no values back.
    EXPECT_EQ(SendCount("'rec', 'Ping', 1, 'x', 2.5, {3}"), 0);
    EXPECT_EQ(SendCount("'rec', 5"), 0);
    ASSERT_EQ(m_receiver.commands.size(), 2u);
    const cl_Command& ping = m_receiver.commands[0];
    EXPECT_EQ(ping.m_name, "Ping");
    ASSERT_EQ(ping.m_arguments.GetSize(), 4);
    EXPECT_EQ(ArgumentText(*ping.m_arguments.GetArg(0)), "int 1");
    EXPECT_EQ(ArgumentText(*ping.m_arguments.GetArg(1)), "string x");
    EXPECT_EQ(ArgumentText(*ping.m_arguments.GetArg(2)), "double 2.5");
    EXPECT_EQ(ArgumentText(*ping.m_arguments.GetArg(3)), "[int 3]");
    // A number names the command by its text.
    EXPECT_EQ(m_receiver.commands[1].m_name, "5");
    EXPECT_EQ(m_receiver.commands[1].m_arguments.GetSize(), 0);
    EXPECT_TRUE(m_capture.Lines().empty());

    // An unknown receiver is no Lua error: sendcmd returns nothing and the script goes on. The
    // line comes from the distributor, so its source differs from those of the script system.
    EXPECT_EQ(SendCount("'nobody', 'Ping'"), 0);
    EXPECT_EQ(OnlyLine(), "A Command-Receiver with the name 'nobody' does not exist! -> "
                          "source\\common\\cl_CommandDistributor(#) <cl_CommandDistributor::SendCmd>");
}

TEST_F(LuaScriptSystem, SendcmdRefusesWhatItCannotSend)
{
    // The number in the message counts sendcmd's own parameters, so 3 is the first argument of the
    // command itself. A trailing nil counts as well: in the second row with arguments it is number
    // 5 and is refused, not silently dropped.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"", "'sendcmd' failed. Not enough arguments!"},
        {"'rec'", "'sendcmd' failed. Not enough arguments!"},
        {"'rec', 'SETTIMEFLOW', print", "'sendcmd' failed. Couldn't handle argument 3!"},
        {"'rec', 'x', 1, 2, nil", "'sendcmd' failed. Couldn't handle argument 5!"},
        {"nil, 'x'", "'sendcmd' failed. Couldn't handle argument 1!"},
        {"'rec', {}", "'sendcmd' failed. Couldn't handle argument 2!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        m_capture.Clear();
        EXPECT_EQ(SendCount(c.arguments), 0);
        int level = 0;
        EXPECT_EQ(OnlyLine(&level), Line(c.message, "lua_sendcmd"));
        EXPECT_EQ(level, 1);
    }
    // Arguments are checked before sending, so no command went out with only some of them.
    EXPECT_TRUE(m_receiver.commands.empty());
}

TEST_F(LuaScriptSystem, ReceiverResultsReachLua)
{
    // A receiver that fails still hands back what it appended.
    m_receiver.handler = [](cl_Command& cmd)
    {
        cmd.m_results.GetArg(-1)->SetString("first");
        cmd.m_results.GetArg(-1)->SetInt(2);
        return false;
    };
    EXPECT_TRUE(IsTrue("select('#', sendcmd('rec', 'two')) == 2"));
    // The results arrive in the order in which the receiver appended them, unlike those of
    // ExecuteString, which come last to first.
    EXPECT_TRUE(IsTrue("(function(a, b) return a == 'first' and b == 2 end)(sendcmd('rec', 'two'))"));

    m_receiver.handler = [](cl_Command& cmd)
    {
        // Once the argument is a table, GetValue creates the entry "items" on first use, and the
        // second call finds the same one again.
        cl_Argument& table = *cmd.m_results.GetArg(-1);
        table.SetTable();
        table.GetTable()->GetValue("items")->SetList();
        table.GetTable()->GetValue("items")->GetList()->GetArg(-1)->SetString("key");
        return true;
    };
    EXPECT_TRUE(IsTrue("sendcmd('rec', 'inventory').items[1] == 'key'"));

    // More results than the stack has room for at first.
    m_receiver.handler = [](cl_Command& cmd)
    {
        for (int i = 1; i <= 500; ++i)
            cmd.m_results.GetArg(-1)->SetInt(i);
        return true;
    };
    // Selecting the 500th value checks the order as well as the count.
    EXPECT_TRUE(
        IsTrue("select('#', sendcmd('rec', 'many')) == 500 and select(500, sendcmd('rec', 'many')) == 500"));
    EXPECT_TRUE(m_capture.Lines().empty());

    m_receiver.handler = [](cl_Command& cmd)
    {
        // The first result is valid and the second is empty. One that cannot be converted
        // withdraws them all: Lua gets no values instead of the first alone.
        cmd.m_results.GetArg(-1)->SetInt(1);
        cmd.m_results.GetArg(-1);
        return true;
    };
    EXPECT_EQ(SendCount("'rec', 'broken'"), 0);
    EXPECT_EQ(OnlyLine(), Line("'sendcmd' failed. Couldn't return value 2!", "lua_sendcmd"));

    // An exception must not unwind through Lua.
    m_receiver.handler = [](cl_Command&) -> bool { throw std::runtime_error("receiver broke"); };
    m_capture.Clear();
    EXPECT_EQ(SendCount("'rec', 'throw'"), 0);
    // The exception is caught inside sendcmd, its text is logged, and the script goes on with no
    // returned values.
    EXPECT_EQ(OnlyLine(), Line("'sendcmd' failed. receiver broke", "lua_sendcmd"));
}

TEST_F(LuaScriptSystem, SendcmdNestsThroughReceiversThatRunLua)
{
    // The chain is Lua, "rec", Lua again, then "inner". Each send needs a command of its own,
    // since the outer one is still being handled while the inner one is filled.
    TestReceiver inner(m_system, "inner");
    inner.handler = [](cl_Command& cmd)
    {
        cmd.m_results.GetArg(-1)->SetInt(cmd.m_arguments.GetArg(0)->GetInt() * 2);
        return true;
    };
    int heightBefore = -1;
    int heightAfter = -1;
    m_receiver.handler = [&](cl_Command& cmd)
    {
        cl_ArgList results;
        // Taken inside the receiver, where the outer sendcmd still has its values on the stack;
        // the nested run must leave these alone.
        heightBefore = lua_gettop(L);
        const bool ran =
            m_system.ExecuteString("depth = (depth or 0) + 1; return sendcmd('inner', 'deep', 7)", results);
        heightAfter = lua_gettop(L);
        cmd.m_results.GetArg(-1)->SetInt(ran ? results.GetArg(0)->GetInt() + 1 : -1);
        return true;
    };
    // The inner receiver doubles 7 to 14 and the outer one adds 1, giving 15. A depth of 1 shows
    // that the nested text ran once.
    EXPECT_TRUE(IsTrue("sendcmd('rec', 'outer') == 15 and depth == 1"));
    EXPECT_EQ(heightAfter, heightBefore);
    ASSERT_EQ(inner.commands.size(), 1u);
    EXPECT_EQ(inner.commands[0].m_name, "deep");
    EXPECT_TRUE(m_capture.Lines().empty());
}

TEST_F(LuaScriptSystem, SendcmdRunningOutOfMemoryLeavesNoSendUnderWay)
{
    // The name and the results are longer than a string keeps in itself: one left behind shows as a leak.
    const std::string name = "a receiver with a long name";
    TestReceiver receiver(m_system, name);
    // Declared after the receiver and before the first send. Until it is armed it only passes
    // requests on.
    FailingAllocator allocator(L);
    bool armOnSend = false;
    int sends = 0;
    // Remembers the address of the command object in use, which tells whether the script system
    // took the same one again.
    const cl_Command* used = nullptr;
    receiver.handler = [&](cl_Command& cmd)
    {
        used = &cmd;
        // A new text each time, so that Lua needs room for it.
        cmd.m_results.GetArg(-1)->SetString("a result long enough to be stored apart, number " +
                                            std::to_string(++sends));
        // Arms on the way out of the receiver, so the first thing to fail is handing the results
        // over to Lua.
        allocator.armed = armOnSend;
        return true;
    };
    Run("R = '" + name + "'");
    // A first send without failure records which command object serves a send that is not nested.
    Run("sendcmd(R, 'first')");
    const cl_Command* first = used;

    const struct
    {
        const char* what;
        bool armOnSend;
        const char* code;
    } cases[] = {
        {"while the results are pushed", true, "sendcmd(R, 'give')"},
        // The walk over the table needs more Lua stack than the call was given.
        {"while a deep table argument is read", false,
         "local t = {} local level = t for i = 1, 150 do level[1] = {} level = level[1] end "
         "arm() sendcmd(R, 'take', t)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        armOnSend = c.armOnSend;
        m_capture.Clear();
        EXPECT_FALSE(m_system.ExecuteString(c.code));
        // Disarmed before any check, because the checks run Lua code and need memory themselves.
        allocator.armed = false;
        armOnSend = false;
        ExpectBalanced();
        EXPECT_EQ(OnlyLine(), Line("not enough memory", "ExecuteString"));
        // The next send is the only one under way: it fills the first level's command again.
        used = nullptr;
        EXPECT_TRUE(IsTrue("sendcmd(R, 'again') ~= nil"));
        // Had the failed send still counted as under way, this one would have been treated as
        // nested and given another command object.
        EXPECT_EQ(used, first);
    }
}

TEST_F(LuaScriptSystem, RunningOutOfMemoryFailsTheOperationAndTheProgramGoesOn)
{
    // The state that has to survive each failure. The XML below would replace 'hall' by 'cellar'
    // if it were read.
    Run("kept = 'as it was' _globals = {room = 'hall'}");
    TiXmlElement saved("globals");
    // LinkEndChild hands ownership to the parent, so the elements made with new are freed along
    // with the local root element.
    auto* globals = new TiXmlElement("_globals");
    globals->SetAttribute("I", "S");
    globals->SetAttribute("V", "T");
    auto* room = new TiXmlElement("room");
    room->SetAttribute("I", "S");
    room->SetAttribute("V", "S");
    room->LinkEndChild(new TiXmlText("cellar"));
    globals->LinkEndChild(room);
    saved.LinkEndChild(globals);
    // Created only after the globals are set up, and switched on and off around each operation in
    // the loop.
    FailingAllocator allocator(L);
    cl_Argument value;
    cl_Argument text;
    text.SetString("a value no script has seen before");
    cl_ArgList results;

    const std::string memory = "not enough memory";
    // Names no script has used, so that Lua needs room to push them.
    const struct
    {
        const char* what;
        bool armFirst; // else the Lua text arms the allocator itself
        std::function<bool()> operation;
        std::vector<std::string> lines; // in order
    } cases[] = {
        {"GetGlobal",
         true,
         [&] { return m_system.GetGlobal("a name never used to read", value); },
         {Line(memory, "GetGlobal")}},
        {"SetGlobal",
         true,
         [&] { return m_system.SetGlobal("a name never used to write", text); },
         {Line(memory, "SetGlobal")}},
        {"HasGlobal",
         true,
         [&] { return m_system.HasGlobal("a name never used to ask"); },
         {Line(memory, "HasGlobal")}},
        {"HasGlobalString",
         true,
         [&] { return m_system.HasGlobalString("a name never used to compare", "x"); },
         {Line(memory, "HasGlobalString")}},
        // Reading the returned table needs more Lua stack than the call was given.
        {"ExecuteString with results",
         false,
         [&]
         {
             return m_system.ExecuteString("local t = {} local level = t for i = 1, 150 do level[1] = {} "
                                           "level = level[1] end arm() return t",
                                           results);
         },
         {Line(memory, "ExecuteString")}},
        // It answers nothing. The two texts that clear the globals cannot be compiled either.
        {"GlobalsFromXml",
         true,
         [&]
         {
             m_system.GlobalsFromXml(saved);
             // The call has no result, so false is returned to satisfy the common check; here the
             // log lines are the real test.
             return false;
         },
         {Line(memory, "ExecuteString"), Line(memory, "ExecuteString"), Line(memory, "GlobalsFromXml")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_capture.Clear();
        // The row for ExecuteString starts unarmed: its text must first be compiled and its table
        // built, and then calls arm() itself.
        allocator.armed = c.armFirst;
        EXPECT_FALSE(c.operation());
        allocator.armed = false;
        ExpectBalanced();
        std::vector<std::string> lines;
        for (const LogCapture::Line& line : m_capture.Lines())
            lines.push_back(WithoutLineNumber(line.text));
        EXPECT_EQ(lines, c.lines);
    }
    // Also covers GlobalsFromXml: since neither of its clearing texts ran, the old globals are
    // intact and nothing from the XML was added.
    EXPECT_TRUE(IsTrue("kept == 'as it was' and _globals.room == 'hall'"));
    // Read with rawget, which looks at the table itself, to show that the failed SetGlobal did not
    // create the global.
    EXPECT_EQ(Value("rawget(_G, 'a name never used to write')"), "nil");
}

TEST_F(LuaScriptSystem, ExecuteRunsTextFromLua)
{
    Run("execute('x = 5')");
    EXPECT_TRUE(IsTrue("x == 5"));

    // The first three rows are refused by execute itself. In the last, the text is run and its own
    // error is logged, so that line comes from ExecuteString.
    const struct
    {
        const char* code;
        std::string line;
    } cases[] = {
        {"execute()", Line("'execute' failed. Wrong number of arguments!", "lua_execute")},
        {"execute('x = 6', 'y = 1')", Line("'execute' failed. Wrong number of arguments!", "lua_execute")},
        {"execute({})", Line("'execute' failed. Couldn't handle argument 1!", "lua_execute")},
        {"execute('error(\"inner\")')", Line("[string \"error(\"inner\")\"]:1: inner", "ExecuteString")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        m_capture.Clear();
        // The calling text itself goes on.
        Run(c.code);
        int level = 0;
        EXPECT_EQ(OnlyLine(&level), c.line);
        EXPECT_EQ(level, 1);
    }
    // The row with two arguments did not run its first text, which would have set x to 6.
    EXPECT_TRUE(IsTrue("x == 5"));
}

TEST_F(LuaScriptSystem, ANumberRaisedInTextFromLuaIsLoggedWhenMemoryRunsOut)
{
    FailingAllocator allocator(L);
    // Lua would need room to turn the number into its text.
    EXPECT_TRUE(m_system.ExecuteString("execute('arm() error(42, 0)')"));
    // The error ended only the inner text, so the outer call succeeded with the allocator still
    // armed. It is switched off here before the checks.
    allocator.armed = false;
    ExpectBalanced();
    // Level 0 adds no position, so the error value is still the number 42 and not a string when it
    // is logged.
    EXPECT_EQ(OnlyLine(), Line("42", "ExecuteString"));
}

TEST_F(LuaScriptSystem, TestfuncWritesAnInformationLine)
{
    // The arguments have no influence on the line. Its level is 4, as for received commands, where
    // errors are logged with 1.
    Run("testfunc(1, 2)");
    int level = 0;
    EXPECT_EQ(OnlyLine(&level), Line("testfunc called from lua!", "lua_testfunc"));
    EXPECT_EQ(level, 4);
}

TEST_F(LuaScriptSystem, DifficultyComesFromGlobals)
{
    // A fraction is cut off, not rounded (2.9 gives 2), and a numeric string counts as its number.
    // Whatever cannot be read gives 0, with the reasons in the log.
    const struct
    {
        const char* globals;
        int difficulty;
        std::vector<std::string> lines; // in order
    } cases[] = {
        {"_globals = {difficulty = 2}", 2, {}},
        {"_globals = {difficulty = 2.9}", 2, {}},
        {"_globals = {difficulty = '1'}", 1, {}},
        {"_globals = {}",
         0,
         {Line("Execute String failed. Couldn't handle result 1!", "ExecuteString"),
          "Stored data-type is not an 'int' (nor a 'double'). -> source\\common\\cl_Argument(#) "
          "<cl_Argument::GetInt>"}},
        {"_globals = nil",
         0,
         {Line("[string \"return _globals.difficulty\"]:1: attempt to index global '_globals' (a nil value)",
               "ExecuteString")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.globals);
        Run(c.globals);
        // Clears after the globals are set, so that the lines compared below come from
        // GetDifficulty alone.
        m_capture.Clear();
        // Without the entry two lines appear, one for the nil result that cannot be converted and
        // one for reading an int from the empty argument. Without the table the script itself
        // fails, and that is the only line.
        EXPECT_EQ(m_system.GetDifficulty(), c.difficulty);
        ExpectBalanced();
        std::vector<std::string> lines;
        for (const LogCapture::Line& line : m_capture.Lines())
            lines.push_back(WithoutLineNumber(line.text));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(LuaScriptSystemClosing, FinalizersThatSendWhileTheStateClosesReachTheirReceiver)
{
    // Registered until the end: the system goes first.
    struct Heard final : ICommandReceiver
    {
        bool ExecuteCmd(cl_Command& cmd) override
        {
            names.push_back(cmd.m_name);
            return true;
        }
        std::vector<std::string> names;
    } heard;
    // Held by pointer so that the test decides when the state is closed. The receiver is declared
    // earlier and therefore outlives it.
    auto system = std::make_unique<cl_LuaScriptSystem>();
    system->RegisterCmdReceiver("rec", &heard);
    // The first send leaves the system a command to fill again; the proxy's finalizer runs when the state
    // is closed.
    EXPECT_TRUE(system->ExecuteString("sendcmd('rec', 'hello') local proxy = newproxy(true) "
                                      "getmetatable(proxy).__gc = function() sendcmd('rec', 'bye') end "
                                      "kept = proxy"));
    system.reset();
    // "bye" was sent by the finalizer during the reset, so the script system has to keep its
    // commands and its list of receivers usable until the Lua state is closed.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"hello", "bye"}));
}
} // namespace
