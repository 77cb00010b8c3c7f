/*
 * Holds one process-wide list of (kind, name) pairs; a registration call asks for its own pair,
 * and a match is removed as it is reported.
 */
#include "openmaya/fault_injection.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace host {
namespace {

std::vector<std::pair<std::string, std::string>>& pending()
{
    static std::vector<std::pair<std::string, std::string>> failures;
    return failures;
}

bool knownKind(const std::string& kind)
{
    return kind == "registerCommand" || kind == "deregisterCommand" || kind == "registerNode" ||
           kind == "deregisterNode";
}

}  // namespace

bool failNextRegistration(const std::string& kind, const std::string& name)
{
    if (!knownKind(kind) || name.empty())
        return false;
    // Duplicates are kept: queuing the same pair twice makes two matching calls fail.
    pending().emplace_back(kind, name);
    return true;
}

void clearInjectedFailures()
{
    pending().clear();
}

bool takeInjectedFailure(const std::string& kind, const std::string& name, const std::string& alias)
{
    auto& failures = pending();
    auto found = std::find_if(failures.begin(), failures.end(), [&](const auto& f) {
        return f.first == kind && (f.second == name || (!alias.empty() && f.second == alias));
    });
    if (found == failures.end())
        return false;
    // Only the earliest match goes, so later entries for the same name stay pending.
    failures.erase(found);
    return true;
}

}  // namespace host
