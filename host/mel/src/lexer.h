// Tokens of MEL text. Two modes: ordinary tokens for expressions and
// statements, and the whitespace-separated words of command syntax
// (`select -r |group1|pCube1;`), which the parser asks for explicitly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mel {

enum class TokenKind {
    End,       // end of the text
    Error,     // `text` holds the message (unterminated string, bad character)
    Ident,     // name or keyword
    Variable,  // `$name`; `text` is the name with its '$'
    Int,       // `number` holds the value
    Float,     // `number` holds the value
    String,    // `text` holds the contents, escapes resolved
    Op,        // punctuation or operator, in `text`
    Word,      // a bare word of command syntax ("-flag", "pCube1.tx", "|a|b")
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    double number = 0.0;  // Int tokens hold a whole number within the int range
    int line = 1;
    int column = 1;
    size_t offset = 0;  // where the token starts in the text
};

struct LexPosition {
    size_t offset = 0;
    int line = 1;
    int column = 1;
};

class Lexer {
public:
    explicit Lexer(std::string_view text);

    // The next ordinary token.
    Token next();
    // The next command-syntax word. Strings, numbers ("-2", "0.5") and bare
    // words come back as String, Int, Float and Word; the characters that end
    // or interrupt the words (';', '}', '`', '(', '{', '$', ')') and End come
    // back as Op / End without being consumed past, so the parser decides.
    Token nextWord();

    LexPosition position() const { return pos_; }
    void seek(const LexPosition& position) { pos_ = position; }
    // Moves back to the start of a token read earlier.
    void rewind(const Token& token);

private:
    bool atEnd() const { return pos_.offset >= text_.size(); }
    char peekChar(size_t ahead = 0) const;
    void advance();
    // Skips blanks and comments; false with `error` set on an unterminated
    // comment.
    bool skipSpace(Token& error);
    Token start(TokenKind kind) const;
    // What both kinds of token begin with: skips space and comments and
    // starts `token` there. True when that already settles it: an
    // unterminated comment, the end, or a string.
    bool startToken(Token& token);
    Token lexString(Token token);
    Token lexNumber(Token token);
    Token lexWord(Token token);

    std::string_view text_;
    LexPosition pos_;
};

}  // namespace mel
