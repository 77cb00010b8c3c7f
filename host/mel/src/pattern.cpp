/*
 * Matches text against two pattern languages: regular expressions, compiled once and then
 * searched, and globs, matched straight from their text. compile flattens a pattern into a list of
 * atoms, each a set of characters with a repeat, and search tries start positions from left to
 * right while matchHere walks that list by recursion and backtracking. Search only after a compile
 * that returned true, since a failed one can leave part of its atoms behind. Both languages read
 * bracket expressions through the same helper.
 */
#include "pattern.h"

namespace mel {

namespace {

// Patterns come from scripts; this keeps the matcher's recursion, one level
// per atom, small.
constexpr size_t kMaxPatternLength = 1000;

// Reads a bracket expression starting after '['; `at` ends after ']'.
bool readSet(const std::string& pattern, size_t& at, std::string& set, bool& negated)
{
    negated = at < pattern.size() && pattern[at] == '^';
    if (negated) {
        ++at;
    }
    bool first = true;
    // A ']' in first place is an ordinary member, so "[]a]" yields the set "]a" instead of ending
    // at once.
    while (at < pattern.size() && (pattern[at] != ']' || first)) {
        char low = pattern[at];
        if (low == '\\' && at + 1 < pattern.size()) {
            low = pattern[++at];
        }
        // A '-' right before the closing ']' forms no range, so "[a-]" holds 'a' and '-'.
        if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
            char high = pattern[at + 2];
            // The counter is an int because an unsigned char cannot pass 255, and a range ending
            // there would loop forever.
            for (int c = static_cast<unsigned char>(low); c <= static_cast<unsigned char>(high); ++c) {
                set += static_cast<char>(c);
            }
            at += 3;
        } else {
            set += low;
            ++at;
        }
        first = false;
    }
    if (at >= pattern.size()) {
        return false;
    }
    ++at;  // ']'
    return true;
}

}  // namespace

bool Regex::compile(const std::string& pattern, std::string& error)
{
    atoms_.clear();
    anchoredStart_ = anchoredEnd_ = false;
    if (pattern.size() > kMaxPatternLength) {
        error = "pattern longer than " + std::to_string(kMaxPatternLength) + " characters";
        return false;
    }
    size_t at = 0;
    if (at < pattern.size() && pattern[at] == '^') {
        anchoredStart_ = true;
        ++at;
    }
    bool afterGroup = false;
    while (at < pattern.size()) {
        char c = pattern[at];
        // '$' anchors only as the last character; in "a$b" it falls through to the literal branch.
        if (c == '$' && at + 1 == pattern.size()) {
            anchoredEnd_ = true;
            break;
        }
        if (c == '*' || c == '+' || c == '?') {
            // Parentheses leave no atom, so in "(ab)*" the star would bind to 'b' alone; it is
            // refused instead.
            if (afterGroup) {
                error = "a repeat after ( or ) is not supported";
                return false;
            }
            // Refuses a leading repeat, as in "*a", and a doubled one, as in "a+*", because an
            // atom carries a single repeat.
            if (atoms_.empty() || atoms_.back().repeat != Repeat::Once) {
                error = std::string("nothing to repeat before '") + c + "'";
                return false;
            }
            atoms_.back().repeat = c == '*' ? Repeat::Star : c == '+' ? Repeat::Plus : Repeat::Optional;
            ++at;
            continue;
        }
        afterGroup = false;
        if (c == '(' || c == ')') {
            // A group without a repeat matches what it holds.
            afterGroup = true;
            ++at;
            continue;
        }
        Atom atom;
        if (c == '.') {
            atom.any = true;
            ++at;
        } else if (c == '[') {
            ++at;
            if (!readSet(pattern, at, atom.set, atom.negated)) {
                error = "unterminated [ in pattern";
                return false;
            }
        } else if (c == '\\' && at + 1 < pattern.size()) {
            atom.set = std::string(1, pattern[at + 1]);
            at += 2;
        } else {
            atom.set = std::string(1, c);
            ++at;
        }
        atoms_.push_back(std::move(atom));
    }
    return true;
}

bool Regex::accepts(const Atom& atom, char c) const
{
    if (atom.any) {
        return true;
    }
    // Membership and negation must differ: for [^ab], 'a' is found and so rejected, while 'c' is
    // not found and so accepted.
    return (atom.set.find(c) != std::string::npos) != atom.negated;
}

// Matches the atoms from `index` on against the text from `at`, writing `end` only on success. A
// false return makes the calling level try a shorter repeat.
bool Regex::matchHere(size_t index, const std::string& text, size_t at, size_t& end) const
{
    if (index == atoms_.size()) {
        if (anchoredEnd_ && at != text.size()) {
            return false;
        }
        end = at;
        return true;
    }
    const Atom& atom = atoms_[index];
    switch (atom.repeat) {
        case Repeat::Once:
            return at < text.size() && accepts(atom, text[at]) && matchHere(index + 1, text, at + 1, end);
        case Repeat::Optional:
            if (at < text.size() && accepts(atom, text[at]) && matchHere(index + 1, text, at + 1, end)) {
                return true;
            }
            return matchHere(index + 1, text, at, end);
        case Repeat::Star:
        case Repeat::Plus: {
            size_t most = 0;
            while (at + most < text.size() && accepts(atom, text[at + most])) {
                ++most;
            }
            size_t least = atom.repeat == Repeat::Plus ? 1 : 0;
            // Tries the longest run first, then gives characters back. For "a+ab" on "aaab", three
            // a's leave 'b' where an 'a' is needed, so two are kept and the match ends at 4.
            // Testing before the decrement keeps the unsigned count from wrapping inside the body.
            for (size_t count = most + 1; count-- > least;) {
                if (matchHere(index + 1, text, at + count, end)) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

bool Regex::search(const std::string& text, size_t& start, size_t& length) const
{
    // The end of the text is a valid start too, which lets "x*" find an empty match in an empty
    // text.
    size_t last = anchoredStart_ ? 0 : text.size();
    for (size_t from = 0; from <= last; ++from) {
        size_t end = 0;
        if (matchHere(0, text, from, end)) {
            start = from;
            length = end - from;
            return true;
        }
    }
    return false;
}

bool globMatch(const std::string& pattern, const std::string& text)
{
    // Iterative: on a mismatch, let the last '*' swallow one more character.
    size_t p = 0;
    size_t t = 0;
    size_t starAt = std::string::npos;
    size_t starText = 0;
    while (t < text.size()) {
        bool step = false;
        size_t next = p;
        if (p < pattern.size()) {
            char c = pattern[p];
            if (c == '*') {
                // The star first swallows nothing; its place and the text position are kept for a
                // later retry. With "a*c" on "abcbc", the first 'c' leaves text over, so the star
                // grows until the last 'c' matches.
                starAt = p++;
                starText = t;
                continue;
            }
            if (c == '?') {
                step = true;
                next = p + 1;
            } else if (c == '[') {
                size_t at = p + 1;
                std::string set;
                bool negated = false;
                if (readSet(pattern, at, set, negated)) {
                    step = (set.find(text[t]) != std::string::npos) != negated;
                    next = at;
                } else {
                    // Without a closing ']' the bracket stands for itself, where compile would
                    // report an error.
                    step = text[t] == '[';
                    next = p + 1;
                }
            } else if (c == '\\' && p + 1 < pattern.size()) {
                step = text[t] == pattern[p + 1];
                next = p + 2;
            } else {
                step = text[t] == c;
                next = p + 1;
            }
        }
        if (step) {
            p = next;
            ++t;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, which is also how "*" accepts an empty text.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace mel
