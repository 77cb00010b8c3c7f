// The command table as the host and the scene use it, flag parsing, and the
// session built-ins (workspace, currentTime, playbackOptions, about).
#include <algorithm>

#include <gtest/gtest.h>

#include "mel/command_versions.h"
#include "mel/flags.h"
#include "mel_test_support.h"

namespace {

using mel::Kind;
using mel::Value;

// A command that keeps what it was called with.
struct Probe {
    // Holds a copy of each call, oldest first, so a test can examine the arguments after the
    // script has ended.
    std::vector<mel::CommandCall> calls;
    mel::CommandFn fn()
    {
        // The function captures this Probe by address, so the Probe must stay in place for as long
        // as the command can be called.
        return [this](mel::Interpreter&, const mel::CommandCall& call, Value& result) {
            calls.push_back(call);
            // The argument count in the result lets a test tell from printed text which call a
            // value came from.
            result = Value::ofString("probed " + std::to_string(call.args.size()));
            return true;
        };
    }
};

// Puts the kind in front of the text, because an int 3 and a string "3" would otherwise look the
// same in a comparison.
std::string describe(const Value& v)
{
    switch (v.kind) {
        case Kind::Int:
            return "int " + v.asString();
        case Kind::Float:
            return "float " + v.asString();
        case Kind::String:
            return "string " + v.s;
        case Kind::StringArray:
            return "string[] " + v.asString();
        default:
            return "other " + v.asString();
    }
}

std::vector<std::string> describeAll(const mel::CommandCall& call)
{
    std::vector<std::string> result;
    for (const Value& arg : call.args) {
        result.push_back(describe(arg));
    }
    return result;
}

TEST(MelCommands, CommandSyntaxWords)
{
    meltest::Session session;
    Probe probe;
    session.interp.defineCommand("probe", probe.fn());
    ASSERT_TRUE(session.run("proc string shape() { return \"pCubeShape1\"; }\nint $n = 4;\n"
                            "probe -q -flag 3 -2 -0.5 1e3 \"quoted \\\"word\\\"\" |group1|pCube1 pCube1.vtx[0:3] "
                            "($n + 1) $n `shape` {\"a\", \"b\"} 3x -;"));
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_EQ(probe.calls[0].name, "probe");
    EXPECT_EQ(probe.calls[0].line, 3);
    // A word that reads as a number becomes an int or a float, so -2 is a number while -q is a
    // string. "3x" and a lone "-" stay strings. Parentheses and backquotes are evaluated first:
    // ($n + 1) with $n = 4 arrives as int 5.
    EXPECT_EQ(
        describeAll(probe.calls[0]),
        (std::vector<std::string>{"string -q", "string -flag", "int 3", "int -2", "float -0.5", "float 1000",
                                  "string quoted \"word\"", "string |group1|pCube1", "string pCube1.vtx[0:3]", "int 5",
                                  "int 4", "string pCubeShape1", "string[] a b", "string 3x", "string -"}));
}

TEST(MelCommands, FunctionSyntaxGivesTheSameArguments)
{
    meltest::Session session;
    Probe probe;
    session.interp.defineCommand("probe", probe.fn());
    // In function syntax flags are quoted strings and commas separate the arguments. Both calls
    // must hand the command the same kinds and values, so that a command need not know how it was
    // written.
    ASSERT_TRUE(session.run("int $n = 4;\nprobe -q -flag 3 -0.5 \"pCube1.tx\" ($n + 1);\n"
                            "probe(\"-q\", \"-flag\", 3, -0.5, \"pCube1.tx\", $n + 1);"));
    ASSERT_EQ(probe.calls.size(), 2u);
    EXPECT_EQ(describeAll(probe.calls[0]), describeAll(probe.calls[1]));
    EXPECT_EQ(probe.calls[1].line, 3);
}

TEST(MelCommands, ResultsFlowIntoExpressions)
{
    meltest::Session session;
    Probe probe;
    session.interp.defineCommand("probe", probe.fn());
    std::string result;
    // Backquotes call the command with two words and the parentheses with one argument, hence
    // "probed 2" and "probed 1". The text's result is that of its last statement, the print.
    ASSERT_TRUE(session.run("string $r = `probe a b`; print $r; print (\" \" + probe(1));", &result));
    EXPECT_EQ(session.out.printed, "probed 2 probed 1");
    EXPECT_EQ(result, "");  // print gives nothing
    ASSERT_TRUE(session.run("string $p = `probe x`;", &result));
    EXPECT_EQ(result, "probed 1");  // a declaration's value is the variable's
    // A command's name alone is a call without arguments, and the closing semicolon may be left
    // out.
    ASSERT_TRUE(session.run("probe", &result));
    EXPECT_EQ(result, "probed 0");
}

TEST(MelCommands, AFailingCommandStopsTheScript)
{
    meltest::Session session;
    session.interp.defineCommand("refuse", [](mel::Interpreter& interp, const mel::CommandCall&, Value&) {
        interp.error("refused");
        return false;
    });
    EXPECT_FALSE(session.run("print 1;\nrefuse;\nprint 2;"));
    EXPECT_EQ(session.out.printed, "1");
    EXPECT_EQ(session.out.errors, std::vector<std::string>{"line 2: refused"});
    session.out.clear();
    // catch turns the failure into the value 1, and the script as a whole succeeds.
    EXPECT_TRUE(session.run("print (catch(`refuse`));"));
    EXPECT_EQ(session.out.printed, "1");
}

TEST(MelCommands, DefineReplaceRemove)
{
    meltest::Session session;
    // The returned function keeps the pointer, not a copy of the text; the string literals passed
    // here live as long as the program.
    auto answer = [](const char* text) {
        return [text](mel::Interpreter&, const mel::CommandCall&, Value& result) {
            result = Value::ofString(text);
            return true;
        };
    };
    session.interp.defineCommand("which", answer("first"));
    // Defining a name again replaces the earlier function. The single removal below therefore
    // leaves the name unknown and does not bring "first" back.
    session.interp.defineCommand("which", answer("second"));
    std::string result;
    ASSERT_TRUE(session.run("which", &result));
    EXPECT_EQ(result, "second");
    EXPECT_TRUE(session.interp.hasCommand("which"));
    EXPECT_TRUE(session.interp.removeCommand("which"));
    EXPECT_FALSE(session.interp.removeCommand("which"));
    EXPECT_FALSE(session.interp.hasCommand("which"));
    EXPECT_FALSE(session.run("which;"));
    EXPECT_EQ(session.out.errors.back(), "line 1: Cannot find procedure \"which\".");
}

TEST(MelCommands, ACommandMayRemoveItselfWhileRunning)
{
    meltest::Session session;
    int runs = 0;
    // The command removes its own entry while its function is still running, so the interpreter
    // must keep that function alive until it returns. The counter shows that the second call no
    // longer reaches it.
    session.interp.defineCommand("once", [&runs](mel::Interpreter& interp, const mel::CommandCall&, Value&) {
        ++runs;
        interp.removeCommand("once");
        return true;
    });
    EXPECT_TRUE(session.run("once;"));
    EXPECT_FALSE(session.run("once;"));
    EXPECT_EQ(runs, 1);
}

TEST(MelCommands, FlagsReadTheSameInBothSyntaxes)
{
    meltest::Session session;
    // The command copies what it parsed into this struct, since the parsed flags themselves are
    // gone once the call returns.
    struct Seen {
        std::string name;
        int count = 0;
        double scale = 0;
        bool on = false;
        bool world = false;
        bool query = false;
        double along[3] = {0, 0, 0};
        std::vector<std::string> positional;
    } seen;
    // Being static, the table can be used by the function below without a capture. The trailing 3
    // makes -translate take three values; the other entries leave that number out.
    static const std::vector<mel::FlagDef> flags = {
        {"n", "name", mel::FlagType::String}, {"c", "count", mel::FlagType::Int},
        {"s", "scale", mel::FlagType::Float}, {"o", "on", mel::FlagType::Bool},
        {"w", "world", mel::FlagType::None},  {"t", "translate", mel::FlagType::Float, 3}};
    session.interp.defineCommand("reader", [&seen](mel::Interpreter& interp, const mel::CommandCall& call, Value&) {
        mel::ParsedFlags args;
        // kQueryMode admits -q as a mode. Edit mode is not requested, which is why -e is an
        // invalid flag further down. On failure the error has been reported already, so returning
        // false is enough.
        if (!mel::parseFlags(interp, call, flags, args, mel::kQueryMode)) {
            return false;
        }
        seen.name = args.text("name");
        seen.count = args.integer("count");
        seen.scale = args.number("scale");
        seen.on = args.boolean("on");
        seen.world = args.has("world");
        seen.query = args.query();
        for (int i = 0; i < 3; ++i) {
            // The fallback of -1 cannot be mistaken for the zeros that `seen` starts with, so it
            // shows that the flag was absent.
            seen.along[i] = args.numberAt("translate", i, -1.0);
        }
        seen.positional = mel::positionalNames(args);
        return true;
    });
    // "node1" follows the three values of -t and so is not taken as one of them; it becomes a
    // positional name.
    ASSERT_TRUE(session.run("reader -name cube -c 3 -s 0.5 -o yes -w -t 1 2 3.5 node1;"));
    EXPECT_EQ(seen.name, "cube");
    EXPECT_EQ(seen.count, 3);
    EXPECT_EQ(seen.scale, 0.5);
    EXPECT_TRUE(seen.on);
    EXPECT_TRUE(seen.world);
    EXPECT_EQ(seen.along[2], 3.5);
    EXPECT_EQ(seen.positional, std::vector<std::string>{"node1"});
    // Values are converted to the flag's type: the string "7" is read as an int and the int 2 as a
    // float. An array argument is spread into separate positional names.
    ASSERT_TRUE(session.run("reader(\"-n\", \"sphere\", \"-count\", \"7\", \"-scale\", 2, \"-on\", \"off\", "
                            "\"-n\", \"last\", {\"a\", \"b\"});"));
    EXPECT_EQ(seen.name, "last");  // the last use of a flag counts
    EXPECT_EQ(seen.count, 7);
    EXPECT_EQ(seen.scale, 2.0);
    EXPECT_FALSE(seen.on);
    EXPECT_FALSE(seen.world);
    EXPECT_EQ(seen.along[0], -1.0);
    EXPECT_EQ(seen.positional, (std::vector<std::string>{"a", "b"}));
    // In query mode flags take no values.
    ASSERT_TRUE(session.run("reader -q -name -on x;"));
    EXPECT_TRUE(seen.query);
    EXPECT_EQ(seen.name, "");
    // In query mode a flag's mere presence makes its boolean true. The "x" after it is not used as
    // its value and stays positional.
    EXPECT_TRUE(seen.on);
    EXPECT_EQ(seen.positional, std::vector<std::string>{"x"});

    // Messages name the flag as it was typed, here the short form, and the type it needs. "1.5x"
    // shows that a number must fill the whole word, and "-t 1 2" that two values do not satisfy
    // three.
    struct Bad {
        const char* text;
        const char* error;
    } bad[] = {
        {"reader -x 1;", "line 1: Invalid flag '-x'"},
        {"reader -e;", "line 1: Invalid flag '-e'"},
        {"reader -n;", "line 1: Flag '-n' needs an argument of type string"},
        {"reader -n x -c three;", "line 1: Flag '-c' needs an argument of type int"},
        {"reader -s 1.5x;", "line 1: Flag '-s' needs an argument of type float"},
        {"reader -o maybe;", "line 1: Flag '-o' needs an argument of type boolean"},
        {"reader -o;", "line 1: Flag '-o' needs an argument of type boolean"},
        {"reader -t 1 2;", "line 1: Flag '-t' needs 3 arguments of type float"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        session.out.clear();
        EXPECT_FALSE(session.run(b.text));
        EXPECT_EQ(session.out.errors, std::vector<std::string>{b.error});
    }
}

// One rule for boolean words wherever the host reads one.
TEST(MelCommands, BooleanWords)
{
    // The words are matched by case, so "True" and "YES" are not among them. Neither is the number
    // 2, although it is not zero.
    const struct {
        const char* word;
        int truth;  // -1: not a boolean word
    } words[] = {{"1", 1},   {"true", 1}, {"on", 1},    {"yes", 1},  {"0", 0}, {"false", 0},
                 {"off", 0}, {"no", 0},   {"True", -1}, {"YES", -1}, {"", -1}, {"2", -1}};
    for (const auto& w : words) {
        bool value = false;
        const bool known = mel::booleanWord(w.word, value);
        // A word that is not recognised counts as -1, which keeps it apart from one that means
        // false.
        EXPECT_EQ(known ? int(value) : -1, w.truth) << w.word;
    }
    meltest::Session session;
    std::string result;
    // The same words written bare in MEL stand for the ints 1 and 0.
    ASSERT_TRUE(session.run("int $t[] = {true, on, yes, false, off, no}; string $s = `stringArrayToString $t \",\"`;"
                            " $s;",
                            &result));
    EXPECT_EQ(result, "1,1,1,0,0,0");
}

TEST(MelCommands, WorkspaceTimeAndPlayback)
{
    meltest::Session session;
    session.interp.workspaceRoot = "/projects/shot1";
    std::vector<double> notified;
    session.interp.onTimeChanged([&notified](double frame) { notified.push_back(frame); });

    struct Step {
        const char* text;
        const char* result;
    } steps[] = {
        {"string $p = `workspace -q -fn`;", "/projects/shot1"},
        {"workspace -q -rd", "/projects/shot1/"},
        {"workspace -dir \"C:\\\\work\\\\shot2\\\\\"; workspace -q -fullName", "C:/work/shot2"},
        {"currentTime 12; currentTime -q", "12"},
        {"currentTime -e -2.5; currentTime -query", "-2.5"},
        {"currentTime(7)", "7"},
        {"playbackOptions -min 5 -max 30; playbackOptions -q -min", "5"},
        {"playbackOptions -q -maxTime", "30"},
        {"about -batch", "1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        std::string result;
        EXPECT_TRUE(session.run(step.text, &result));
        EXPECT_EQ(result, step.result);
    }
    EXPECT_TRUE(session.out.errors.empty());
    EXPECT_EQ(session.interp.workspaceRoot, "C:/work/shot2");
    EXPECT_EQ(session.interp.currentTime(), 7.0);
    // The three steps that set the time notified the listener in order; the queries in between did
    // not.
    EXPECT_EQ(notified, (std::vector<double>{12.0, -2.5, 7.0}));
    EXPECT_EQ(session.interp.playbackMin, 5.0);
    EXPECT_EQ(session.interp.playbackMax, 30.0);
    // Answered from the interpreter's own field, so changing it takes effect at the next call.
    session.interp.batch = false;
    std::string result;
    EXPECT_TRUE(session.run("about -b", &result));
    EXPECT_EQ(result, "0");

    // Commands that are incomplete, or hold a word that is no number, must fail with exactly one
    // error, not a chain of them.
    for (const char* bad :
         {"currentTime;", "currentTime abc;", "workspace;", "about -version;", "playbackOptions -q;"}) {
        SCOPED_TRACE(bad);
        session.out.clear();
        EXPECT_FALSE(session.run(bad));
        EXPECT_EQ(session.out.errors.size(), 1u);
    }
}

TEST(MelCommands, GlobalsFromTheHost)
{
    meltest::Session session;
    // The script still has to declare the global before using it, and that declaration keeps the
    // host's value.
    session.interp.setGlobal("$gFolder", Value::ofString("/cache"));
    ASSERT_TRUE(session.run("global string $gFolder; print $gFolder; global int $gCount = 3;"));
    EXPECT_EQ(session.out.printed, "/cache");
    Value count;
    // The host may leave out the leading "$": "gCount" finds the script's $gCount.
    ASSERT_TRUE(session.interp.getGlobal("gCount", count));
    EXPECT_EQ(count.kind, Kind::Int);
    EXPECT_EQ(count.i, 3);
    EXPECT_FALSE(session.interp.getGlobal("$neverDeclared", count));
}

// A host of one version offers that version's commands: a later one is
// unknown there as in its Maya, though a plug-in may still define the name.
TEST(MelCommands, OnlyTheCommandsOfTheHostsVersionAreOffered)
{
    struct Case {
        int version;
        bool offered;
    };
    // fileDialog2 is unknown to versions 500 and 700 and offered by 201100.
    const Case cases[] = {{500, false}, {700, false}, {201100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        meltest::Session session;
        // Set before the first script runs, so that calls, `exists` and `whatIs` all answer for
        // the same version.
        session.interp.offerCommandsOf(c.version);
        session.interp.dialogAnswers = {"a.mcf"};
        EXPECT_EQ(session.run("fileDialog2 -fm 1;"), c.offered);
        std::string exists;
        std::string what;
        ASSERT_TRUE(session.run("exists fileDialog2", &exists));
        ASSERT_TRUE(session.run("whatIs fileDialog2", &what));
        EXPECT_EQ(exists, c.offered ? "1" : "0");
        EXPECT_EQ(what, c.offered ? "Command" : "Unknown");
        if (!c.offered) {
            // One error in the whole list also shows that asking `exists` or `whatIs` about an
            // unknown name reports nothing.
            EXPECT_EQ(session.out.errors, std::vector<std::string>{"line 1: Cannot find procedure \"fileDialog2\"."});
        }
        // The older fileDialog is offered in all three versions.
        EXPECT_TRUE(session.run("print `fileDialog -m 0`;"));

        Probe probe;
        // Defining the name works whether or not the version offers it. The probe does not parse
        // flags, so "-anything" succeeding shows that it, not the built-in, received the call.
        session.interp.defineCommand("fileDialog2", probe.fn());
        EXPECT_TRUE(session.run("fileDialog2 -anything"));
        EXPECT_EQ(probe.calls.size(), 1u);
    }
}

// The table dates every built-in of the interpreter (the scene's commands
// are checked where the host defines them), and nothing twice.
TEST(MelCommands, EveryBuiltInHasTheVersionItAppearedIn)
{
    meltest::Session session;
    for (const std::string& name : session.interp.commandNames()) {
        // The versions tested start at 500, the lowest number a built-in may carry here.
        EXPECT_GE(mel::commandSince(name), 500) << name;
    }
    std::vector<std::string> names;
    for (const mel::CommandVersion& entry : mel::commandVersions()) {
        names.push_back(entry.name);
    }
    // adjacent_find compares neighbours alone, so the names are sorted first to bring equal ones
    // together. Reaching end() means there is no duplicate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
