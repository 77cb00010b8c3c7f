// String built-ins that scripts use for names, paths and messages.
#include <algorithm>
#include <cctype>

#include "builtin_support.h"
#include "interpreter_impl.h"
#include "pattern.h"
#include "value_ops.h"

namespace mel {

namespace {

// Reads `count` text arguments, checking the count first.
bool texts(Interpreter& interp, const CommandCall& call, size_t count, std::vector<std::string>& out)
{
    // The count has to come first: textArgument indexes call.args without a bounds test, so a
    // short call would read past its end.
    if (!argumentCount(interp, call, count, count)) {
        return false;
    }
    // Sized up front so each argument can be written straight into its slot. If a later argument
    // fails, out is left partly filled and must not be used.
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!textArgument(interp, call, i, out[i])) {
            return false;
        }
    }
    return true;
}

// Gives the argument as strings, working on a converted copy so the call's own value stays as it
// was. The caller must have checked the count first, because index is used without a bounds test.
bool stringArrayArgument(Interpreter& interp, const CommandCall& call, size_t index, std::vector<std::string>& out)
{
    Value converted;
    std::string error;
    // The isArray test comes first so that a single value is refused whatever convert would make
    // of it. The text convert leaves in error is dropped in favour of a message that names the
    // argument's position and kind.
    if (!call.args[index].isArray() || !convert(call.args[index], Kind::StringArray, converted, error)) {
        interp.error(call.name + ": argument " + std::to_string(index + 1) + " must be a string array, not " +
                     typeName(call.args[index].kind) + ".");
        return false;
    }
    out = std::move(converted.sa);
    return true;
}

// Compiles the pattern and reports a bad one under the command's name, so the callers only have to
// return false.
bool compilePattern(Interpreter& interp, const CommandCall& call, const std::string& pattern, Regex& regex)
{
    std::string error;
    if (!regex.compile(pattern, error)) {
        interp.error(call.name + ": " + error + ".");
        return false;
    }
    return true;
}

// Replaces in one pass from left to right and never searches the inserted text again, so replacing
// "a" with "aa" comes to an end. Matches do not overlap: "aaa" with "aa" replaced by "b" gives
// "ba".
std::string replacedAll(const std::string& text, const std::string& find, const std::string& replacement)
{
    // An empty search text would match at once without moving from forward, and the loop below
    // would never end.
    if (find.empty()) {
        return text;
    }
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        result.append(text, from, at - from);
        result += replacement;
        from = at + find.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

// Applies change to each byte. The cast to unsigned char is needed because the C character
// functions are undefined for negative values, which a plain char can hold for bytes above 127.
std::string mapped(std::string text, int (*change)(int))
{
    for (char& c : text) {
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    }
    return text;
}

using TextFn = std::string (*)(const std::vector<std::string>&);

// A command of `count` text arguments giving a string.
CommandFn textCommand(size_t count, TextFn fn)
{
    // count and fn are captured by value, since the command runs long after this function has
    // returned. fn is called only when texts has filled exactly count entries, so it may index
    // them without checking.
    return [count, fn](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> args;
        if (!texts(interp, call, count, args)) {
            return false;
        }
        result = Value::ofString(fn(args));
        return true;
    };
}

using TestFn = bool (*)(const std::vector<std::string>&);

// A command of `count` text arguments giving 1 or 0.
CommandFn testCommand(size_t count, TestFn fn)
{
    // Works like textCommand, with the same promise that fn sees exactly count entries.
    return [count, fn](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> args;
        if (!texts(interp, call, count, args)) {
            return false;
        }
        result = Value::ofInt(fn(args) ? 1 : 0);
        return true;
    };
}

// Escapes what would end or change a MEL string literal, so the result can be
// placed between double quotes in generated MEL.
std::string encodeMelString(const std::string& text)
{
    // Each input character is looked at once, so a backslash added here is not escaped again. The
    // three characters a"b become the four characters a\"b. Characters without a case of their own
    // are copied unchanged.
    std::string encoded;
    for (char c : text) {
        switch (c) {
            case '\\':
                encoded += "\\\\";
                break;
            case '"':
                encoded += "\\\"";
                break;
            case '\n':
                encoded += "\\n";
                break;
            case '\t':
                encoded += "\\t";
                break;
            case '\r':
                encoded += "\\r";
                break;
            default:
                encoded += c;
                break;
        }
    }
    return encoded;
}

}  // namespace

