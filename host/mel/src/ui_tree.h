// The headless host's interface: windows, menus and their items as a tree
// of named entries, plus the dialogs shown so far.
#pragma once

#include <string>
#include <vector>

#include "mel/interpreter.h"

namespace mel {

class UiTree {
public:
    static constexpr const char* kMainWindow = "MayaWindow";

    // The main window exists exactly when the session has an interface.
    void setMainWindow(bool present);

    const std::vector<UiEntry>& entries() const { return entries_; }
    // By short name or by full path ("MayaWindow|menu1|menuItem3").
    UiEntry* find(const std::string& nameOrPath);
    const UiEntry* find(const std::string& nameOrPath) const;
    // `wanted` when free, else `wanted` followed by the first free number;
    // with no name wanted, `kind` followed by the first free number.
    std::string uniqueName(const std::string& wanted, const std::string& kind) const;
    UiEntry& add(UiEntry entry);
    // Removes an entry and everything inside it.
    void remove(const std::string& name);
    std::string fullPath(const UiEntry& entry) const;
    std::vector<const UiEntry*> children(const std::string& name) const;

    std::string currentMenu;       // where new menu items go (`setParent -menu`)
    std::string promptText;        // `promptDialog -q -text`
    std::vector<UiEntry> dialogs;  // every dialog shown, oldest first

private:
    std::vector<UiEntry> entries_;
};

}  // namespace mel
