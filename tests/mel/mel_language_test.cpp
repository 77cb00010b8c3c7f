// MEL programs and what they print: control flow, types, arrays, procs,
// globals, backticks, eval and the string built-ins.
#include <gtest/gtest.h>

#include "mel_test_support.h"

namespace {

// Runs small MEL programs and compares everything they print with the expected text. Each table
// goes through expectPrograms, which gives every program its own session, so variables, procs and
// globals cannot pass from one to the next. A program must also end without an error, even one
// that is shown but caught. Since print adds no newline after a single value, the outputs run
// together, and many programs print their own separators.
struct Program {
    const char* what;
    const char* text;
    const char* printed;
};

void expectPrograms(const std::vector<Program>& programs)
{
    for (const Program& program : programs) {
        SCOPED_TRACE(program.what);
        meltest::Session session;
        // Shows the first error next to the failed check. The list may be empty at that point, so
        // it is tested before front is called.
        EXPECT_TRUE(session.run(program.text)) << (session.out.errors.empty() ? "" : session.out.errors.front());
        EXPECT_EQ(session.out.printed, program.printed);
        EXPECT_TRUE(session.out.errors.empty());
    }
}

// The programs print at each step, so the text shows which branches ran and how often. In the
// short-circuit case, for example, "called" would appear if the right-hand side were evaluated.
TEST(MelLanguage, ControlFlow)
{
    // In the switch case, 2 prints "two" and falls through to "three", 3 enters at "three", and 9
    // goes to the default, which gives "onetwothreethree?". In the break and continue case the
    // continue at 2 still runs ++$i, or the loop would never end. A variable declared in a block
    // hides the outer one only until the block closes.
    expectPrograms({
        {"if/else", "int $x = 3; if ($x > 2) print \"big\"; else print \"small\";", "big"},
        {"else-if chain", "int $x = 2; if ($x == 1) print \"a\"; else if ($x == 2) print \"b\"; else print \"c\";",
         "b"},
        {"for", "for ($i = 0; $i < 3; $i++) print $i;", "012"},
        {"for with declaration", "for (int $i = 3; $i > 0; --$i) print $i;", "321"},
        {"break and continue", "for ($i = 0; $i < 10; ++$i) { if ($i == 2) continue; if ($i == 5) break; print $i; }",
         "0134"},
        {"while", "int $n = 3; while ($n > 0) { print $n; $n--; }", "321"},
        {"do-while runs once", "int $k = 5; do { print $k; $k++; } while ($k < 3);", "5"},
        {"for-in", "string $names[] = {\"a\", \"b\", \"c\"}; for ($n in $names) print ($n + \",\");", "a,b,c,"},
        {"for-in declaring its variable", "for (string $s in {\"x\", \"y\"}) print $s;", "xy"},
        {"switch falls through to break",
         "for ($v in {1, 2, 3, 9}) { switch ($v) { case 1: print \"one\"; break; case 2: print \"two\"; "
         "case 3: print \"three\"; break; default: print \"?\"; } }",
         "onetwothreethree?"},
        {"switch on strings", "switch (\"b\") { case \"a\": print 1; break; case \"b\": print 2; break; }", "2"},
        {"ternary", "int $a = 5; print ($a > 3 ? \"yes\" : \"no\");", "yes"},
        {"short-circuit",
         "proc int side() { print \"called\"; return 1; } if (0 && side()) print \"x\"; if (1 || side()) print \"y\";",
         "y"},
        {"block scope", "int $x = 1; { int $x = 2; print $x; } print $x;", "21"},
        {"comments", "/* block\n comment */ print \"a\"; // to the end of the line\nprint \"b\";", "ab"},
        {"command over several lines, no final semicolon", "print\n  \"x\";\nprint(\"y\")", "xy"},
    });
}

// The kinds of the operands decide the operation: two ints divide as ints and cut toward zero, so
// -7 / 2 is -3, and one float makes the result a float. Adding goes left to right, so 1 + 2 + "a"
// is "3a" but "a" + 1 + 2 is "a12".
TEST(MelLanguage, ValuesAndOperators)
{
    // Ints are 32 bits wide and wrap, so 2147483647 plus 1 becomes the lowest value. Converting
    // text to an int takes the leading digits, so "12abc" gives 12. Two vectors multiply to their
    // dot product: 1 + 4 + 9 is 14. Floats print with at most ten significant digits and no
    // trailing zeros.
    expectPrograms({
        {"int and float division",
         "print (7 / 2); print \" \"; print (7.0 / 2); print \" \"; print (7 % 3); "
         "print \" \"; print (-7 / 2);",
         "3 3.5 1 -3"},
        {"concatenation left to right", "print (\"a\" + 1 + 2); print \" \"; print (1 + 2 + \"a\");", "a12 3a"},
        {"float text", "print (1.0 / 3); print \" \"; print 2.0; print \" \"; print 0.1; print \" \"; print 1e20;",
         "0.3333333333 2 0.1 1e+20"},
        {"assignment converts to the declared type", "int $i = 3.9; print $i; $i = \"12abc\"; print (\" \" + $i);",
         "3 12"},
        {"compound assignment",
         "int $x = 10; $x += 5; $x -= 3; $x *= 2; $x /= 4; print $x; string $s = \"a\"; "
         "$s += \"b\"; print $s;",
         "6ab"},
        {"string comparison", "print (\"abc\" < \"abd\"); print (\"b\" == \"b\"); print (\"a\" != \"a\");", "110"},
        {"int arithmetic wraps", "int $big = 2147483647; $big++; print $big;", "-2147483648"},
        {"negative numbers", "print (-2 - -3); print \" \"; print (- (1 + 1));", "1 -2"},
        {"vectors",
         "vector $v = <<1, 2, 3>>; vector $w = $v * 2; print ($w.y + \" \" + ($v + $w) + \" \" + ($v * $v));",
         "4 3 6 9 14"},
        {"casts",
         "print ((int)\"42\" + 1); print \" \"; print (string(3) + \"x\"); print \" \"; "
         "print (float(\"2.5\") * 2);",
         "43 3x 5"},
        {"implicit declaration takes the value's type", "$x = 3; $y = $x * 1.5; print $y; $s = \"t\"; print $s;",
         "4.5t"},
        {"boolean words", "print (true + false + on + yes);", "3"},
        {"not", "print (!0); print (!5);", "10"},
    });
}

// Writing and reading past the end differ. A write to index 3 of an empty array grows it to 4
// elements and fills the gap with empty strings, while a read gives the zero value of the element
// type and no error.
TEST(MelLanguage, Arrays)
{
    // An array parameter refers to the caller's array, so the two calls to add leave two elements
    // in $l. Printing an array puts a newline after every element, also the last, unlike the
    // printing of a single value.
    expectPrograms({
        {"assignment past the end grows",
         "string $a[]; $a[3] = \"x\"; print size($a); print (\"[\" + $a[0] + \"]\" + $a[3]);", "4[]x"},
        {"reading past the end gives the zero value", "int $a[] = {1}; print ($a[5] + 1);", "1"},
        {"print of an array", "int $n[] = {1, 2, 3}; print (size($n) + \"\\n\"); print $n;", "3\n1\n2\n3\n"},
        {"literal of mixed numbers is float", "float $f[] = {1, 2.5}; print ($f[0] + $f[1]);", "3.5"},
        {"arrays go to procs by reference",
         "proc add(string $list[], string $item) { $list[size($list)] = $item; } "
         "string $l[]; add($l, \"a\"); add($l, \"b\"); print (size($l) + $l[1]);",
         "2b"},
        {"array returned by a proc",
         "proc string[] pair() { return {\"x\", \"y\"}; } string $p[] = pair(); "
         "print ($p[0] + $p[1]);",
         "xy"},
        {"sized declaration", "int $z[3]; print size($z);", "3"},
        {"array conversion", "int $i[] = {1, 2}; string $s[] = $i; print ($s[0] + $s[1]);", "12"},
    });
}

// A proc sees its parameters, its own variables and the globals it declares itself. Reading the
// caller's $outer fails, which is why peek returns the 1 from catchQuiet.
TEST(MelLanguage, ProcsAndGlobals)
{
    // The start value of a global is used only the first time: bump goes from 10 to 11 and then to
    // 12, where a second initialisation would give 11 again. In command syntax -2 is a number and
    // not a flag, so twice prints -4 right after 2.5. A call may stand before the proc it names,
    // as all procs are defined first.
    expectPrograms({
        {"recursion", "proc int fact(int $n) { if ($n <= 1) return 1; return $n * fact($n - 1); } print fact(10);",
         "3628800"},
        {"a proc called in both syntaxes",
         "global proc greet(string $who) { print (\"hi \" + $who + \";\"); } greet \"bob\"; greet(\"amy\"); greet sam;",
         "hi bob;hi amy;hi sam;"},
        {"numbers in command syntax convert to the parameter type",
         "proc twice(float $x) { print ($x * 2); } twice 1.25; twice -2;", "2.5-4"},
        {"procs are defined before the script runs", "later(); proc later() { print \"ok\"; }", "ok"},
        {"a proc without return value gives the zero value", "proc int none() { } print (none() + 1);", "1"},
        {"globals shared with procs",
         "global int $g = 5; proc show() { global int $g; print $g; $g++; } show(); show(); print $g;", "567"},
        {"the main window global", "global string $gMainWindow; print $gMainWindow;", "MayaWindow"},
        {"a global is initialised once",
         "proc int bump() { global int $count = 10; $count++; return $count; } bump(); print bump();", "12"},
        {"top-level variables are not seen in procs",
         "int $outer = 1; proc int peek() { return catchQuiet(`print $outer`); } print peek();", "1"},
    });
}

// eval runs its text as a script and gives the value of the last statement, here 3 for "1 + 2". In
// command syntax its words are first joined into one text.
TEST(MelLanguage, BackticksEvalCatch)
{
    // A parenthesis after the proc's name does not by itself make a function call. In the last
    // program another word follows it, so ($n + "b") is the first of two arguments and the proc
    // prints "ab" and then "c". catch gives 0 on success, not the value of what it ran.
    expectPrograms({
        {"backtick gives a proc's value",
         "proc string name() { return \"pCube1\"; } string $n = `name`; print ($n + \".tx\");", "pCube1.tx"},
        {"backtick in command syntax", "proc string word() { return \"w\"; } print `word`;", "w"},
        {"eval returns the last value", "int $r = eval(\"1 + 2\"); print $r; eval \"print \\\"x\\\"\";", "3x"},
        {"eval in command syntax joins its words", "eval print 5;", "5"},
        {"catch is 0 when nothing fails", "print catch(size(\"abc\"));", "0"},
        {"catchQuiet is 1 on failure and shows nothing", "print catchQuiet(`error \"hidden\"`);", "1"},
        {"parenthesised first word is command syntax",
         "proc two(string $a, string $b) { print ($a + $b); } string $n = \"a\"; two ($n + \"b\") \"c\";", "abc"},
    });
}

// Positions in substring start at 1 and include the end, so 2 to 4 of "Hello" is "ell"; MString in
// the host counts from 0. An end past the text is cut, and a reversed range gives an empty string.
TEST(MelLanguage, StringBuiltins)
{
    // tokenize drops empty parts, so "a|b||c" has 3, and splits at spaces when no separators are
    // given. match returns the matched text or an empty string, substitute replaces only the first
    // match, and gmatch must cover the whole text. encodeString is checked by a round trip: its
    // result goes between quotes in a script for eval, which must print the raw text again,
    // quotes, backslash and newline included.
    expectPrograms({
        {"substring, size, case",
         "string $s = \"Hello\"; print (substring($s, 2, 4) + size($s) + toupper($s) + tolower($s));",
         "ell5HELLOhello"},
        {"substring beyond the end is cut", "print (substring(\"abc\", 2, 99) + \"|\" + substring(\"abc\", 3, 1));",
         "bc|"},
        {"tokenize",
         "string $parts[]; int $n = tokenize(\"a|b||c\", \"|\", $parts); print ($n + \":\" + $parts[2]); "
         "tokenize \"x y  z\" $parts; print size($parts);",
         "3:c3"},
        {"match, substitute, gmatch",
         "print (match(\"[0-9]+\", \"abc123def\") + substitute(\"o\", \"foo\", \"0\") + gmatch(\"pCube1\", \"pC*1\") + "
         "\"|\" + match(\"^a\", \"ba\") + \"|\" + match(\"\\\\.[a-z]+$\", \"x.y.mcf\"));",
         "123f0o1||.mcf"},
        {"gmatch sets and single characters",
         "print (gmatch(\"frame12\", \"frame[0-9]?\") + \"\" + gmatch(\"ab\", \"a?c\"));", "10"},
        {"strip, startsWith, endsWith",
         "print (\"[\" + strip(\"  x y \\n\") + \"]\" + startsWith(\"meshCache\", \"mesh\") + endsWith(\"a.mcf\", "
         "\".mcf\") "
         "+ endsWith(\"a\", \"abc\"));",
         "[x y]110"},
        {"encodeString makes text safe to embed",
         "string $raw = \"it's \\\"odd\\\"; x\\\\y\\n\"; eval(\"print \\\"\" + encodeString($raw) + \"\\\";\");",
         "it's \"odd\"; x\\y\n"},
        {"exists", "proc mine() {} print (exists(\"mine\") + \"\" + exists(\"print\") + exists(\"nothingHere\"));",
         "110"},
        {"stringArrayRemoveDuplicates",
         "string $u[] = stringArrayRemoveDuplicates({\"a\", \"b\", \"a\"}); print (size($u) + $u[1]);", "2b"},
        {"paths",
         "print (dirname(\"/a/b/c.mcf\") + \" \" + basename(\"/a/b/c.mcf\", \".mcf\") + \" \" + "
         "fromNativePath(\"C:\\\\x\\\\y\"));",
         "/a/b c C:/x/y"},
        {"math", "print (floor(2.7) + \" \" + abs(-3) + \" \" + max(2, 7) + \" \" + min(1.5, 2));", "2 3 7 1.5"},
    });
}

}  // namespace
