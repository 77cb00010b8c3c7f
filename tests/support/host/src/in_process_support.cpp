/*
 * Puts the API version into the prefix of a test's temporary folder, and picks message texts by
 * kind from the host's log, as copies that outlive a later clear.
 */
#include "testsupport/in_process_support.h"

#include <maya/MTypes.h>

#include "testsupport/temp_folder.h"

namespace inprocesstest {

std::string makeTestFolder(const std::string& prefix)
{
    return testsupport::makeTempFolder(prefix + std::to_string(MAYA_API_VERSION) + "_");
}

std::vector<std::string> messagesOf(host::MessageKind kind)
{
    std::vector<std::string> texts;
    for (const host::Message& message : host::messageLog().entries()) {
        if (message.kind == kind) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

}  // namespace inprocesstest
