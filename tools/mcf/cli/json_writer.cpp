/*
 * Appends JSON text to the caller's string, with a stack of open levels that decides commas, line
 * breaks and indentation. Values, keys and opening brackets go through beforeValue, which writes
 * the separator that is due; a key sets afterKey_ so that its value follows on the same line.
 * Calls have to nest: an end call reads the top level and so needs its begin, and closing the
 * outermost level ends the text with a newline.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mcf {

std::string jsonEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(byte));
                    escaped += buffer;
                } else {
                    escaped += c;  // bytes >= 0x80 pass through: file names are taken as UTF-8
                }
        }
    }
    return escaped;
}

void JsonWriter::newline()
{
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

// Writes what has to stand between the previous element and the next one. A value after a key
// needs nothing, because the key already wrote the separator for the pair; a value outside any
// level needs nothing either.
void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (!level.empty)
        out_ += level.isInline ? ", " : ",";
    if (!level.isInline)
        newline();
    level.empty = false;
}

void JsonWriter::beginObject()
{
    beforeValue();
    out_ += '{';
    // Pushed only after beforeValue has dealt with the parent level. An object is not inline even
    // within an inline array, so its members still get lines of their own.
    levels_.push_back(Level{true, false, true});
}

void JsonWriter::endObject()
{
    const bool wasEmpty = levels_.back().empty;
    // Popped before newline, which indents by the number of open levels, so the brace lines up
    // with the line that opened the object. An empty object stays {}.
    levels_.pop_back();
    if (!wasEmpty)
        newline();
    out_ += '}';
    if (levels_.empty())
        out_ += '\n';
}

void JsonWriter::beginArray(bool inlineArray)
{
    beforeValue();
    out_ += '[';
    // Inside an inline array everything stays on the line.
    const bool parentInline = !levels_.empty() && levels_.back().isInline;
    levels_.push_back(Level{false, inlineArray || parentInline, true});
}

void JsonWriter::endArray()
{
    // A copy, because the pop destroys the level that is still needed below.
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty && !level.isInline)
        newline();
    out_ += ']';
    if (levels_.empty())
        out_ += '\n';
}

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ += '"';
    out_ += jsonEscape(name);
    out_ += "\": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text)
{
    beforeValue();
    out_ += '"';
    out_ += jsonEscape(text);
    out_ += '"';
}

void JsonWriter::value(std::int64_t number)
{
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(std::uint64_t number)
{
    beforeValue();
    out_ += std::to_string(number);
}

namespace {

// "nan", "inf", "-inf" for what JSON has no number for; null when finite.
const char* nonFiniteName(double number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "inf" : "-inf";
    return nullptr;
}

template <typename Number>
std::string shortest(Number number)
{
    // The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308,
    // so the buffer suffices. to_chars writes no terminator; written.ptr marks the end.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, written.ptr);
}

}  // namespace

std::string shortestNumber(double number)
{
    const char* name = nonFiniteName(number);
    return name != nullptr ? std::string(name) : shortest(number);
}

void JsonWriter::value(double number)
{
    // The string overload quotes the name and calls beforeValue itself. Calling it here first as
    // well would put a second comma into an array, or use up afterKey_ too early.
    if (const char* name = nonFiniteName(number))
        return value(name);
    beforeValue();
    out_ += shortest(number);
}

void JsonWriter::value(float number)
{
    if (const char* name = nonFiniteName(number))
        return value(name);
    beforeValue();
    out_ += shortest(number);  // a float's own shortest form, not its double's
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    out_ += flag ? "true" : "false";
}

void JsonWriter::null()
{
    beforeValue();
    out_ += "null";
}

// Leaves the object open: the caller adds the other members and calls endObject.
void beginDocument(JsonWriter& json, const char* subcommand, int version)
{
    json.beginObject();
    json.key("format");
    json.value(std::string("mcf-") + subcommand + "/" + std::to_string(version));
}

void writeError(JsonWriter& json, const std::string& error)
{
    json.key("error");
    if (error.empty()) {
        json.null();
    } else {
        json.value(error);
    }
}

}  // namespace mcf
