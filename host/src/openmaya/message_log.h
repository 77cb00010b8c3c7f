// Every message the session showed, in order, as (kind, raw text): what tests
// read instead of scraping standard output.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class MessageKind {
    Error,
    Warning,
    Info,
    Print,
    Perror
};

struct Message {
    MessageKind kind;
    std::string text;  // without the "// Error: " decoration or a newline
};

class MessageLog {
public:
    void add(MessageKind kind, const std::string& text);
    const std::vector<Message>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<Message> entries_;
};

}  // namespace host
