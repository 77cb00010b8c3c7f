/*
 * Empties a recorder's text and lists, and runs a script in a session, copying its value out as
 * text on request.
 */
#include "mel_test_support.h"

namespace meltest {

void RecordingOutput::clear()
{
    printed.clear();
    infos.clear();
    warnings.clear();
    errors.clear();
}

bool Session::run(const std::string& text, std::string* result)
{
    mel::Value value;
    bool ok = interp.run(text, &value);
    if (result != nullptr) {
        *result = value.asString();
    }
    return ok;
}

}  // namespace meltest
