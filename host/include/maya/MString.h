// A character string of the host API (8-bit text, as the host's scripts use).
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

#include <iosfwd>
#include <string>

// Wraps a std::string so that text can arrive as a C pointer or as another object and be read back
// either way. A null pointer becomes empty text on construction and assignment, and adds nothing
// when appended, so the stored string is always valid. Both forms of + copy the left side and hand
// the work to the matching +=, which changes the object in place.
class MString {
public:
    MString() = default;
    MString(const char* text) : text_(text ? text : "") {}
    // Copies exactly length bytes, including any zero byte among them, so text must have that many
    // readable. A zero or negative length gives an empty string.
    MString(const char* text, int length)
        : text_(text ? std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0u) : std::string())
    {}
    MString(const MString& other) = default;
    MString& operator=(const MString& other) = default;
    MString& operator=(const char* text)
    {
        text_ = text ? text : "";
        return *this;
    }

    // The pointer refers to this object's own storage: it dangles once the string is changed or
    // destroyed, so copy the text to keep it longer.
    const char* asChar() const { return text_.c_str(); }
    const char* asChar(MStatus* status) const
    {
        if (status)
            *status = MS::kSuccess;
        return text_.c_str();
    }
    unsigned int length() const { return static_cast<unsigned int>(text_.size()); }
    unsigned int numChars() const { return length(); }
    bool operator==(const MString& other) const { return text_ == other.text_; }
    // Null compares equal to an empty string, matching what construction from null produces.
    bool operator==(const char* other) const { return text_ == (other ? other : ""); }
    bool operator!=(const MString& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }
    bool operator<(const MString& other) const { return text_ < other.text_; }

    MString& operator+=(const MString& other)
    {
        text_ += other.text_;
        return *this;
    }
    MString& operator+=(const char* other)
    {
        if (other)
            text_ += other;
        return *this;
    }
    // Appends one character, whereas an int argument picks the overload below: 'A' and 65 are
    // different calls.
    MString& operator+=(char c)
    {
        text_ += c;
        return *this;
    }
    MString& operator+=(int value);
    MString& operator+=(double value);
    MString operator+(const MString& other) const
    {
        MString out(*this);
        out += other;
        return out;
    }
    MString operator+(const char* other) const
    {
        MString out(*this);
        out += other;
        return out;
    }

    // Characters start..end, both inclusive; an empty string when the range
    // is empty or outside the text.
    MString substring(int start, int end) const;
    // Position of the first / last occurrence of c; -1 when absent.
    int index(char c) const;
    int rindex(char c) const;
    MString toLowerCase() const;
    MString toUpperCase() const;
    bool isInt() const;
    bool isDouble() const;
    int asInt() const;
    double asDouble() const;
    MStatus set(const char* text)
    {
        text_ = text ? text : "";
        return MS::kSuccess;
    }
    MStatus set(double value);

    // The stand-in's own storage, for host code.
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

// Needed for a literal on the left, where a member operator cannot apply.
inline MString operator+(const char* left, const MString& right)
{
    return MString(left) + right;
}
std::ostream& operator<<(std::ostream& os, const MString& text);
