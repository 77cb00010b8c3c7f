/*
 * Reads argument words as typed values and names the types for messages. The readers take a word
 * only if the whole of it is a number in range, and they write their output on success alone.
 * fitsArgType runs the same readers and discards the value, so a word that passes the check can
 * also be read later.
 */
#include "openmaya/arg_words.h"

#include <mel/value.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

bool readLongLong(const std::string& word, long long& out)
{
    // The empty test matters: strtoll would stop at once on the terminator, and the word would
    // read as 0. Leading blanks are refused because strtoll would skip them.
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    // A word without digits needs no separate test, since end then stays on its first character,
    // which is not the terminator.
    if (errno != 0 || *end != '\0')
        return false;
    out = value;
    return true;
}

}  // namespace

bool readIntWord(const std::string& word, int& out)
{
    long long value = 0;
    if (!readLongLong(word, value) || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool readUnsignedWord(const std::string& word, unsigned int& out)
{
    long long value = 0;
    // Reading through a signed type lets "-1" be seen as negative and refused, where an unsigned
    // parse would wrap it to a large number. "4294967295" still fits.
    if (!readLongLong(word, value) || value < 0 || value > static_cast<long long>(UINT_MAX))
        return false;
    out = static_cast<unsigned int>(value);
    return true;
}

bool readDoubleWord(const std::string& word, double& out)
{
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // strtod accepts "inf" and "nan", so the finite test is what keeps them out; "1e999" is
    // stopped by ERANGE.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool isFlagWord(const std::string& word)
{
    // The size test comes first so that word[1] exists. "-r" is a flag, while "-", "-1" and "-.5"
    // are not.
    return word.size() >= 2 && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word[1]));
}

bool fitsArgType(const std::string& word, MSyntax::MArgType type)
{
    // These locals just receive the parsed values; the answer is whether parsing worked.
    bool b = false;
    int i = 0;
    unsigned int u = 0;
    double d = 0;
    switch (type) {
        case MSyntax::kBoolean:
            return mel::booleanWord(word, b);
        case MSyntax::kLong:
            return readIntWord(word, i);
        case MSyntax::kUnsigned:
            return readUnsignedWord(word, u);
        case MSyntax::kDouble:
        // Distances, angles and times are read as bare numbers, so a word with a unit such as
        // "5cm" does not fit.
        case MSyntax::kDistance:
        case MSyntax::kAngle:
        case MSyntax::kTime:
            return readDoubleWord(word, d);
        case MSyntax::kString:
        // Any word is accepted as a selection item, even an empty one; whether such an object
        // exists is not looked up here.
        case MSyntax::kSelectionItem:
            return true;
        case MSyntax::kNoArg:
        case MSyntax::kInvalidArgType:
        case MSyntax::kLastArgType:
            break;
    }
    return false;
}

const char* argTypeName(MSyntax::MArgType type)
{
    switch (type) {
        case MSyntax::kBoolean:
            return "boolean";
        case MSyntax::kLong:
            return "int";
        case MSyntax::kUnsigned:
            return "unsigned int";
        case MSyntax::kDouble:
            // Doubles are called "float", the name MEL gives its floating-point type.
            return "float";
        case MSyntax::kDistance:
            return "distance";
        case MSyntax::kAngle:
            return "angle";
        case MSyntax::kTime:
            return "time";
        case MSyntax::kString:
            return "string";
        case MSyntax::kSelectionItem:
            return "selection item";
        case MSyntax::kNoArg:
        case MSyntax::kInvalidArgType:
        case MSyntax::kLastArgType:
            break;
    }
    return "unknown";
}

}  // namespace host
