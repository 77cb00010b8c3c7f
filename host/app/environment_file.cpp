/*
 * Reads NAME = VALUE lines into the process environment in two passes: the first checks and
 * collects the lines, the second expands each value and appends it to the variable's list.
 * Expansion waits for the second pass because it reads the live environment, which the settings
 * before it have changed by then.
 */
#include "environment_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace host {

namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is among the blanks, so a file with Windows line ends read elsewhere
    // leaves none in its values.
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isNameStart(char c)
{
    // isalpha is defined only for unsigned char values and EOF; without the cast a byte above 127
    // could arrive as a negative number.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isName(const std::string& text)
{
    if (text.empty() || !isNameStart(text[0]))
        return false;
    for (char c : text) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

std::string variable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

// A '$' not followed by a name (or by "{name}") stays as it is.
std::string expanded(const std::string& value)
{
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] != '$') {
            out += value[i++];
            continue;
        }
        if (i + 1 < value.size() && value[i + 1] == '{') {
            const std::size_t close = value.find('}', i + 2);
            // A brace left open, or around something that is not a name, falls through to the
            // plain copy below, so "${1}" stays as written.
            if (close != std::string::npos && isName(value.substr(i + 2, close - i - 2))) {
                out += variable(value.substr(i + 2, close - i - 2));
                i = close + 1;
                continue;
            }
        } else if (i + 1 < value.size() && isNameStart(value[i + 1])) {
            std::size_t end = i + 1;
            while (end < value.size() && isNameChar(value[end]))
                ++end;
            // The inserted text is not scanned again, so a '$' inside a variable's value is kept.
            out += variable(value.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        out += value[i++];
    }
    return out;
}

bool setVariable(const std::string& name, const std::string& value)
{
#if defined(_WIN32)
    return _putenv((name + "=" + value).c_str()) == 0;
#else
    return setenv(name.c_str(), value.c_str(), 1) == 0;
#endif
}

}  // namespace

bool applyEnvironmentFile(const std::string& path, std::string& error)
{
    std::ifstream file(std::filesystem::u8path(path));
    if (!file) {
        error = "cannot read the environment file '" + path + "'";
        return false;
    }
    // Every line is checked before any is applied.
    std::vector<std::pair<std::string, std::string>> settings;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (trimmed(line).empty())
            continue;
        // Only the first '=' divides the line: "A = b=c" gives A the value "b=c". Without one the
        // name is empty, which isName refuses.
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? std::string() : trimmed(line.substr(0, equals));
        if (!isName(name)) {
            error = path + ":" + std::to_string(number) + ": expected NAME = VALUE, not '" + trimmed(line) + "'";
            return false;
        }
        settings.emplace_back(name, trimmed(line.substr(equals + 1)));
    }
    if (file.bad()) {
        error = "cannot read the environment file '" + path + "'";
        return false;
    }
    for (const auto& setting : settings) {
        if (!addToList(setting.first, expanded(setting.second))) {
            error = "cannot set " + setting.first + " from '" + path + "'";
            return false;
        }
    }
    return true;
}

bool addToList(const std::string& name, const std::string& value)
{
    const std::string present = variable(name);
    // With "/a" present and "/b" given, the result is "/a", the separator, "/b". An empty side
    // brings no separator, so no empty entry joins the list.
    const std::string combined = present.empty() ? value : value.empty() ? present : present + kListSeparator + value;
    return setVariable(name, combined);
}

}  // namespace host