// Fills the command table. Commands that take only text and give a string or a yes or no go
// through textCommand and testCommand; the others are written out because they need numbers,
// arrays, a compiled pattern or a three-way result.
void addStringBuiltins(Interpreter::Impl& impl)
{
    auto& commands = impl.commands;

    commands["substring"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::string text;
        double first = 0;
        double last = 0;
        if (!argumentCount(interp, call, 3, 3) || !textArgument(interp, call, 0, text) ||
            !numberArgument(interp, call, 1, first) || !numberArgument(interp, call, 2, last)) {
            return false;
        }
        // 1-based and inclusive; a range beyond the text is cut to it.
        auto position = [](double index) -> long long {
            // Written as !(index > 0) so that NaN is caught together with zero and negatives;
            // converting NaN to an integer is undefined.
            if (!(index > 0)) {
                return 0;
            }
            // The cap keeps a huge index within the range of long long before the cast. Any
            // fraction is dropped, so 2.9 means position 2.
            return index > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(index);
        };
        // For "hello", 2 to 4 gives substr(1, 3), which is "ell", and 0 to 9 is cut to 1 to 5, the
        // whole text.
        long long from = std::max<long long>(1, position(first));
        long long to = std::min<long long>(static_cast<long long>(text.size()), position(last));
        // When the range is empty or starts past the end, from is greater than to. Testing that
        // first also keeps substr from throwing for a start beyond the text.
        result = Value::ofString(
            from > to ? std::string() : text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
        return true;
    };

    // Blanks inside the text stay: "  a b " has its first other character at 2 and its last at 4,
    // giving "a b". Text made only of blanks, or empty, returns early because there is no first
    // character to cut from.
    commands["strip"] = textCommand(1, [](const std::vector<std::string>& a) {
        const char* blanks = " \t\n\r\f\v";
        size_t first = a[0].find_first_not_of(blanks);
        if (first == std::string::npos) {
            return std::string();
        }
        size_t last = a[0].find_last_not_of(blanks);
        return a[0].substr(first, last - first + 1);
    });
    // The global ::toupper is the plain C function, whose type fits the int (*)(int) parameter. It
    // sees one byte at a time, so a multi-byte character is not treated as a unit.
    commands["toupper"] = textCommand(1, [](const std::vector<std::string>& a) { return mapped(a[0], ::toupper); });
    commands["tolower"] = textCommand(1, [](const std::vector<std::string>& a) { return mapped(a[0], ::tolower); });
    commands["encodeString"] = textCommand(1, [](const std::vector<std::string>& a) { return encodeMelString(a[0]); });
    commands["substituteAllString"] =
        textCommand(3, [](const std::vector<std::string>& a) { return replacedAll(a[0], a[1], a[2]); });
    commands["fromNativePath"] = textCommand(1, [](const std::vector<std::string>& a) {
        std::string path = a[0];
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    });
    // Changes the slashes only when built for Windows; elsewhere the path comes back as given.
    commands["toNativePath"] = textCommand(1, [](const std::vector<std::string>& a) {
        std::string path = a[0];
#ifdef _WIN32
        std::replace(path.begin(), path.end(), '/', '\\');
#endif
        return path;
    });
    // Cuts at the last separator of either kind and drops it: "C:/a/b.txt" gives "C:/a" and "a/b/"
    // gives "a/b". A name without a separator gives an empty string.
    commands["dirname"] = textCommand(1, [](const std::vector<std::string>& a) {
        size_t slash = a[0].find_last_of("/\\");
        return slash == std::string::npos ? std::string() : a[0].substr(0, slash);
    });
    // "dir/shot.ma" with the suffix ".ma" gives "shot". The suffix is matched exactly, case
    // included, and an empty one removes nothing.
    commands["basename"] = textCommand(2, [](const std::vector<std::string>& a) {
        size_t slash = a[0].find_last_of("/\\");
        std::string name = slash == std::string::npos ? a[0] : a[0].substr(slash + 1);
        const std::string& suffix = a[1];
        // The size test has to come before compare, because the unsigned subtraction would wrap
        // around for a suffix longer than the name.
        if (!suffix.empty() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name.erase(name.size() - suffix.size());
        }
        return name;
    });

    // compare cuts its length to the text, so a text shorter than the prefix is simply unequal. An
    // empty prefix matches any text.
    commands["startsWith"] = testCommand(2, [](const std::vector<std::string>& a) {
        return a[0].compare(0, a[1].size(), a[1]) == 0 && a[0].size() >= a[1].size();
    });
    commands["endsWith"] = testCommand(2, [](const std::vector<std::string>& a) {
        // The size test guards the subtraction, which would wrap around for a longer suffix and
        // make compare throw.
        return a[0].size() >= a[1].size() && a[0].compare(a[0].size() - a[1].size(), a[1].size(), a[1]) == 0;
    });
    // The script passes the text first and the pattern second, while globMatch takes the pattern
    // first, hence the swapped indexes.
    commands["gmatch"] = testCommand(2, [](const std::vector<std::string>& a) { return globMatch(a[1], a[0]); });

    commands["strcmp"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> args;
        if (!texts(interp, call, 2, args)) {
            return false;
        }
        // compare promises only the sign of its result, so it is reduced to -1, 0 or 1. The order
        // goes by byte value: "B" comes before "a".
        int order = args[0].compare(args[1]);
        result = Value::ofInt(order < 0 ? -1 : order > 0 ? 1 : 0);
        return true;
    };

    // Takes the pattern first and the text second. No match gives an empty string and still
    // succeeds; only a bad pattern or a wrong argument fails the statement.
    commands["match"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> args;
        Regex regex;
        if (!texts(interp, call, 2, args) || !compilePattern(interp, call, args[0], regex)) {
            return false;
        }
        size_t start = 0;
        size_t length = 0;
        result = Value::ofString(regex.search(args[1], start, length) ? args[1].substr(start, length) : std::string());
        return true;
    };

    // Takes pattern, text and replacement, and changes only the first match. The replacement is
    // inserted as plain text. substituteAllString differs on both counts: its text comes first and
    // it replaces every match of a literal string.
    commands["substitute"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> args;
        Regex regex;
        if (!texts(interp, call, 3, args) || !compilePattern(interp, call, args[0], regex)) {
            return false;
        }
        size_t start = 0;
        size_t length = 0;
        std::string text = args[1];
        if (regex.search(text, start, length)) {
            text.replace(start, length, args[2]);
        }
        result = Value::ofString(text);
        return true;
    };

    commands["stringArrayRemoveDuplicates"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> items;
        if (!argumentCount(interp, call, 1, 1) || !stringArrayArgument(interp, call, 0, items)) {
            return false;
        }
        std::vector<std::string> unique;
        // Keeps the first of equal items and their order: b, a, b gives b, a. Moving an item out
        // is fine because later searches look in unique, not in items. Each item is compared with
        // those already kept, so the time grows with the square of a long list.
        for (std::string& item : items) {
            if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
                unique.push_back(std::move(item));
            }
        }
        result = Value::ofStringArray(std::move(unique));
        return true;
    };

    // The item comes first and the array second. Items are compared whole and with case.
    commands["stringArrayContains"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::string item;
        std::vector<std::string> items;
        if (!argumentCount(interp, call, 2, 2) || !textArgument(interp, call, 0, item) ||
            !stringArrayArgument(interp, call, 1, items)) {
            return false;
        }
        result = Value::ofInt(std::find(items.begin(), items.end(), item) != items.end());
        return true;
    };

    commands["stringArrayToString"] = [](Interpreter& interp, const CommandCall& call, Value& result) {
        std::vector<std::string> items;
        std::string separator;
        if (!argumentCount(interp, call, 2, 2) || !stringArrayArgument(interp, call, 0, items) ||
            !textArgument(interp, call, 1, separator)) {
            return false;
        }
        std::string joined;
        // The separator goes only between items: a and b with "," give "a,b". An empty array gives
        // an empty string.
        for (size_t i = 0; i < items.size(); ++i) {
            joined += (i == 0 ? "" : separator) + items[i];
        }
        result = Value::ofString(joined);
        return true;
    };
}

}  // namespace mel
