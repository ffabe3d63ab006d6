/*
 * Checks how a receiver reads the positional arguments of a command through CommandArguments:
 * whether the required ones are there, whether the numbers are usable, what the typed getters
 * return and which table row a command name selects. The tests are tables of cases: MakeCommand
 * builds the command, the call under test runs while a LogCapture made for that row listens, and
 * then both the result and the log are compared. A signature string such as "string id, [string
 * condition]" gives positions their kind and name, and the bracket marks where the optional ones
 * start.
 */
#include "common/CommandArguments.h"

#include "common/cl_Command.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// A command of that name with the arguments that fill sets, in order.
cl_Command MakeCommand(const std::vector<std::function<void(cl_Argument&)>>& fills, const char* name = "Cmd")
{
    cl_Command cmd(name);
    // The tests rely on GetArg(-1) handing out a new argument at the end, so the fills land at
    // index 0, 1, 2 and so on. The getter test reads the second fill's -2.9 back at index 1.
    for (const auto& fill : fills)
        fill(*cmd.m_arguments.GetArg(-1));
    return cmd;
}

// Require goes by position and count, not by kind. With one argument given for "string caller, int
// layer" the second has no counterpart and is named; with none given only the first missing one,
// "string caller", is named, still in a single line.
TEST(CommandArguments, OnlyAMissingRequiredArgumentRefusesWithOneLineNamingIt)
{
    // Two fills of different kinds, so that a row can swap them and show that a number in the
    // place of a string still counts as present.
    const auto text = [](cl_Argument& argument) { argument.SetString("a"); };
    const auto number = [](cl_Argument& argument) { argument.SetInt(1); };
    const struct
    {
        const char* name;
        cl_Command cmd;
        const char* arguments;
        const char* missing; // null when the command is accepted
    } cases[] = {
        {"nothing read, nothing given", MakeCommand({}), "", nullptr},
        {"nothing read, extra given", MakeCommand({text, number}), "", nullptr},
        {"all given", MakeCommand({text, number}), "string caller, int layer", nullptr},
        {"more than read", MakeCommand({text, number, text}), "string caller, int layer", nullptr},
        {"kinds are not looked at", MakeCommand({number, text}), "string caller, int layer", nullptr},
        {"the last one missing", MakeCommand({text}), "string caller, int layer", "int layer"},
        {"all missing", MakeCommand({}), "string caller, int layer", "string caller"},
        {"optional ones may be absent", MakeCommand({text}), "string id, [string condition]", nullptr},
        {"everything after the bracket is optional", MakeCommand({}), "[number x, number y, number z]",
         nullptr},
        {"a required one before the optional", MakeCommand({}), "string id, [string condition]", "string id"},
        {"spaces around items", MakeCommand({text}), "  string a ,  string b  ", "string b"},
    };
    for (const auto& c : cases)
    {
        // Made anew for each row, so that a line from an earlier row cannot count towards this
        // one.
        LogCapture log;
        EXPECT_EQ(CommandArguments(c.cmd, "game").Require(c.arguments), c.missing == nullptr) << c.name;
        if (!c.missing)
        {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
            continue;
        }
        // An ASSERT because the message below reads Lines()[0], which must exist.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(std::string("Receiver 'game' refused the command 'Cmd': the argument '") +
                                     c.missing + "' is missing.",
                                 cl_Logger::LEVEL_WARNING))
            << c.name << ": " << log.Lines()[0].text;
    }
}

