// Command syntax and argument parsing: what MSyntax accepts, what an
// invocation must look like, and what MArgDatabase gives back.
#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MSyntax.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "openmaya/syntax_data.h"

namespace {

// One syntax serves most tests here: a flag for each argument type, one with two arguments of
// different types (-p) and one with none (-f). It declares no plain arguments, so a word that
// belongs to no flag is refused. The status of addFlag is not looked at, so a new flag must keep
// to the name rules tested below.
MSyntax echoSyntax()
{
    MSyntax syntax;
    syntax.addFlag("-m", "-message", MSyntax::kString);
    syntax.addFlag("-c", "-count", MSyntax::kLong);
    syntax.addFlag("-on", "-enabled", MSyntax::kBoolean);
    syntax.addFlag("-s", "-scale", MSyntax::kDouble);
    syntax.addFlag("-u", "-unsigned", MSyntax::kUnsigned);
    syntax.addFlag("-p", "-pair", MSyntax::kString, MSyntax::kLong);
    syntax.addFlag("-f", "-fail");
    return syntax;
}

// Adds each word as a string, numbers included, so turning "7" into a number is left to the parser
// or to the reading call.
MArgList argList(const std::vector<std::string>& words)
{
    MArgList args;
    for (const std::string& word : words)
        args.addArg(MString(word.c_str()));
    return args;
}

TEST(SyntaxFlags, NamesFollowTheShortAndLongRules)
{
    struct Case {
        const char* shortName;
        const char* longName;
        bool accepted;
    };
    // The dash is not counted: a short name has one to three characters and a long name at least
    // four. So -abc with -abcd passes at both limits, while -msg is too short to be long and -abcd
    // too long to be short. Each name needs its dash.
    const Case cases[] = {
        {"-m", "-message", true}, {"-abc", "-abcd", true},  {"-m", "-msg", false},    {"-abcd", "-longer", false},
        {"m", "-message", false}, {"-", "-message", false}, {"-m", "message", false}, {nullptr, "-message", false},
    };
    for (const Case& c : cases) {
        // A fresh syntax for each row, because -m comes up several times and would otherwise be
        // refused as taken.
        MSyntax syntax;
        // Streaming a null char pointer is undefined, so the null row prints a substitute.
        EXPECT_EQ(syntax.addFlag(c.shortName, c.longName) == MS::kSuccess, c.accepted)
            << (c.shortName ? c.shortName : "(null)") << " " << c.longName;
    }
}

TEST(SyntaxFlags, ANameCanBeTakenOnlyOnce)
{
    MSyntax syntax;
    ASSERT_TRUE(syntax.addFlag("-m", "-message", MSyntax::kString));
    // One name that is taken is enough to refuse the pair, whether it is the short one, as here,
    // or the long one, as in the next call.
    EXPECT_EQ(syntax.addFlag("-m", "-mode"), MS::kFailure);
    EXPECT_EQ(syntax.addFlag("-mo", "-message"), MS::kFailure);
    // An argument type may not follow kNoArg; a gap in the list is refused even though both names
    // are free.
    EXPECT_EQ(syntax.addFlag("-mo", "-mode", MSyntax::kNoArg, MSyntax::kLong), MS::kFailure);
    // Succeeds only because the refused calls reserved nothing: -mode was offered once before and
    // -mo twice.
    EXPECT_TRUE(syntax.addFlag("-mo", "-mode"));
}

TEST(ArgumentCheck, EachMisfitIsRefusedWithItsReason)
{
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    // The message names the flag as it was typed, -count or -c. 1.5 is not cut to 1, and
    // 99999999999 does not fit a 32-bit int. For -p the word "a" satisfies the string, so the
    // complaint is about the int after it. -q is an unknown flag here because the syntax has not
    // enabled queries.
    const Case cases[] = {
        {{"-x"}, "Invalid flag '-x'"},
        {{"-m", "a", "-verbose"}, "Invalid flag '-verbose'"},
        {{"-m"}, "Flag '-m' needs an argument of type string"},
        {{"-count", "abc"}, "Flag '-count' needs an argument of type int"},
        {{"-c", "1.5"}, "Flag '-c' needs an argument of type int"},
        {{"-c", "99999999999"}, "Flag '-c' needs an argument of type int"},
        {{"-on", "maybe"}, "Flag '-on' needs an argument of type boolean"},
        {{"-s", "x1"}, "Flag '-s' needs an argument of type float"},
        {{"-u", "-1"}, "Flag '-u' needs an argument of type unsigned int"},
        {{"-p", "a"}, "Flag '-p' needs an argument of type int"},
        {{"-q", "-m"}, "Invalid flag '-q'"},
        {{"-m", "a", "-m", "b"}, "Flag '-m' can only be used once"},
        {{"stray"}, "Too many arguments: 'stray' is not expected"},
    };
    const MSyntax syntax = echoSyntax();
    for (const Case& c : cases) {
        const MArgList args = argList(c.words);
        host::ParsedArgs parsed;
        std::string error;
        // Each row is parsed twice: directly, for the error text, and through MArgDatabase, which
        // reports only a status.
        EXPECT_FALSE(host::parseArguments(syntax.data(), args, parsed, error)) << c.error;
        EXPECT_EQ(error, c.error);
        MStatus status;
        MArgDatabase db(syntax, args, &status);
        EXPECT_EQ(status, MS::kFailure) << c.error;
        // Holds even for rows such as -m a -verbose, where -m was well formed before the misfit: a
        // failed parse leaves no flags behind.
        EXPECT_FALSE(db.isFlagSet("-m")) << c.error;
    }
}

TEST(ArgumentCheck, DeclaredPlainArgumentsAreRequiredAndTyped)
{
    MSyntax syntax;
    syntax.addArg(MSyntax::kLong);
    host::ParsedArgs parsed;
    std::string error;
    EXPECT_FALSE(host::parseArguments(syntax.data(), argList({}), parsed, error));
    // The message counts arguments from 1, while getCommandArgument below counts from 0.
    EXPECT_EQ(error, "Argument 1 needs to be of type int");
    EXPECT_FALSE(host::parseArguments(syntax.data(), argList({"one"}), parsed, error));
    ASSERT_TRUE(host::parseArguments(syntax.data(), argList({"7"}), parsed, error)) << error;
    MArgDatabase db(syntax, argList({"7"}));
    int value = 0;
    EXPECT_TRUE(db.getCommandArgument(0, value));
    EXPECT_EQ(value, 7);
    // Only index 0 was declared and given, so index 1 fails instead of reading past the end.
    EXPECT_EQ(db.getCommandArgument(1, value), MS::kFailure);
}

TEST(ArgDatabase, GivesEachFlagsArgumentsByEitherName)
{
    MStatus status;
    // "-3" begins with a dash but is taken as the value of -c, not as a flag, and "hi there" stays
    // one argument because it is one word of the list.
    MArgDatabase db(
        echoSyntax(),
        argList({"-message", "hi there", "-c", "-3", "-on", "yes", "-s", "2.5", "-u", "7", "-p", "x", "4", "-f"}),
        &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(db.isFlagSet("-m"));
    // Queries accept a flag's name without its dash; the read of "scale" further down relies on
    // the same rule.
    EXPECT_TRUE(db.isFlagSet("message"));
    EXPECT_TRUE(db.isFlagSet("-fail"));
    // A flag the syntax never declared reads as not set; asking for it is no error.
    EXPECT_FALSE(db.isFlagSet("-x"));

    MString text;
    int count = 0;
    bool enabled = false;
    double scale = 0;
    unsigned int u = 0;
    EXPECT_TRUE(db.getFlagArgument("-m", 0, text));
    EXPECT_EQ(text, "hi there");
    EXPECT_TRUE(db.getFlagArgument("-count", 0, count));
    EXPECT_EQ(count, -3);
    EXPECT_TRUE(db.getFlagArgument("-on", 0, enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(db.getFlagArgument("scale", 0, scale));
    EXPECT_EQ(scale, 2.5);
    EXPECT_TRUE(db.getFlagArgument("-u", 0, u));
    EXPECT_EQ(u, 7u);
    // Index 1 is the second argument of -p. It overwrites the -3 that count still holds, so the 4
    // must come from this call.
    EXPECT_TRUE(db.getFlagArgument("-p", 1, count));
    EXPECT_EQ(count, 4);
}

TEST(ArgDatabase, AbsentFlagsAndMissingIndicesFailAndLeaveTheValue)
{
    MArgDatabase db(echoSyntax(), argList({"-m", "hi", "-f"}));
    // The starting values differ from anything on the command line and from zero, false and empty,
    // so a failing call that cleared or overwrote its output would show.
    MString text("kept");
    int count = 11;
    bool enabled = true;
    EXPECT_EQ(db.getFlagArgument("-c", 0, count), MS::kFailure);
    EXPECT_EQ(db.getFlagArgument("-m", 1, text), MS::kFailure);
    EXPECT_EQ(db.getFlagArgument("-f", 0, enabled), MS::kFailure);
    // Read as a type it is not.
    EXPECT_EQ(db.getFlagArgument("-m", 0, count), MS::kInvalidParameter);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(count, 11);
    EXPECT_TRUE(enabled);
}

TEST(ArgDatabase, BooleanWords)
{
    struct Case {
        const char* word;
        bool valid;
        bool value;
    };
    // The words are matched by case, so "TRUE" is refused, and of the numbers only 0 and 1 count.
    const Case cases[] = {
        {"1", true, true},      {"0", true, false},   {"true", true, true}, {"false", true, false},
        {"on", true, true},     {"off", true, false}, {"yes", true, true},  {"no", true, false},
        {"TRUE", false, false}, {"2", false, false},  {"", false, false},
    };
    for (const Case& c : cases) {
        MStatus status;
        MArgDatabase db(echoSyntax(), argList({"-on", c.word}), &status);
        EXPECT_EQ(status == MS::kSuccess, c.valid) << c.word;
        // Starts at the opposite of the expected value, so a read that succeeds without storing
        // anything cannot pass.
        bool value = !c.value;
        EXPECT_EQ(db.getFlagArgument("-on", 0, value) == MS::kSuccess, c.valid) << c.word;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.word;
        }
        MStatus listStatus;
        // MArgList reads the same words by itself, without a syntax. For a refused word it returns
        // false along with the failing status, which is why the invalid rows carry false.
        EXPECT_EQ(argList({c.word}).asBool(0, &listStatus), c.value) << c.word;
        EXPECT_EQ(listStatus == MS::kSuccess, c.valid) << c.word;
    }
}

TEST(ArgDatabase, QueryFlagsTakeNoArguments)
{
    MSyntax syntax = echoSyntax();
    // Without this call the same two words fail with "Invalid flag '-q'". With it, -m may stand
    // alone although it otherwise needs a string.
    syntax.enableQuery(true);
    MStatus status;
    MArgDatabase db(syntax, argList({"-q", "-m"}), &status);
    ASSERT_TRUE(status);
    EXPECT_TRUE(db.isQuery());
    EXPECT_FALSE(db.isEdit());
    EXPECT_TRUE(db.isFlagSet("-message"));
}

TEST(ArgList, ReadsWordsAsTypedValues)
{
    MArgList args;
    args.addArg(MString("12"));
    args.addArg(2.5);
    args.addArg(MString("-flag"));
    MStatus status;
    EXPECT_EQ(args.length(), 3u);
    EXPECT_EQ(args.asInt(0, &status), 12);
    EXPECT_TRUE(status);
    EXPECT_EQ(args.asDouble(1), 2.5);
    // A 2.5 asked for as an int gives 0 and a failing status; it is not truncated to 2.
    EXPECT_EQ(args.asInt(1, &status), 0);
    EXPECT_EQ(status, MS::kInvalidParameter);
    // Index 3 is one past the last word: the result is an empty string, and only the status tells
    // it from a word that is empty.
    EXPECT_EQ(args.asString(3, &status), "");
    EXPECT_EQ(status, MS::kInvalidParameter);
    // Either name may match: "-fl" is not in the list, but "-flag" stands at index 2.
    EXPECT_EQ(args.flagIndex("-fl", "-flag"), 2u);
    EXPECT_EQ(args.flagIndex("-x"), MArgList::kInvalidArgIndex);
}

}  // namespace
