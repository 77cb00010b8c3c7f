// Interface commands of a menu script: window (the main window only), menu,
// menuItem, setParent and deleteUI, building the in-memory interface tree.
#include "mel/flags.h"
#include "interpreter_impl.h"

namespace mel {

namespace {

// Each row gives a flag's short and long name; the handlers below ask for flags by the long one.
// Query and edit mode are not listed in these tables and are read through flags.query() and
// flags.edit().
const std::vector<FlagDef> kWindowFlags = {{"ex", "exists", FlagType::None}, {"t", "title", FlagType::String}};

// A flag added here needs no further code to be stored and queried: keepFlags files it under its
// long name and queryEntry answers it as an integer. One that holds text must also join the
// `textual` list in queryEntry.
const std::vector<FlagDef> kMenuFlags = {{"l", "label", FlagType::String},
                                         {"p", "parent", FlagType::String},
                                         {"to", "tearOff", FlagType::Bool},
                                         {"ex", "exists", FlagType::None},
                                         {"ia", "itemArray", FlagType::None},
                                         {"ni", "numberOfItems", FlagType::None},
                                         {"dai", "deleteAllItems", FlagType::None},
                                         {"aob", "allowOptionBoxes", FlagType::Bool},
                                         {"en", "enable", FlagType::Bool},
                                         {"vis", "visible", FlagType::Bool},
                                         {"pmc", "postMenuCommand", FlagType::String},
                                         {"hm", "helpMenu", FlagType::Bool},
                                         {"mn", "mnemonic", FlagType::String}};

const std::vector<FlagDef> kMenuItemFlags = {
    {"l", "label", FlagType::String},      {"c", "command", FlagType::String},
    {"d", "divider", FlagType::Bool},      {"sm", "subMenu", FlagType::Bool},
    {"to", "tearOff", FlagType::Bool},     {"p", "parent", FlagType::String},
    {"ob", "optionBox", FlagType::Bool},   {"ann", "annotation", FlagType::String},
    {"en", "enable", FlagType::Bool},      {"cb", "checkBox", FlagType::Bool},
    {"rb", "radioButton", FlagType::Bool}, {"ex", "exists", FlagType::None},
    {"i", "image", FlagType::String},      {"ec", "echoCommand", FlagType::Bool},
    {"mn", "mnemonic", FlagType::String},  {"aob", "allowOptionBoxes", FlagType::Bool}};

const std::vector<FlagDef> kSetParentFlags = {{"m", "menu", FlagType::None}, {"top", "topLevel", FlagType::None}};

// The first three narrow the deletion to one kind of entry; control and layout are accepted
// without narrowing it.
const std::vector<FlagDef> kDeleteUiFlags = {{"m", "menu", FlagType::None},
                                             {"mi", "menuItem", FlagType::None},
                                             {"wnd", "window", FlagType::None},
                                             {"ctl", "control", FlagType::None},
                                             {"lay", "layout", FlagType::None}};

// Flags kept as plain text in UiEntry::flags rather than in their own fields.
bool keptAsFlag(const std::string& name)
{
    // The names left out are either stored in their own UiEntry fields or are requests, such as
    // numberOfItems, that say nothing lasting about the entry.
    return name != "label" && name != "command" && name != "parent" && name != "query" && name != "edit" &&
           name != "exists" && name != "itemArray" && name != "numberOfItems" && name != "deleteAllItems";
}

// Serves both creation and edit mode: only flags present in the call are written, so an edit
// leaves the entry's other settings as they were.
void keepFlags(const ParsedFlags& flags, UiEntry& entry)
{
    if (flags.has("label")) {
        entry.label = flags.text("label");
    }
    if (flags.has("command")) {
        entry.command = flags.text("command");
    }
    for (const std::string& name : flags.order()) {
        if (keptAsFlag(name)) {
            entry.flags[name] = flags.text(name.c_str(), "1");
        }
    }
}

// Tells whether an entry can hold menu items. A menuItem qualifies when its subMenu flag was given
// and is neither "0" nor "false"; the count test comes first because at() throws on a missing key.
bool isMenuLike(const UiEntry& entry)
{
    return entry.kind == "menu" || (entry.kind == "menuItem" && entry.flags.count("subMenu") != 0 &&
                                    entry.flags.at("subMenu") != "0" && entry.flags.at("subMenu") != "false");
}

// The first unflagged argument is the object's name; without one the result is empty, which the
// creating commands take as a request for a generated name.
std::string positionalName(const ParsedFlags& flags)
{
    return flags.positional().empty() ? std::string() : flags.positional().front().asString();
}

bool boolText(const std::string& text)
{
    // booleanWord leaves its output alone for a word it does not know, so this starting value
    // makes such text, and empty text, read as false.
    bool value = false;
    booleanWord(text, value);
    return value;
}

// `menu -q` / `menuItem -q`: the one flag asked about.
bool queryEntry(Interpreter& interp, const UiTree& ui, const UiEntry& entry, const ParsedFlags& flags, Value& result)
{
    for (const std::string& name : flags.order()) {
        if (name == "query") {
            continue;
        }
        if (name == "label") {
            result = Value::ofString(entry.label);
        } else if (name == "command") {
            result = Value::ofString(entry.command);
        } else if (name == "parent") {
            const UiEntry* parent = ui.find(entry.parent);
            result = Value::ofString(parent != nullptr ? ui.fullPath(*parent) : std::string());
        } else if (name == "exists") {
            result = Value::ofInt(1);
        } else if (name == "itemArray" || name == "numberOfItems") {
            std::vector<std::string> items;
            for (const UiEntry* child : ui.children(entry.name)) {
                items.push_back(child->name);
            }
            if (name == "numberOfItems") {
                result = Value::ofInt(static_cast<int>(items.size()));
            } else {
                result = Value::ofStringArray(std::move(items));
            }
        } else {
            auto found = entry.flags.find(name);
            std::string text = found == entry.flags.end() ? std::string() : found->second;
            bool textual = name == "annotation" || name == "image" || name == "postMenuCommand" || name == "mnemonic";
            result = textual ? Value::ofString(text) : Value::ofInt(boolText(text));
        }
        return true;
    }
    interp.error(entry.kind + ": say which flag to query.");
    return false;
}

// Finds the object a query or edit refers to, reporting the error itself so callers only have to
// return false. The pointer reaches into the tree's storage and must not be used after an entry is
// added or removed.
UiEntry* existing(Interpreter& interp, UiTree& ui, const std::string& command, const ParsedFlags& flags)
{
    const std::string name = positionalName(flags);
    UiEntry* entry = name.empty() ? nullptr : ui.find(name);
    if (entry == nullptr) {
        interp.error(command + ": Object '" + name + "' not found.");
    }
    return entry;
}

}  // namespace

// Registers the commands as closures over impl.ui. They keep a reference, not a copy, so the Impl
// must stay at the same address for as long as its commands can be called.
void addUiCommands(Interpreter::Impl& impl)
{
    UiTree& ui = impl.ui;

    impl.commands["window"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        // Every handler here starts by bringing the main window in line with the batch setting,
        // before any lookup. In batch mode this removes the window and all that it holds.
        ui.setMainWindow(!interp.batch);
        ParsedFlags flags;
        if (!parseFlags(interp, call, kWindowFlags, flags)) {
            return false;
        }
        if (flags.has("exists")) {
            const UiEntry* entry = ui.find(positionalName(flags));
            // The kind is compared as well, because windows, menus and items share one set of
            // names.
            result = Value::ofInt(entry != nullptr && entry->kind == "window");
            return true;
        }
        interp.error("window: the headless host has no windows but the main window.");
        return false;
    };

    impl.commands["menu"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ui.setMainWindow(!interp.batch);
        ParsedFlags flags;
        if (!parseFlags(interp, call, kMenuFlags, flags)) {
            return false;
        }
        // Tested ahead of query and edit, so asking about a missing menu yields 0 instead of a
        // "not found" error.
        if (flags.has("exists")) {
            const UiEntry* entry = ui.find(positionalName(flags));
            result = Value::ofInt(entry != nullptr && entry->kind == "menu");
            return true;
        }
        if (flags.query() || flags.edit()) {
            UiEntry* entry = existing(interp, ui, "menu", flags);
            if (entry == nullptr) {
                return false;
            }
            if (flags.query()) {
                return queryEntry(interp, ui, *entry, flags, result);
            }
            keepFlags(flags, *entry);
            if (flags.has("deleteAllItems")) {
                // The names are copied before anything is removed, since each removal shifts the
                // entries and leaves the child pointers stale. Removing an item also takes the
                // contents of its submenu.
                std::vector<std::string> items;
                for (const UiEntry* child : ui.children(entry->name)) {
                    items.push_back(child->name);
                }
                for (const std::string& item : items) {
                    ui.remove(item);
                }
            }
            return true;
        }
        std::string parentName = flags.text("parent");
        if (parentName.empty()) {
            // In batch mode there is no main window, so a menu without a parent cannot be created.
            if (ui.find(UiTree::kMainWindow) == nullptr) {
                interp.error("menu: there is no window to put the menu in.");
                return false;
            }
            parentName = UiTree::kMainWindow;
        }
        const UiEntry* parent = ui.find(parentName);
        // A menu goes directly into a window; a menu or submenu named as its parent is refused
        // with the same message as a missing one.
        if (parent == nullptr || parent->kind != "window") {
            interp.error("menu: Object's parent \"" + parentName + "\" was not found.");
            return false;
        }
        UiEntry entry;
        entry.kind = "menu";
        // A name already in use gets a number instead of an error: a second "fileMenu" becomes
        // "fileMenu1". Scripts should therefore use the returned path.
        entry.name = ui.uniqueName(positionalName(flags), "menu");
        // The parent's name is copied before the entry is added, because adding can move the
        // entries and leave `parent` dangling.
        entry.parent = parent->name;
        keepFlags(flags, entry);
        UiEntry& added = ui.add(std::move(entry));
        // Menu items created next without a parent flag go into this menu.
        ui.currentMenu = added.name;
        // The result is the full path, such as "MayaWindow|menu1" for the first unnamed menu.
        result = Value::ofString(ui.fullPath(added));
        return true;
    };

    impl.commands["menuItem"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ui.setMainWindow(!interp.batch);
        ParsedFlags flags;
        if (!parseFlags(interp, call, kMenuItemFlags, flags)) {
            return false;
        }
        if (flags.has("exists")) {
            const UiEntry* entry = ui.find(positionalName(flags));
            result = Value::ofInt(entry != nullptr && entry->kind == "menuItem");
            return true;
        }
        if (flags.query() || flags.edit()) {
            UiEntry* entry = existing(interp, ui, "menuItem", flags);
            if (entry == nullptr) {
                return false;
            }
            if (flags.query()) {
                return queryEntry(interp, ui, *entry, flags, result);
            }
            keepFlags(flags, *entry);
            return true;
        }
        // An explicit parent is used for this item without changing the current menu, and an empty
        // one is an error even when a current menu is set.
        std::string parentName = flags.has("parent") ? flags.text("parent") : ui.currentMenu;
        if (parentName.empty()) {
            interp.error("menuItem: no menu to put the item in; create a menu or use setParent -menu first.");
            return false;
        }
        const UiEntry* parent = ui.find(parentName);
        // A plain item cannot hold others, so it is refused as a parent just like a missing
        // object.
        if (parent == nullptr || !isMenuLike(*parent)) {
            interp.error("menuItem: Object's parent \"" + parentName + "\" was not found.");
            return false;
        }
        UiEntry entry;
        entry.kind = "menuItem";
        // Numbers are unique across the whole tree, not per menu: if menuItem1 sits in one menu,
        // the first unnamed item of the next menu becomes menuItem2.
        entry.name = ui.uniqueName(positionalName(flags), "menuItem");
        entry.parent = parent->name;
        keepFlags(flags, entry);
        UiEntry& added = ui.add(std::move(entry));
        // The submenu stays current until a setParent -menu or a new menu changes it, so a script
        // must step out with ".." to add items beside it.
        if (isMenuLike(added)) {
            ui.currentMenu = added.name;  // the items that follow go into the submenu
        }
        result = Value::ofString(ui.fullPath(added));
        return true;
    };

    impl.commands["setParent"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ui.setMainWindow(!interp.batch);
        ParsedFlags flags;
        if (!parseFlags(interp, call, kSetParentFlags, flags)) {
            return false;
        }
        if (flags.query()) {
            // With no current menu the lookup of an empty name fails and the answer is "NONE".
            const UiEntry* current = flags.has("menu") ? ui.find(ui.currentMenu) : ui.find(UiTree::kMainWindow);
            result = Value::ofString(current != nullptr ? ui.fullPath(*current) : std::string("NONE"));
            return true;
        }
        if (flags.has("topLevel")) {
            result = Value::ofString(std::string());
            return true;
        }
        if (flags.positional().size() != 1) {
            interp.error("setParent: give one parent, or \"..\".");
            return false;
        }
        const std::string target = flags.positional().front().asString();
        if (!flags.has("menu")) {
            // There are no layouts: the main window is the only parent there is.
            const UiEntry* window = ui.find(UiTree::kMainWindow);
            // The target is only checked for existence. Nothing in the tree or in currentMenu
            // changes on this path.
            if (target != ".." && (ui.find(target) == nullptr)) {
                interp.error("setParent: Object '" + target + "' not found.");
                return false;
            }
            result = Value::ofString(window != nullptr ? window->name : std::string());
            return true;
        }
        if (target == "..") {
            const UiEntry* current = ui.find(ui.currentMenu);
            const UiEntry* up = current != nullptr ? ui.find(current->parent) : nullptr;
            // Stepping up from a submenu reaches its menu; stepping up from a menu reaches the
            // window, which holds no items itself, so currentMenu is cleared. From menuItem1
            // inside menu1, the first ".." selects menu1 and the second leaves no current menu.
            ui.currentMenu = up != nullptr && isMenuLike(*up) ? up->name : std::string();
        } else {
            const UiEntry* menu = ui.find(target);
            if (menu == nullptr || !isMenuLike(*menu)) {
                interp.error("setParent: Object '" + target + "' not found.");
                return false;
            }
            // Stores the short name even when the script gave a full path.
            ui.currentMenu = menu->name;
        }
        const UiEntry* now = ui.find(ui.currentMenu);
        result = Value::ofString(now != nullptr ? ui.fullPath(*now) : std::string());
        return true;
    };

    impl.commands["deleteUI"] = [&ui](Interpreter& interp, const CommandCall& call, Value&) {
        ui.setMainWindow(!interp.batch);
        ParsedFlags flags;
        if (!parseFlags(interp, call, kDeleteUiFlags, flags)) {
            return false;
        }
        if (flags.positional().empty()) {
            interp.error("deleteUI: name what to delete.");
            return false;
        }
        // Null means any kind will do. When several kind flags are given, menu wins over menuItem,
        // and menuItem over window.
        const char* wantedKind = flags.has("menu")       ? "menu"
                                 : flags.has("menuItem") ? "menuItem"
                                 : flags.has("window")   ? "window"
                                                         : nullptr;
        // Names are handled one at a time, so those before a failing name are already deleted. A
        // name given twice, or one inside an object deleted earlier in the list, is no longer
        // found.
        for (const Value& nameValue : flags.positional()) {
            const std::string name = nameValue.asString();
            // Looked up afresh for each name, since the previous removal may have moved the
            // entries.
            const UiEntry* entry = ui.find(name);
            if (entry == nullptr || (wantedKind != nullptr && entry->kind != wantedKind)) {
                interp.error("deleteUI: Object '" + name + "' not found.");
                return false;
            }
            if (entry->name == UiTree::kMainWindow) {
                interp.error("deleteUI: the main window cannot be deleted.");
                return false;
            }
            ui.remove(entry->name);
        }
        return true;
    };
}

}  // namespace mel