// What counts as unusable depends on the declared kind. For float, double and number a value must
// also fit a float, whose largest is about 3.4e38, so 1e300 is refused. For int only nan and the
// infinities are refused, and 1e300 passes. A kind such as "any" is not checked, and an absent
// argument is left to Require.
TEST(CommandArguments, ANumberThatIsNoNumberItCanUseRefusesWithOneLineNamingIt)
{
    // The returned fill captures the value by copy, because it runs after this lambda's parameter
    // is gone.
    const auto number = [](double value) { return [value](cl_Argument& a) { a.SetDouble(value); }; };
    const auto whole = [](cl_Argument& a) { a.SetInt(2); };
    const auto text = [](cl_Argument& a) { a.SetString("a"); };
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct
    {
        const char* name;
        cl_Command cmd;
        const char* arguments;
        const char* refusal; // null when the command is accepted
    } cases[] = {
        {"finite numbers", MakeCommand({text, number(1.5), whole}), "string id, double x, number y", nullptr},
        {"no number", MakeCommand({text, number(nan)}), "string id, double x",
         "the argument 'double x' is nan"},
        {"an infinity among the optional ones", MakeCommand({number(1), number(-inf)}), "float a, [number b]",
         "the argument 'number b' is -inf"},
        {"too large for a float", MakeCommand({number(1e300)}), "[double x]",
         "the argument 'double x' is 1e+300"},
        {"an int kind that is no number", MakeCommand({number(nan)}), "int layer",
         "the argument 'int layer' is nan"},
        {"an int kind given an infinity", MakeCommand({whole, number(inf)}), "int a, int layer",
         "the argument 'int layer' is inf"},
        {"an int kind beyond a float is truncated, not refused", MakeCommand({number(1e300)}), "int layer",
         nullptr},
        {"other kinds are not looked at", MakeCommand({number(inf)}), "any value", nullptr},
        {"absent ones are not looked at", MakeCommand({}), "[double x]", nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(CommandArguments(c.cmd, "game").AreFinite(c.arguments), c.refusal == nullptr) << c.name;
        // Exactly one line for a refusal and none for an acceptance, so a value that is reported
        // twice fails here too.
        EXPECT_EQ(log.Lines().size(), c.refusal ? 1u : 0u) << c.name;
        if (c.refusal)
            EXPECT_TRUE(log.Contains(std::string("Receiver 'game' refused the command 'Cmd': ") + c.refusal +
                                         ", no number it can use.",
                                     cl_Logger::LEVEL_WARNING))
                << c.name << ": " << log.Lines()[0].text;
    }
}

// An absent argument and one of the wrong kind both give the default, but only the wrong kind
// warns. Int and double convert into each other, with -2.9 becoming -2; strings and bools do not
// convert to numbers, nor numbers to them.
TEST(CommandArguments, GettersGiveTheArgumentsValueOrItsDefaultWithTheGettersWarningNamingTheCommand)
{
    // One argument of each kind, at index 0 to 3. The warnings count from 1, so reading index 2 as
    // a string complains about argument 3.
    const cl_Command cmd = MakeCommand({
        [](cl_Argument& a) { a.SetString("text"); },
        [](cl_Argument& a) { a.SetDouble(-2.9); },
        [](cl_Argument& a) { a.SetInt(3); },
        [](cl_Argument& a) { a.SetBool(true); },
    });
    const CommandArguments args(cmd, "game");
    const struct
    {
        const char* name;
        // Reads only when called, so that the warning falls into the capture of its own row. The
        // result is text so that one column fits all kinds: std::to_string prints a double with
        // six decimals, hence "3.000000", and a bool as "1".
        std::function<std::string()> read;
        const char* expected;
        const char* warning; // null: none
    } cases[] = {
        {"a string", [&] { return args.String(0); }, "text", nullptr},
        {"a double as int truncates toward zero", [&] { return std::to_string(args.Int(1)); }, "-2", nullptr},
        {"an int as double", [&] { return std::to_string(args.Double(2)); }, "3.000000", nullptr},
        {"an int as float", [&] { return std::to_string(args.Float(2)); }, "3.000000", nullptr},
        {"a bool", [&] { return std::to_string(args.Bool(3)); }, "1", nullptr},
        {"a number as string", [&] { return args.String(2); }, "",
         "Receiver 'game', command 'Cmd', argument 3: Stored data-type is not a 'string'."},
        {"a string as int", [&] { return std::to_string(args.Int(0)); }, "0",
         "Receiver 'game', command 'Cmd', argument 1: Stored data-type is not an 'int' (nor a 'double')."},
        {"a string as double", [&] { return std::to_string(args.Double(0)); }, "0.000000",
         "Receiver 'game', command 'Cmd', argument 1: Stored data-type is not a 'double' (nor an 'int')."},
        {"a number as bool", [&] { return std::to_string(args.Bool(2)); }, "0",
         "Receiver 'game', command 'Cmd', argument 3: Stored data-type is not a 'bool'."},
        {"an absent string", [&] { return args.String(4); }, "", nullptr},
        {"an absent int", [&] { return std::to_string(args.Int(4)); }, "0", nullptr},
        {"an absent bool", [&] { return std::to_string(args.Bool(-1)); }, "0", nullptr},
        {"an absent argument is empty", [&] { return std::to_string(args.Any(9).GetType()); }, "0", nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // The read has to come before the log is counted, since it is what produces the warning.
        EXPECT_EQ(c.read(), c.expected) << c.name;
        EXPECT_EQ(log.Lines().size(), c.warning ? 1u : 0u) << c.name;
        if (c.warning)
            EXPECT_TRUE(log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.name;
    }
    // Four arguments make 3 the last valid index, so Has(4) is already false.
    EXPECT_EQ(args.Count(), 4);
    EXPECT_TRUE(args.Has(3));
    EXPECT_FALSE(args.Has(4));
}

// Find joins two steps: it looks the name up in the table, then applies the row's signature as
// Require does. A known command that lacks a required argument therefore gives null, just like an
// unknown one, and only the log tells them apart.
TEST(CommandArguments, FindGivesTheRowOfTheCommandOnlyWithItsRequiredArguments)
{
    // Find works on the caller's own row type; this one has just the name and the signature.
    const struct Row
    {
        const char* name;
        const char* arguments;
    } table[] = {{"Play", "string caller, [int layer]"}, {"Stop", ""}};
    const auto text = [](cl_Argument& argument) { argument.SetString("a"); };
    const struct
    {
        const char* name;
        cl_Command cmd;
        // Passing false silences the warning about an unknown name. The result is null either way.
        bool unknownWarns;
        // Points into the table above, so the comparison proves that Find returns the row itself
        // and not a copy.
        const Row* expected;
        const char* warning; // null: none
    } cases[] = {
        {"a known command", MakeCommand({text}, "Play"), true, &table[0], nullptr},
        {"the second row", MakeCommand({}, "Stop"), true, &table[1], nullptr},
        {"a missing argument", MakeCommand({}, "Play"), true, nullptr,
         "Receiver 'game' refused the command 'Play': the argument 'string caller' is missing."},
        {"an unknown name", MakeCommand({}, "Pause"), true, nullptr,
         "Receiver 'game' has no command 'Pause'."},
        {"an unknown name, quietly", MakeCommand({}, "Pause"), false, nullptr, nullptr},
        {"names are whole and case-sensitive", MakeCommand({text}, "play"), false, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(CommandArguments(c.cmd, "game").Find(table, c.unknownWarns), c.expected) << c.name;
        EXPECT_EQ(log.Lines().size(), c.warning ? 1u : 0u) << c.name;
        if (c.warning)
        {
            EXPECT_TRUE(log.Contains(c.warning, cl_Logger::LEVEL_WARNING)) << c.name;
        }
    }
}
} // namespace
