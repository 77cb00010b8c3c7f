// Errors as the host shows them: with line numbers, stopping the script at
// the failing statement, and compile errors stopping all of it.
#include <gtest/gtest.h>

#include "mel_test_support.h"

namespace {

struct Failure {
    const char* what;
    const char* text;
    const char* printed;  // what ran before the script stopped
    const char* error;    // the one error shown
};

// Expects exactly one error for each script, so a failure that is reported again on its way out of
// nested calls would show up here.
void expectFailures(const std::vector<Failure>& failures)
{
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        meltest::Session session;
        EXPECT_FALSE(session.run(failure.text));
        EXPECT_EQ(session.out.printed, failure.printed);
        // The next line reads the first error, so an empty list has to end the function here. The
        // cases after it are then skipped.
        ASSERT_EQ(session.out.errors.size(), 1u);
        EXPECT_EQ(session.out.errors[0], failure.error);
    }
}

// The whole text is parsed before anything runs, so printed is empty even where good print
// statements come first.
TEST(MelErrors, CompileErrorsStopTheWholeScript)
{
    // The position is that of the token that could not be accepted, not of the cause. In "print
    // (;" the semicolon is in column 8. A missing semicolon shows at the start of the next
    // statement, and an unclosed block at the end of the text. Unterminated strings and comments
    // are placed where they open.
    expectFailures({
        {"syntax error on line 3", "print \"one\";\nprint \"two\";\nprint (;\n", "", "Line 3.8: Syntax error"},
        {"missing semicolon between statements", "print \"a\";\nint $x = 1\nint $y = 2;", "", "Line 3.1: Syntax error"},
        {"unterminated string", "print \"a\";\nprint \"abc;\n", "", "Line 2.7: Unterminated string"},
        {"unterminated comment", "print 1;\n/* never closed\nprint 2;", "", "Line 2.1: Unterminated comment"},
        {"unterminated backtick", "string $s = `ls -sl;\n", "", "Line 1.20: Syntax error"},
        {"unclosed block", "if (1) {\n  print 1;\n", "", "Line 3.1: Syntax error"},
        {"proc inside a block", "{ proc p() {} }", "", "Line 1.3: Syntax error"},
        {"keyword as a command", "else;", "", "Line 1.1: Syntax error"},
        {"assignment to an expression", "$a + 1 = 3;", "", "Line 1.8: Syntax error"},
        {"bad character", "print 1; @", "", "Line 1.10: Invalid character"},
    });
}

// These scripts parse, so the statements before the failing one have run and their output stays.
TEST(MelErrors, RunTimeErrorsStopAtTheFailingStatement)
{
    expectFailures({
        {"unknown procedure", "print \"a\";\n\nfoo;\nprint \"b\";", "a", "line 3: Cannot find procedure \"foo\"."},
        {"unknown procedure inside a proc", "proc p() {\n  bar(1);\n}\nprint \"a\";\np();", "a",
         "line 2: Cannot find procedure \"bar\"."},
        {"error command", "print \"x\";\nerror \"bad thing\";\nprint \"y\";", "x", "line 2: bad thing"},
        {"undeclared variable", "print 1;\nprint $nope;", "1", "line 2: \"$nope\" is an undeclared variable."},
        {"wrong argument count", "proc two(int $a, int $b) {}\ntwo(1);", "",
         "line 2: Wrong number of arguments on call to two."},
        {"redeclaration as another type", "int $v = 1;\nstring $v;", "",
         "line 2: Invalid redeclaration of variable \"$v\" as a different type."},
        {"division by zero", "int $z = 0;\nprint (1 / $z);", "", "line 2: Division by zero."},
        {"string minus number", "print (\"a\" - 1);", "", "line 1: Operator \"-\" cannot be used with string values."},
        {"array where a string is wanted", "string $a[] = {\"x\"};\nstring $s = $a;", "",
         "line 2: Cannot convert data of type string[] to type string."},
        {"break outside a loop", "print 1;\nbreak;", "1", "line 2: \"break\" outside of a loop."},
        {"return outside a proc", "return 1;", "", "line 1: \"return\" outside of a procedure."},
        {"value returned from a proc without return type", "proc p() { return 1; }\np();", "",
         "line 2: Procedure p has no return type but returned a value."},
        {"unknown flag of a built-in", "workspace -bogus;", "", "line 1: Invalid flag '-bogus'"},
        {"flag without its value", "playbackOptions -min;", "", "line 1: Flag '-min' needs an argument of type float"},
        {"built-in with too many arguments", "size(\"a\", \"b\");", "",
         "line 1: Wrong number of arguments on call to size."},
        {"a regular expression outside the subset", "match(\"(ab)*\", \"abab\");", "",
         "line 1: match: a repeat after ( or ) is not supported."},
        {"error inside eval stops the caller", "eval(\"print 1; nothing;\");\nprint 2;", "1",
         "line 1: Cannot find procedure \"nothing\"."},
    });
}

// catch does not hide the error: both messages are still shown, with their own lines, while the
// script goes on with the value 1.
TEST(MelErrors, CatchReportsTheErrorAndGoesOn)
{
    meltest::Session session;
    ASSERT_TRUE(session.run("int $c = catch(error(\"boom\"));\nprint (\"after \" + $c);\n"
                            "$c = catch(`noSuchProc 1 2`);\nprint (\" then \" + $c);"));
    EXPECT_EQ(session.out.printed, "after 1 then 1");
    ASSERT_EQ(session.out.errors.size(), 2u);
    EXPECT_EQ(session.out.errors[0], "line 1: boom");
    EXPECT_EQ(session.out.errors[1], "line 3: Cannot find procedure \"noSuchProc\".");
}

// A warning is kept apart from the errors and does not make the run fail.
TEST(MelErrors, WarningsGoOn)
{
    meltest::Session session;
    ASSERT_TRUE(session.run("warning \"careful\";\nprint \"z\";"));
    EXPECT_EQ(session.out.printed, "z");
    ASSERT_EQ(session.out.warnings.size(), 1u);
    EXPECT_EQ(session.out.warnings[0], "line 1: careful");
}

// The error is raised six calls down, when $n has gone from 5 to 0. All those scopes must be
// dropped on the way out, or the next script would start inside one of them and not find $kept,
// which lives at the top level of the session.
TEST(MelErrors, StateIsSaneAfterAFailure)
{
    meltest::Session session;
    ASSERT_TRUE(session.run("int $kept = 4;"));
    EXPECT_FALSE(session.run("proc deep(int $n) { if ($n == 0) error \"bottom\"; deep($n - 1); }\ndeep(5);"));
    session.out.clear();
    ASSERT_TRUE(session.run("print $kept;"));
    EXPECT_EQ(session.out.printed, "4");
    EXPECT_TRUE(session.out.errors.empty());
}

TEST(MelErrors, ParseOnlyRunsNothing)
{
    meltest::Session session;
    std::string error;
    // The file to source does not exist here and q is not defined, yet both pass, since names are
    // looked up only when a script runs.
    EXPECT_TRUE(mel::parseOnly("print \"never\"; source nowhere; proc p() { q(); }", &error));
    EXPECT_FALSE(mel::parseOnly("print 1;\nprint (;", &error));
    EXPECT_EQ(error, "Line 2.8: Syntax error");
    // The caller may pass null when only the answer matters and not the message.
    EXPECT_FALSE(mel::parseOnly("string $s = \"open", nullptr));
}

}  // namespace
