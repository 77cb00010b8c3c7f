// The two kinds of patterns MEL scripts use: the regular expressions of
// `match` and `substitute` (. * + ? ^ $ [...] [^...] \ and unquantified
// groups), and the glob patterns of `gmatch` (* ? [...] \).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mel {

class Regex {
public:
    // False with the reason in `error` for a pattern outside the subset.
    bool compile(const std::string& pattern, std::string& error);
    // The leftmost match, as long as the greedy quantifiers make it.
    bool search(const std::string& text, size_t& start, size_t& length) const;

private:
    enum class Repeat {
        Once,
        Optional,
        Star,
        Plus
    };
    struct Atom {
        bool any = false;      // '.'
        bool negated = false;  // [^...]
        std::string set;       // the characters it accepts (a literal is a set of one)
        Repeat repeat = Repeat::Once;
    };
    bool accepts(const Atom& atom, char c) const;
    bool matchHere(size_t atom, const std::string& text, size_t at, size_t& end) const;

    std::vector<Atom> atoms_;
    bool anchoredStart_ = false;
    bool anchoredEnd_ = false;
};

// Whole-string glob match.
bool globMatch(const std::string& pattern, const std::string& text);

}  // namespace mel
