/*
 * Turns a subcommand's words into options, positionals and numbers. parseArguments matches each
 * word against the caller's option table and stores values under the long name; parseInt32 and
 * parseFrameRange then read such texts, both through scanSignedDigits and fitsInt32. The two
 * number readers write their result only on success, while parseArguments stops at the first fault
 * and leaves `out` partly filled.
 */
#include "cli/args.h"

#include <cctype>
#include <limits>

namespace mcf {

// The pointer leads into values_, so it must not outlive this object or a new parse into it.
const std::string* Arguments::value(const std::string& longName) const
{
    auto found = values_.find(longName);
    return found == values_.end() ? nullptr : &found->second;
}

namespace {

const OptionSpec* findLong(const std::vector<OptionSpec>& options, const std::string& name)
{
    for (const OptionSpec& option : options) {
        if (name == option.longName)
            return &option;
    }
    return nullptr;
}

const OptionSpec* findShort(const std::vector<OptionSpec>& options, char name)
{
    for (const OptionSpec& option : options) {
        // A shortName of 0 marks an option without a short form and must not match.
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    }
    return nullptr;
}

// Reads an optional '-' and at least one digit from text[pos...] into value.
bool scanSignedDigits(const std::string& text, std::size_t& pos, std::int64_t& value)
{
    // A leading '+' is taken as well. On success pos stands after the last digit, where the caller
    // goes on reading.
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digitsStart = pos;
    std::int64_t magnitude = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // The cap keeps magnitude at 2^32 or less, so ten times it plus a digit stays far inside
        // int64 however long the text is.
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Beyond int32 either way: stop growing, the range check refuses it.
        if (magnitude > (std::int64_t{1} << 32))
            magnitude = std::int64_t{1} << 32;
        ++pos;
    }
    if (pos == digitsStart)
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool parseArguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& options, Arguments& out,
                    std::string& error)
{
    out = Arguments{};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // An empty word and a lone "-" are too short to be options and count as positionals.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            out.positionals_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after a help request, so a later bad option still fails.
        if (word == "-h" || word == "--help") {
            out.help_ = true;
            continue;
        }

        const OptionSpec* option = nullptr;
        std::string inlineValue;
        bool hasInlineValue = false;
        if (word[1] == '-') {
            std::string name = word.substr(2);
            // Only the first '=' splits, so the value may hold more of them.
            const std::size_t equals = name.find('=');
            if (equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                hasInlineValue = true;
                name.resize(equals);
            }
            option = findLong(options, name);
        } else if (word.size() == 2) {
            // A longer word such as "-oOUT" reaches neither lookup and is refused as unknown.
            option = findShort(options, word[1]);
        }
        if (option == nullptr) {
            error = "unknown option " + word;
            return false;
        }
        const std::string name = option->longName;
        // Keyed by long name, so the short and the long form of one option also count as given
        // twice.
        if (out.values_.count(name) != 0) {
            error = "option --" + name + " given twice";
            return false;
        }
        if (!option->takesValue) {
            if (hasInlineValue) {
                error = "option --" + name + " takes no value";
                return false;
            }
            out.values_[name] = std::string();
            continue;
        }
        if (hasInlineValue) {
            out.values_[name] = inlineValue;
        } else if (i + 1 < args.size()) {
            // Advancing i consumes the next word whatever it looks like, even "--".
            out.values_[name] = args[++i];
        } else {
            error = "option --" + name + " needs a value";
            return false;
        }
    }
    return true;
}

bool parseInt32(const std::string& text, std::int32_t& value)
{
    std::size_t pos = 0;
    std::int64_t parsed = 0;
    if (!scanSignedDigits(text, pos, parsed) || pos != text.size() || !fitsInt32(parsed))
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool parseFrameRange(const std::string& text, FrameRange& range)
{
    // For "-12--4" the first scan takes -12 and stops at index 3, that '-' separates, and the
    // second scan takes -4. A text that ends after the first number is a range of one frame.
    std::size_t pos = 0;
    std::int64_t first = 0;
    if (!scanSignedDigits(text, pos, first) || !fitsInt32(first))
        return false;
    std::int64_t last = first;
    if (pos != text.size()) {
        if (text[pos] != '-')
            return false;
        ++pos;
        if (!scanSignedDigits(text, pos, last) || pos != text.size() || !fitsInt32(last))
            return false;
    }
    if (last < first)
        return false;
    range.first = static_cast<std::int32_t>(first);
    range.last = static_cast<std::int32_t>(last);
    return true;
}

}  // namespace mcf
