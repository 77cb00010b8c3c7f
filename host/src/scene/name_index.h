// The scene's nodes by name, kept beside its list of nodes so that naming a
// new node costs about the same in a large scene as in an empty one.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class DependNode;

class NameIndex {
public:
    // A node joins or leaves the scene, or changes its name (leave with the
    // old name, join with the new one).
    void add(DependNode& node);
    void remove(const DependNode& node);
    void clear();

    // The nodes of that name: several DAG nodes share one under different
    // parents. Empty when none has it.
    const std::vector<DependNode*>& named(const std::string& name) const;
    bool used(const std::string& name) const { return !named(name).empty(); }

    // stem + the lowest number from 1 that no node has.
    std::string lowestFreeName(const std::string& stem);

private:
    std::unordered_map<std::string, std::vector<DependNode*>> byName_;
    // Per stem, a number below which every stem + number is taken. A name
    // that leaves lowers it, so a search never skips a free number; the
    // search moves it up, so making many nodes of one stem stays linear.
    std::unordered_map<std::string, unsigned long> searchFrom_;
};

}  // namespace host
