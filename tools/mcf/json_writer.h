// A tiny streaming JSON writer into a string. Objects are laid out one member
// per line; arrays opened with `inlineArray` keep their elements on one line,
// so a dump of a mesh reads one point per line rather than one number.
// Numbers: integers exactly, doubles with 17 significant digits (they read
// back bit-identical), non-finite doubles as null (JSON has no NaN).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    void value(float number);  // 9 significant digits: exact for a float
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

// `text` with JSON string escapes, without the quotes.
std::string jsonEscape(std::string_view text);

}  // namespace mcf
