// A character string of the host API (8-bit text, as the host's scripts use).
// It holds one pointer, to its own copy of the text.
#pragma once

#include <maya/MTypes.h>
#include <maya/MStatus.h>

class MAPI_OPENMAYA MString {
public:
    MString();
    MString(const char* text);
    // The first `length` characters of `text` (none for a negative length).
    MString(const char* text, int length);
    MString(const MString& other);
    ~MString();
    MString& operator=(const MString& other);
    MString& operator=(const char* text);
    MString& operator=(double value);

    const char* asChar() const;
    unsigned int length() const;
    void clear();

    bool operator==(const MString& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const MString& other) const;
    bool operator!=(const char* other) const;

    MString& operator+=(const MString& other);
    MString& operator+=(const char* other);
    MString& operator+=(int value);
    MString& operator+=(double value);
    MString operator+(const MString& other) const;
    MString operator+(const char* other) const;
    MString operator+(double value) const;

    // Characters start..end, both inclusive; an empty string when the range
    // is empty or outside the text.
    MString substring(int start, int end) const;
    // Position of the first / last occurrence of c; -1 when absent.
    int index(char c) const;
    int rindex(char c) const;
    // Change this string in place and return it.
    MString& toLowerCase();
    MString& toUpperCase();
    // Whole-text numbers only: "12abc" is neither.
    bool isInt() const;
    bool isDouble() const;
    int asInt() const;
    double asDouble() const;
    MStatus set(const char* text);
    MStatus set(const char* text, int length);
    MStatus set(double value);

private:
    char* text_;
};

MAPI_OPENMAYA MString operator+(const char* left, const MString& right);
