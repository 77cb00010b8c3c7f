// A tiny streaming JSON writer into a string. Objects are laid out one member
// per line; arrays opened with `inlineArray` keep their elements on one line,
// so a dump of a mesh reads one point per line rather than one number.
//
// The conventions of every JSON output of mcf:
//   - numbers: integers exactly; doubles and floats in the shortest form
//     that reads back to the same value (a float's as a float: 0.1, not
//     0.100000001); NaN and the infinities, which JSON cannot hold as
//     numbers, as the strings "nan", "inf" and "-inf";
//   - one object at the top, beginning with "format": "mcf-SUBCOMMAND/N"
//     (beginDocument), N counting incompatible changes of its layout;
//   - every key present whether or not the run succeeded, null where a value
//     is not known, and an "error" member: null, or the reason the file (or
//     run) failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The help texts' words for the numbers.
#define MCF_JSON_NUMBERS_HELP                                                                                          \
    "Numbers are written in the shortest form that reads back exactly; NaN and\n"                                      \
    "infinities, which JSON has no numbers for, as the strings \"nan\", \"inf\"\n"                                     \
    "and \"-inf\".\n"

namespace mcf {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray(bool inlineArray = false);
    void endArray();
    void key(std::string_view name);  // inside an object, before each value

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(std::int64_t number);
    void value(std::int32_t number) { value(std::int64_t{number}); }
    void value(std::uint64_t number);
    void value(double number);
    void value(float number);
    void value(bool flag);
    void null();

private:
    struct Level {
        bool isObject;
        bool isInline;
        bool empty;
    };
    void beforeValue();
    void newline();

    std::string& out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

// Opens the top-level object with its "format" member, "mcf-NAME/VERSION".
void beginDocument(JsonWriter& json, const char* subcommand, int version = 1);

// The "error" member: null when `error` is empty.
void writeError(JsonWriter& json, const std::string& error);

// The shortest decimal form that reads back to `number` ("0.1", "1e+300");
// "nan", "inf" or "-inf" for the others.
std::string shortestNumber(double number);

// `text` with JSON string escapes, without the quotes.
std::string jsonEscape(std::string_view text);

}  // namespace mcf
