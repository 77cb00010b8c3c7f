/*
 * Appends each message to a list that grows until cleared.
 */
#include "openmaya/message_log.h"

namespace host {

void MessageLog::add(MessageKind kind, const std::string& text)
{
    entries_.push_back(Message{kind, text});
}

}  // namespace host
