// Plain C memory only: the text is one malloc'd, NUL-terminated block.
#include <maya/MString.h>

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

char* copyText(const char* text, size_t length)
{
    char* block = static_cast<char*>(malloc(length + 1));
    if (!block)
        abort();  // as operator new would end the process
    if (length)
        memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

char* joinText(const char* left, const char* right)
{
    const size_t a = strlen(left);
    const size_t b = strlen(right);
    char* block = static_cast<char*>(malloc(a + b + 1));
    if (!block)
        abort();
    memcpy(block, left, a);
    memcpy(block + a, right, b + 1);
    return block;
}

bool readLong(const char* text, long long& out)
{
    if (!*text || isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = NULL;
    const long long value = strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
        return false;
    out = value;
    return true;
}

bool readDouble(const char* text, double& out)
{
    if (!*text || isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = NULL;
    const double value = strtod(text, &end);
    if (errno == ERANGE || end == text || *end != '\0')
        return false;
    out = value;
    return true;
}

}  // namespace

MString::MString() : text_(copyText("", 0)) {}

MString::MString(const char* text) : text_(copyText(text ? text : "", text ? strlen(text) : 0)) {}

MString::MString(const char* text, int length)
    : text_(copyText(text ? text : "", text && length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0))
{}

MString::MString(const MString& other) : text_(copyText(other.text_, strlen(other.text_))) {}

MString::~MString()
{
    free(text_);
}

MString& MString::operator=(const MString& other)
{
    if (this != &other)
        set(other.text_);
    return *this;
}

MString& MString::operator=(const char* text)
{
    set(text);
    return *this;
}

MString& MString::operator=(double value)
{
    set(value);
    return *this;
}

const char* MString::asChar() const
{
    return text_;
}

unsigned int MString::length() const
{
    return static_cast<unsigned int>(strlen(text_));
}

void MString::clear()
{
    set("");
}

bool MString::operator==(const MString& other) const
{
    return strcmp(text_, other.text_) == 0;
}

bool MString::operator==(const char* other) const
{
    return strcmp(text_, other ? other : "") == 0;
}

bool MString::operator!=(const MString& other) const
{
    return !(*this == other);
}

bool MString::operator!=(const char* other) const
{
    return !(*this == other);
}

MString& MString::operator+=(const MString& other)
{
    char* joined = joinText(text_, other.text_);
    free(text_);
    text_ = joined;
    return *this;
}

MString& MString::operator+=(const char* other)
{
    if (other) {
        char* joined = joinText(text_, other);
        free(text_);
        text_ = joined;
    }
    return *this;
}

MString& MString::operator+=(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", value);
    return *this += buffer;
}

MString& MString::operator+=(double value)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.10g", value);
    return *this += buffer;
}

MString MString::operator+(const MString& other) const
{
    MString out(*this);
    out += other;
    return out;
}

MString MString::operator+(const char* other) const
{
    MString out(*this);
    out += other;
    return out;
}

MString MString::operator+(double value) const
{
    MString out(*this);
    out += value;
    return out;
}

MString operator+(const char* left, const MString& right)
{
    MString out(left);
    out += right;
    return out;
}

MStatus MString::set(const char* text)
{
    // The new text may be part of the old one.
    char* copy = copyText(text ? text : "", text ? strlen(text) : 0);
    free(text_);
    text_ = copy;
    return MS::kSuccess;
}

MStatus MString::set(const char* text, int length)
{
    char* copy = copyText(text ? text : "", text && length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0);
    free(text_);
    text_ = copy;
    return MS::kSuccess;
}

MStatus MString::set(double value)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.10g", value);
    return set(buffer);
}

MString MString::substring(int start, int end) const
{
    if (start < 0)
        start = 0;
    const int last = static_cast<int>(length()) - 1;
    if (end > last)
        end = last;
    if (start > end)
        return MString();
    return MString(text_ + start, end - start + 1);
}

int MString::index(char c) const
{
    const char* at = strchr(text_, c);
    return at && c ? static_cast<int>(at - text_) : -1;
}

int MString::rindex(char c) const
{
    const char* at = strrchr(text_, c);
    return at && c ? static_cast<int>(at - text_) : -1;
}

MString& MString::toLowerCase()
{
    for (char* c = text_; *c; ++c)
        *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    return *this;
}

MString& MString::toUpperCase()
{
    for (char* c = text_; *c; ++c)
        *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    return *this;
}

bool MString::isInt() const
{
    long long value = 0;
    return readLong(text_, value) && value >= INT_MIN && value <= INT_MAX;
}

bool MString::isDouble() const
{
    double value = 0;
    return readDouble(text_, value);
}

int MString::asInt() const
{
    long long value = 0;
    if (!readLong(text_, value) || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

double MString::asDouble() const
{
    double value = 0;
    return readDouble(text_, value) ? value : 0.0;
}
