/*
 * Turns script text into tokens on demand, one per call, with a byte offset, line and column as
 * its only moving state. The two entry points, next() and nextWord(), share startToken(), which
 * skips blanks and comments and settles end of text, strings and unterminated comments; after
 * that, each applies its own rules to the same character. Errors come back as Error tokens
 * carrying a message. Since tokens record where they begin, a caller can rewind to one and read it
 * again in the other mode.
 */
#include "lexer.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstring>

namespace mel {

namespace {

bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Characters that end a bare word of command syntax.
bool endsWord(char c)
{
    return isBlank(c) || std::strchr(";`\"(){}", c) != nullptr;
}

// Tried before kShortOps, otherwise "<=" would come out as "<" and "=". Entries must be exactly
// two characters, as next() compares and consumes two.
const char* const kLongOps[] = {"<<", ">>", "++", "--", "+=", "-=", "*=", "/=", "==", "!=", "<=", ">=", "&&", "||"};
const char kShortOps[] = "+-*/%^=<>!?:;,(){}[].`";

// A whole word that reads as a number ("12", "-0.5", "1e3") becomes one.
bool wordAsNumber(const std::string& word, Token& token)
{
    // The first character after an optional minus must be a digit or a dot. This keeps "-" and
    // "-flag" as words, and also "inf" and "nan", which from_chars would accept as doubles.
    size_t digitsAt = (!word.empty() && word[0] == '-') ? 1 : 0;
    if (digitsAt >= word.size() || !(isDigit(word[digitsAt]) || word[digitsAt] == '.')) {
        return false;
    }
    const char* first = word.data();
    const char* last = word.data() + word.size();
    long long whole = 0;
    auto asWhole = std::from_chars(first, last, whole);
    // The whole word has to be used up: "12ab" parses as 12 but stops at 'a', so it stays a word.
    // A whole number outside the int range, such as 3000000000, falls through and becomes a Float.
    if (asWhole.ec == std::errc() && asWhole.ptr == last && whole >= INT_MIN && whole <= INT_MAX) {
        token.kind = TokenKind::Int;
        token.number = static_cast<double>(whole);
        return true;
    }
    double real = 0.0;
    auto asReal = std::from_chars(first, last, real);
    if (asReal.ec == std::errc() && asReal.ptr == last) {
        token.kind = TokenKind::Float;
        token.number = real;
        return true;
    }
    return false;
}

}  // namespace

// Only a view is kept, so the text must outlive the lexer.
Lexer::Lexer(std::string_view text) : text_(text) {}

// Gives '\0' beyond the end, so callers can look ahead without checking bounds first.
char Lexer::peekChar(size_t ahead) const
{
    size_t at = pos_.offset + ahead;
    return at < text_.size() ? text_[at] : '\0';
}

// Columns count bytes, so a tab is one column. At the end of the text this does nothing, and a
// double advance cannot run past it.
void Lexer::advance()
{
    if (atEnd()) {
        return;
    }
    if (text_[pos_.offset] == '\n') {
        ++pos_.line;
        pos_.column = 1;
    } else {
        ++pos_.column;
    }
    ++pos_.offset;
}

void Lexer::rewind(const Token& token)
{
    pos_.offset = token.offset;
    pos_.line = token.line;
    pos_.column = token.column;
}

Token Lexer::start(TokenKind kind) const
{
    Token token;
    token.kind = kind;
    token.line = pos_.line;
    token.column = pos_.column;
    token.offset = pos_.offset;
    return token;
}

// May leave `error` filled in even when it returns true, because it is set before the comment's
// end is known. The caller must overwrite it on success.
bool Lexer::skipSpace(Token& error)
{
    while (!atEnd()) {
        char c = peekChar();
        if (isBlank(c)) {
            advance();
        } else if (c == '/' && peekChar(1) == '/') {
            while (!atEnd() && peekChar() != '\n') {
                advance();
            }
        } else if (c == '/' && peekChar(1) == '*') {
            // Taken before advancing, so the error points at where the comment opens.
            error = start(TokenKind::Error);
            error.text = "Unterminated comment";
            advance();
            advance();
            while (!(peekChar() == '*' && peekChar(1) == '/')) {
                if (atEnd()) {
                    return false;
                }
                advance();
            }
            advance();
            advance();
        } else {
            break;
        }
    }
    return true;
}

// Line breaks inside the quotes are kept as part of the string. On failure the message replaces
// whatever contents were gathered.
Token Lexer::lexString(Token token)
{
    advance();  // opening quote
    token.kind = TokenKind::String;
    while (true) {
        if (atEnd()) {
            token.kind = TokenKind::Error;
            token.text = "Unterminated string";
            return token;
        }
        char c = peekChar();
        advance();
        if (c == '"') {
            return token;
        }
        if (c != '\\') {
            token.text += c;
            continue;
        }
        if (atEnd()) {
            continue;  // reported as unterminated on the next round
        }
        char escaped = peekChar();
        advance();
        switch (escaped) {
            case 'n':
                token.text += '\n';
                break;
            case 't':
                token.text += '\t';
                break;
            case 'r':
                token.text += '\r';
                break;
            default:
                token.text += escaped;
                break;  // \\ \" and any other character stand for themselves
        }
    }
}

Token Lexer::lexNumber(Token token)
{
    size_t begin = pos_.offset;
    bool real = false;
    if (peekChar() == '0' && (peekChar(1) == 'x' || peekChar(1) == 'X')) {
        advance();
        advance();
        long long value = 0;
        // Stopping as soon as the value exceeds INT_MAX keeps the long long from overflowing,
        // however many digits follow.
        while (std::isxdigit(static_cast<unsigned char>(peekChar())) && value <= INT_MAX) {
            char c = peekChar();
            // Setting bit 0x20 lowers the letter's case: 'F' becomes 'f', and 'f' - 'a' + 10 is
            // 15.
            int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
            advance();
        }
        // An offset still at begin + 2 means no digit followed the "0x".
        if (value > INT_MAX || pos_.offset == begin + 2) {
            token.kind = TokenKind::Error;
            token.text = "Invalid hexadecimal constant";
            return token;
        }
        token.kind = TokenKind::Int;
        token.number = static_cast<double>(value);
        return token;
    }
    while (isDigit(peekChar())) {
        advance();
    }
    if (peekChar() == '.') {
        real = true;
        advance();
        while (isDigit(peekChar())) {
            advance();
        }
    }
    // An 'e' belongs to the number only if digits follow, with or without a sign. "2e" therefore
    // gives Int 2 and then the name "e".
    if ((peekChar() == 'e' || peekChar() == 'E') &&
        (isDigit(peekChar(1)) || ((peekChar(1) == '+' || peekChar(1) == '-') && isDigit(peekChar(2))))) {
        real = true;
        advance();
        advance();
        while (isDigit(peekChar())) {
            advance();
        }
    }
    std::string literal(text_.substr(begin, pos_.offset - begin));
    const char* first = literal.data();
    const char* last = first + literal.size();
    // No sign is ever part of the literal here, so only the upper bound needs checking. 2147483648
    // is too large for an Int and is read again below as a Float.
    if (!real) {
        long long whole = 0;
        auto parsed = std::from_chars(first, last, whole);
        if (parsed.ec == std::errc() && whole <= INT_MAX) {
            token.kind = TokenKind::Int;
            token.number = static_cast<double>(whole);
            return token;
        }
    }
    double value = 0.0;
    auto parsed = std::from_chars(first, last, value);
    token.kind = TokenKind::Float;
    token.number = parsed.ec == std::errc() ? value : HUGE_VAL;
    return token;
}

bool Lexer::startToken(Token& token)
{
    if (!skipSpace(token)) {
        return true;
    }
    // Replaces anything skipSpace() left in the token and fixes its position after the skipped
    // space. End is a provisional kind that the callers change once they know what follows.
    token = start(TokenKind::End);
    if (atEnd()) {
        return true;
    }
    if (peekChar() == '"') {
        token = lexString(token);
        return true;
    }
    return false;
}

Token Lexer::next()
{
    Token token;
    if (startToken(token)) {
        return token;
    }
    const char c = peekChar();
    // Has to come before the operators, since '.' is also one of them: ".5" is a number, "." alone
    // an operator.
    if (isDigit(c) || (c == '.' && isDigit(peekChar(1)))) {
        return lexNumber(token);
    }
    if (isIdentStart(c)) {
        token.kind = TokenKind::Ident;
        while (isIdentChar(peekChar())) {
            token.text += peekChar();
            advance();
        }
        return token;
    }
    // A '$' without a name after it is in neither operator table and ends up as an invalid
    // character.
    if (c == '$' && isIdentStart(peekChar(1))) {
        token.kind = TokenKind::Variable;
        token.text = "$";
        advance();
        while (isIdentChar(peekChar())) {
            token.text += peekChar();
            advance();
        }
        return token;
    }
    for (const char* op : kLongOps) {
        if (c == op[0] && peekChar(1) == op[1]) {
            token.kind = TokenKind::Op;
            token.text = op;
            advance();
            advance();
            return token;
        }
    }
    if (std::strchr(kShortOps, c) != nullptr) {
        token.kind = TokenKind::Op;
        token.text = std::string(1, c);
        advance();
        return token;
    }
    token.kind = TokenKind::Error;
    token.text = "Invalid character";
    // Consumes the bad character so that the next call makes progress.
    advance();
    return token;
}

// A '$' inside a word does not end it, but a comment opening does: "a/b" is one word, while "a//b"
// stops after "a". nextWord() has already dealt with the characters that would make the word
// empty.
Token Lexer::lexWord(Token token)
{
    while (!atEnd() && !endsWord(peekChar()) && !(peekChar() == '/' && (peekChar(1) == '/' || peekChar(1) == '*'))) {
        token.text += peekChar();
        advance();
    }
    if (!wordAsNumber(token.text, token)) {
        token.kind = TokenKind::Word;
    }
    return token;
}

Token Lexer::nextWord()
{
    Token token;
    if (startToken(token)) {
        return token;
    }
    const char c = peekChar();
    // Left in place so the caller can rewind and read it with next(), which turns a '$' into a
    // full variable name.
    if (std::strchr(";`(){}$", c) != nullptr) {
        token.kind = TokenKind::Op;
        token.text = std::string(1, c);
        return token;  // not consumed
    }
    return lexWord(token);
}

}  // namespace mel
