/*
 * Keeps the interface as a flat list of entries, each naming its parent, instead of nested nodes.
 * Lookups use the short name alone, so names must be unique across the whole tree, and uniqueName
 * supplies such names before add. Parents must come before their children in the list, because
 * remove relies on that order. Pointers and references into the list last only until the next
 * insertion or removal.
 */
#include "ui_tree.h"

#include <algorithm>

namespace mel {

namespace {

std::string lastComponent(const std::string& nameOrPath)
{
    size_t bar = nameOrPath.rfind('|');
    return bar == std::string::npos ? nameOrPath : nameOrPath.substr(bar + 1);
}

}  // namespace

void UiTree::setMainWindow(bool present)
{
    bool exists = find(kMainWindow) != nullptr;
    if (present && !exists) {
        UiEntry window;
        window.kind = "window";
        window.name = kMainWindow;
        window.label = "Maya";
        // The window goes in front so that it precedes any entry that names it as parent.
        entries_.insert(entries_.begin(), std::move(window));
    } else if (!present && exists) {
        remove(kMainWindow);
    }
}

UiEntry* UiTree::find(const std::string& nameOrPath)
{
    // The leading part of a path is dropped unchecked: "MayaWindow|menu1" and "menu1" find the
    // same entry.
    const std::string name = lastComponent(nameOrPath);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const UiEntry& e) { return e.name == name; });
    return found == entries_.end() ? nullptr : &*found;
}

const UiEntry* UiTree::find(const std::string& nameOrPath) const
{
    return const_cast<UiTree*>(this)->find(nameOrPath);
}

std::string UiTree::uniqueName(const std::string& wanted, const std::string& kind) const
{
    if (!wanted.empty() && find(wanted) == nullptr) {
        return wanted;
    }
    const std::string stem = wanted.empty() ? kind : wanted;
    // With "menu1" and "menu2" taken, an unnamed menu becomes "menu3"; a gap left by a deletion is
    // filled first.
    for (unsigned long number = 1;; ++number) {
        std::string candidate = stem + std::to_string(number);
        if (find(candidate) == nullptr) {
            return candidate;
        }
    }
}

UiEntry& UiTree::add(UiEntry entry)
{
    entries_.push_back(std::move(entry));
    return entries_.back();
}

void UiTree::remove(const std::string& nameOrPath)
{
    // The list grows during the pass: removing menu1 adds its submenu menuItem1, whose own
    // children are then recognized further on.
    std::vector<std::string> doomed{lastComponent(nameOrPath)};
    // Children come after their parents, so one pass in order collects them all.
    for (const UiEntry& entry : entries_) {
        if (std::find(doomed.begin(), doomed.end(), entry.parent) != doomed.end()) {
            doomed.push_back(entry.name);
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const UiEntry& e) {
                                      return std::find(doomed.begin(), doomed.end(), e.name) != doomed.end();
                                  }),
                   entries_.end());
    // A deleted menu must not remain the target for new items.
    if (std::find(doomed.begin(), doomed.end(), currentMenu) != doomed.end()) {
        currentMenu.clear();
    }
}

std::string UiTree::fullPath(const UiEntry& entry) const
{
    std::string path = entry.name;
    const UiEntry* at = &entry;
    // Bounded by the number of entries, in case of a cycle.
    for (size_t steps = 0; !at->parent.empty() && steps < entries_.size(); ++steps) {
        const UiEntry* parent = find(at->parent);
        if (parent == nullptr) {
            break;
        }
        path = parent->name + "|" + path;
        at = parent;
    }
    return path;
}

std::vector<const UiEntry*> UiTree::children(const std::string& name) const
{
    // The result holds direct children in list order, as pointers into the tree.
    std::vector<const UiEntry*> result;
    const std::string shortName = lastComponent(name);
    for (const UiEntry& entry : entries_) {
        if (entry.parent == shortName) {
            result.push_back(&entry);
        }
    }
    return result;
}

}  // namespace mel
