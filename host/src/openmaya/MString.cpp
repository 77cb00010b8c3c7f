/*
 * Adds number conversion, searching, slicing and case changes to a string held in text_. Reading
 * goes through two strict helpers that accept a number only when it fills the whole text, and the
 * is and as functions share them, so they agree on what counts as a number. Writing doubles goes
 * through one formatter, so set and += give the same digits.
 */
#include <maya/MString.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// Whole-text numbers only: "12abc" is not an int here, unlike in MEL.
bool readLong(const std::string& text, long long& out)
{
    // strtoll skips leading blanks by itself, so they are refused here; " 12" is not a number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this call's.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    out = value;
    return true;
}

bool readDouble(const std::string& text, double& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Out-of-range text such as "1e999" is refused, but the words strtod knows, such as "inf" and
    // "nan", pass.
    if (errno == ERANGE || end == text.c_str() || *end != '\0')
        return false;
    out = value;
    return true;
}

std::string formatDouble(double value)
{
    char buffer[64];
    // Ten significant digits without trailing zeros: 2.0 gives "2" and one third gives
    // "0.3333333333". The longest such text is well under 64 characters.
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

}  // namespace

MString& MString::operator+=(int value)
{
    text_ += std::to_string(value);
    return *this;
}

MString& MString::operator+=(double value)
{
    text_ += formatDouble(value);
    return *this;
}

MStatus MString::set(double value)
{
    text_ = formatDouble(value);
    return MS::kSuccess;
}

// Both ends are inclusive and are clamped to the text: on "hello", 1 to 3 gives "ell" and 3 to 99
// gives "lo". An empty text has last = -1, so start exceeds end and the result is empty.
MString MString::substring(int start, int end) const
{
    if (start < 0)
        start = 0;
    const int last = static_cast<int>(text_.size()) - 1;
    if (end > last)
        end = last;
    if (start > end)
        return MString();
    return MString(text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1)).c_str());
}

int MString::index(char c) const
{
    const std::size_t at = text_.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int MString::rindex(char c) const
{
    const std::size_t at = text_.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

MString MString::toLowerCase() const
{
    MString out(*this);
    // Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
    // negative values other than EOF.
    for (char& c : out.text_)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

MString MString::toUpperCase() const
{
    MString out(*this);
    for (char& c : out.text_)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool MString::isInt() const
{
    long long value = 0;
    // The value is read as long long first, so numbers just outside the 32-bit range are seen and
    // refused, not wrapped.
    return readLong(text_, value) && value >= -2147483647LL - 1 && value <= 2147483647LL;
}

bool MString::isDouble() const
{
    double value = 0;
    return readDouble(text_, value);
}

// Anything isInt refuses gives 0, including "12.5" and "3000000000"; call isInt to tell that from
// a real 0.
int MString::asInt() const
{
    long long value = 0;
    if (!readLong(text_, value) || value < -2147483647LL - 1 || value > 2147483647LL)
        return 0;
    return static_cast<int>(value);
}

double MString::asDouble() const
{
    double value = 0;
    return readDouble(text_, value) ? value : 0.0;
}

std::ostream& operator<<(std::ostream& os, const MString& text)
{
    return os << text.str();
}
