/*
 * Appends JSON to the caller's string as the calls come in, with a stack of open levels that
 * decides on commas, line breaks and indentation. Keys, values and opening brackets all pass
 * through beforeValue, which puts the separator in front of them; key then sets afterKey_, so that
 * the value after it gets none. Begin and end calls must pair up, since the end calls read the top
 * level without a check.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>

namespace mcf {

std::string jsonEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte of 0x80 or more is negative and would count as below 0x20
        // without this cast.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': escaped += "\\\""; break;
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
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

// Indents by the levels open now. The end calls pop theirs first, which lines the closing bracket
// up with the line that opened it.
void JsonWriter::newline() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any object or array has nothing before it to be separated from.
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += level.isInline ? ", " : ",";
    if (!level.isInline) newline();
    level.empty = false;
}

void JsonWriter::beginObject() {
    beforeValue();
    out_ += '{';
    levels_.push_back(Level{true, false, true});
}

void JsonWriter::endObject() {
    // Read before the pop that removes the level. An object without members stays on one line as
    // {}.
    const bool wasEmpty = levels_.back().empty;
    levels_.pop_back();
    if (!wasEmpty) newline();
    out_ += '}';
    // Closing the outermost level ends the text with a newline.
    if (levels_.empty()) out_ += '\n';
}

void JsonWriter::beginArray(bool inlineArray) {
    beforeValue();
    out_ += '[';
    // Inside an inline array everything stays on the line.
    const bool parentInline = !levels_.empty() && levels_.back().isInline;
    levels_.push_back(Level{false, inlineArray || parentInline, true});
}

void JsonWriter::endArray() {
    // A copy, as a reference would dangle after the pop.
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.empty && !level.isInline) newline();
    out_ += ']';
    if (levels_.empty()) out_ += '\n';
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ += '"';
    out_ += jsonEscape(name);
    out_ += "\": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ += '"';
    out_ += jsonEscape(text);
    out_ += '"';
}

void JsonWriter::value(std::int64_t number) {
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(std::uint64_t number) {
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(double number) {
    beforeValue();
    if (!std::isfinite(number)) {
        out_ += "null";
        return;
    }
    char buffer[32];
    // The longest result, such as -2.2250738585072014e-308, takes 24 characters and fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    out_ += buffer;
}

void JsonWriter::value(float number) {
    beforeValue();
    if (!std::isfinite(number)) {
        out_ += "null";
        return;
    }
    char buffer[32];
    // Nine digits keep a float short: 0.1f comes out as 0.100000001, where 17 digits would spell
    // out the tail of its double value.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(number));
    out_ += buffer;
}

void JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace mcf
