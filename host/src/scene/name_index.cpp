/*
 * Maps names to nodes and remembers, per stem, where the search for a free number may start.
 * Adding a node leaves those starting points alone; removing the last node of a name may lower
 * them. Nodes are looked up by their current name, so remove must run before the name changes.
 */
#include "name_index.h"

#include <algorithm>
#include <cctype>

#include "depend_node.h"

namespace host {

void NameIndex::add(DependNode& node)
{
    byName_[node.name].push_back(&node);
}

void NameIndex::remove(const DependNode& node)
{
    auto found = byName_.find(node.name);
    if (found == byName_.end()) {
        return;
    }
    std::vector<DependNode*>& nodes = found->second;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), &node), nodes.end());
    // While another node still has the name, no number has become free.
    if (!nodes.empty()) {
        return;
    }
    byName_.erase(found);
    // "node21" is number 21 of "node" or number 1 of "node2" (a stem may end
    // in digits); numbers are written without leading zeros.
    const std::string& name = node.name;
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
        --digits;
    }
    // Tries every split into stem and number: "a105" lowers "a10" to 5 and "a" to 105, where those
    // are smaller, and skips "05".
    for (std::size_t start = name.size(); start-- > digits;) {
        // Nine digits fit even a 32-bit unsigned long, so stoul cannot overflow.
        if (name[start] == '0' || name.size() - start > 9) {
            continue;
        }
        auto from = searchFrom_.find(name.substr(0, start));
        const unsigned long number = std::stoul(name.substr(start));
        if (from != searchFrom_.end() && number < from->second) {
            from->second = number;
        }
    }
}

void NameIndex::clear()
{
    byName_.clear();
    searchFrom_.clear();
}

const std::vector<DependNode*>& NameIndex::named(const std::string& name) const
{
    static const std::vector<DependNode*> none;
    auto found = byName_.find(name);
    return found == byName_.end() ? none : found->second;
}

std::string NameIndex::lowestFreeName(const std::string& stem)
{
    // A new stem starts at 1; emplace leaves an existing entry as it is.
    unsigned long& from = searchFrom_.emplace(stem, 1).first->second;
    for (unsigned long number = std::max(from, 1ul);; ++number) {
        std::string candidate = stem + std::to_string(number);
        if (!used(candidate)) {
            // Free now, and still the lowest: the caller may not take it.
            from = number;
            return candidate;
        }
    }
}

}  // namespace host
