// The process-wide host session: one interpreter and one message log,
// created on first use. Creating it defines the plug-in manager's and the
// scene's MEL commands.
#pragma once

#include "openmaya/message_log.h"

namespace mel {
class Interpreter;
}

namespace host {

mel::Interpreter& interpreter();
MessageLog& messageLog();

}  // namespace host
