// Scripts that would exhaust the stack or memory stop with a clear error,
// and the interpreter stays usable afterwards.
#include <gtest/gtest.h>

#include "mel_test_support.h"

namespace {

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Runs `text`, which must fail with an error containing `expected`; then the
// same session must still run a plain statement.
void expectStopped(const std::string& text, const std::string& expected)
{
    meltest::Session session;
    EXPECT_FALSE(session.run(text));
    ASSERT_FALSE(session.out.errors.empty());
    EXPECT_NE(session.out.errors.front().find(expected), std::string::npos) << session.out.errors.front();
    EXPECT_EQ(session.out.printed, "");
    session.out.clear();
    EXPECT_TRUE(session.run("print \"still here\";"));
    EXPECT_EQ(session.out.printed, "still here");
}

TEST(MelLimits, DeepNestingIsASyntaxError)
{
    const size_t deep = 100000;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"parentheses", "print " + repeated("(", deep) + "1" + repeated(")", deep) + ";"},
        {"blocks", repeated("{", deep) + repeated("}", deep)},
        {"unary operators", "print (" + repeated("!", deep) + "1);"},
        {"if statements", repeated("if (1) ", deep) + "print 1;"},
        {"calls", "print " + repeated("abs(", deep) + "1" + repeated(")", deep) + ";"},
        {"array literal", "$a = " + repeated("{", deep) + repeated("}", deep) + ";"},
        {"index chain", "int $a[]; print $a" + repeated("[0]", deep) + ";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectStopped(c.text, "Nesting too deep");
        std::string error;
        EXPECT_FALSE(mel::parseOnly(c.text, &error));
        EXPECT_NE(error.find("Nesting too deep"), std::string::npos) << error;
    }
}

TEST(MelLimits, NestingWithinTheLimitsRuns)
{
    meltest::Session session;
    ASSERT_TRUE(session.run("print " + repeated("(", 100) + "7" + repeated(")", 100) + ";"));
    ASSERT_TRUE(session.run("print (0" + repeated(" + 1", 500) + ");"));
    ASSERT_TRUE(session.run("print (1" + repeated(" && 1", 500) + ");"));
    ASSERT_TRUE(session.run(
        "proc int depth(int $n) { if ($n == 0) return 0; return 1 + depth($n - 1); } print (\" \" + depth(200));"));
    EXPECT_EQ(session.out.printed, "75001 200");
}

// A chain is not nesting: however long, a flat operator chain or an
// `else if` chain is one level for the parser and the evaluator.
TEST(MelLimits, LongChainsAreNotNesting)
{
    std::string arms;
    for (int i = 0; i < 3000; ++i) {
        arms += "else if ($x == " + std::to_string(i) + ") print \"arm " + std::to_string(i) + "\";\n";
    }
    struct Case {
        const char* what;
        std::string text;
        const char* printed;
    } cases[] = {
        {"sum", "print (0" + repeated(" + 1", 100000) + ");", "100000"},
        {"mixed operators", "print (1" + repeated(" + 2 - 1", 20000) + ");", "20001"},
        {"string concatenation", "print (\"\"" + repeated(" + \"ab\"", 3000) + " == \"" + repeated("ab", 3000) + "\");",
         "1"},
        {"logical", "print (0" + repeated(" || 0", 20000) + " || 1" + repeated(" && 1", 20000) + ");", "1"},
        {"chain of nested terms", "print (0" + repeated(" + (1 + (1 + 1))", 20000) + ");", "60000"},
        {"else if, last arm", "int $x = 2999;\nif ($x < 0) print \"none\";\n" + arms, "arm 2999"},
        {"else if, final else", "int $x = 9999;\nif ($x < 0) print \"none\";\n" + arms + "else print \"else\";",
         "else"},
        {"else if in a proc",
         "proc string pick(int $x) { if ($x < 0) return \"none\";\n" +
             std::string("else if ($x == 0) return \"zero\";\n") +
             repeated("else if ($x == 1) return \"one\";\n", 2000) + "return \"many\"; }\nprint (pick(1) + pick(7));",
         "onemany"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meltest::Session session;
        EXPECT_TRUE(session.run(c.text));
        EXPECT_EQ(session.out.printed, c.printed);
        EXPECT_TRUE(session.out.errors.empty());
        EXPECT_TRUE(mel::parseOnly(c.text, nullptr));
    }
    // Real nesting inside a chain is still nesting.
    expectStopped("print (0 + " + repeated("(1 + ", 100000) + "1" + repeated(")", 100000) + ");", "Nesting too deep");
    expectStopped("if (0) print 0; else if (1) " + repeated("{", 100000) + repeated("}", 100000), "Nesting too deep");
}

TEST(MelLimits, RunawayRecursionStops)
{
    expectStopped("proc f() { f(); } f(); print \"after\";", "Stack overflow");
    expectStopped("proc int g(int $n) { return g($n + 1) + 1; } print g(0);", "Stack overflow");
    // Each level parses and runs a new text: a different path down the stack.
    expectStopped("proc h(int $n) { eval(\"h(\" + ($n + 1) + \")\"); } h(0);", "Stack overflow");
}

TEST(MelLimits, RunawayMemoryStops)
{
    expectStopped("int $a[]; $a[2000000000] = 1;", "beyond the limit");
    expectStopped("string $s = \"x\"; while (1) $s = $s + $s;", "String longer than");
    expectStopped("int $n[-1];", "Invalid array size");
}

TEST(MelLimits, NoShellAndNoFilesButSource)
{
    // The language has no way to start a program or open a file; it sees the
    // file system only through source, getFileList and sysFile -makeDir.
    for (const char* name : {"system", "exec", "popen", "fopen", "fwrite", "fprint", "python", "getenv", "putenv",
                             "filetest", "shellExec"}) {
        SCOPED_TRACE(name);
        meltest::Session session;
        EXPECT_FALSE(session.interp.hasCommand(name));
        EXPECT_FALSE(session.run(std::string(name) + "(\"echo hi\");"));
        ASSERT_EQ(session.out.errors.size(), 1u);
        EXPECT_EQ(session.out.errors[0], std::string("line 1: Cannot find procedure \"") + name + "\".");
    }
}

}  // namespace
