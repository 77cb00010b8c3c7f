// Dialogs of the headless host: promptDialog, confirmDialog, fileDialog,
// fileDialog2 and progressWindow, answered from Interpreter::dialogAnswers
// (the convention is in mel/interpreter.h). Each dialog shown is recorded for tests.
#include <algorithm>

#include "mel/flags.h"
#include "interpreter_impl.h"

namespace mel {

namespace {

// The message and parent flags have no influence on the outcome; they are listed so that
// parseFlags() accepts them and record() can keep them.
const std::vector<FlagDef> kPromptFlags = {
    {"t", "title", FlagType::String},          {"m", "message", FlagType::String},
    {"tx", "text", FlagType::String},          {"b", "button", FlagType::String},
    {"db", "defaultButton", FlagType::String}, {"cb", "cancelButton", FlagType::String},
    {"ds", "dismissString", FlagType::String}, {"p", "parent", FlagType::String}};

const std::vector<FlagDef> kConfirmFlags = {
    {"t", "title", FlagType::String},         {"m", "message", FlagType::String},
    {"b", "button", FlagType::String},        {"db", "defaultButton", FlagType::String},
    {"cb", "cancelButton", FlagType::String}, {"ds", "dismissString", FlagType::String},
    {"p", "parent", FlagType::String}};

// Maya 5.0 to 7.0: a directory mask such as "/path/*.mcf" is where the
// dialog opens and what it shows; mode 0 reads, 1 writes.
const std::vector<FlagDef> kFileDialogFlags = {{"dm", "directoryMask", FlagType::String}, {"m", "mode", FlagType::Int}};

// Only fileMode affects how the answer is checked, and caption becomes the recorded label; the
// others are accepted and recorded.
const std::vector<FlagDef> kFileDialog2Flags = {{"fm", "fileMode", FlagType::Int},
                                                {"ff", "fileFilter", FlagType::String},
                                                {"cap", "caption", FlagType::String},
                                                {"ds", "dialogStyle", FlagType::Int},
                                                {"dir", "startingDirectory", FlagType::String},
                                                {"okc", "okCaption", FlagType::String},
                                                {"cc", "cancelCaption", FlagType::String},
                                                {"sff", "selectFileFilter", FlagType::String},
                                                {"rf", "returnFilter", FlagType::Bool}};

const std::vector<FlagDef> kProgressFlags = {
    {"t", "title", FlagType::String},     {"pr", "progress", FlagType::Int},
    {"st", "status", FlagType::String},   {"ii", "isInterruptable", FlagType::Bool},
    {"min", "minValue", FlagType::Int},   {"max", "maxValue", FlagType::Int},
    {"s", "step", FlagType::Int},         {"ic", "isCancelled", FlagType::None},
    {"ep", "endProgress", FlagType::None}};

// Serves as the entry's name in the interface tree, which is how later calls find the window
// again.
constexpr const char* kProgressName = "progressWindow";

// The front answer; false for a cancel (an empty queue or "!cancel").
bool takeAnswer(Interpreter& interp, std::string& answer)
{
    if (interp.dialogAnswers.empty()) {
        // Filling in the cancel word makes an empty queue look the same in the dialog record as an
        // explicit "!cancel".
        answer = kCancelAnswer;
        return false;
    }
    answer = interp.dialogAnswers.front();
    interp.dialogAnswers.pop_front();
    return answer != kCancelAnswer;
}

// What a cancelled prompt or confirm dialog returns.
std::string cancelResult(const ParsedFlags& flags)
{
    if (flags.has("cancelButton")) {
        return flags.text("cancelButton");
    }
    return flags.text("dismissString", "dismiss");
}

// The button an accepted dialog reports. confirmDialog passes a list that already holds at least
// "Confirm", so the "OK" fallback is reached only from promptDialog.
std::string defaultResult(const ParsedFlags& flags, const std::vector<std::string>& buttons)
{
    if (flags.has("defaultButton")) {
        return flags.text("defaultButton");
    }
    return buttons.empty() ? std::string("OK") : buttons.front();
}

// Appends one entry to the dialog log. Callers do this once the outcome is settled, so a dialog
// that ends in an error leaves no entry.
void record(UiTree& ui, const char* kind, const ParsedFlags& flags, const std::string& answer,
            const std::string& result)
{
    UiEntry shown;
    shown.kind = kind;
    for (const std::string& name : flags.order()) {
        std::vector<std::string> values = flags.texts(name.c_str());
        std::string joined;
        for (size_t i = 0; i < values.size(); ++i) {
            // Repeated flags are folded into one string: -button Yes -button No is stored as
            // "Yes|No".
            joined += (i == 0 ? "" : "|") + values[i];
        }
        shown.flags[name] = values.empty() ? "1" : joined;
    }
    // The dialogs name their heading differently: -title for most, -caption for fileDialog2. With
    // neither, as in fileDialog, the label is empty.
    shown.label = flags.text("title", flags.text("caption"));
    shown.flags["answer"] = answer;
    shown.flags["result"] = result;
    ui.dialogs.push_back(std::move(shown));
}

// Blank lines are dropped, so "a\n\nb\n" gives "a" and "b", and an empty text gives an empty list.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    // Equality is allowed for the pass that starts right at the end of the text: it finds nothing
    // to add, moves past the end and stops the loop.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > from) {
            lines.push_back(text.substr(from, end - from));
        }
        from = end + 1;
    }
    return lines;
}

}  // namespace

// Each command captures the interface tree by reference. The tree and the command table both
// belong to the same Impl, so these functions must not be kept beyond it.
void addDialogCommands(Interpreter::Impl& impl)
{
    UiTree& ui = impl.ui;

    impl.commands["promptDialog"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kPromptFlags, flags)) {
            return false;
        }
        // A query takes no answer from the queue and records nothing; it only reads the text left
        // by the latest prompt.
        if (flags.query()) {
            if (!flags.has("text")) {
                interp.error("promptDialog: only -text can be queried.");
                return false;
            }
            result = Value::ofString(ui.promptText);
            return true;
        }
        std::string answer;
        std::string pressed;
        if (!takeAnswer(interp, answer)) {
            // Clearing the text keeps a query after a cancel from returning what an earlier prompt
            // was given.
            ui.promptText.clear();
            pressed = cancelResult(flags);
        } else {
            ui.promptText = answer == kAcceptAnswer ? flags.text("text") : answer;
            pressed = defaultResult(flags, flags.texts("button"));
        }
        record(ui, "promptDialog", flags, answer, pressed);
        result = Value::ofString(pressed);
        return true;
    };

    impl.commands["confirmDialog"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kConfirmFlags, flags)) {
            return false;
        }
        std::vector<std::string> buttons = flags.texts("button");
        // Must happen before defaultResult() sees the list, so that "!ok" without any -button
        // returns "Confirm".
        if (buttons.empty()) {
            buttons.push_back("Confirm");
        }
        std::string answer;
        std::string pressed;
        if (!takeAnswer(interp, answer)) {
            pressed = cancelResult(flags);
        } else if (answer == kAcceptAnswer) {
            pressed = defaultResult(flags, buttons);
        } else if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) {
            pressed = answer;
        } else {
            // By now the answer has left the queue; the message lists the accepted labels, such as
            // "Yes, No".
            std::string names;
            for (const std::string& button : buttons) {
                names += (names.empty() ? "" : ", ") + button;
            }
            interp.error("confirmDialog: the answer \"" + answer + "\" is not one of its buttons (" + names + ").");
            return false;
        }
        record(ui, "confirmDialog", flags, answer, pressed);
        result = Value::ofString(pressed);
        return true;
    };

    impl.commands["fileDialog"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kFileDialogFlags, flags)) {
            return false;
        }
        // The mode is checked before takeAnswer(), so a call with a bad mode leaves the queue
        // untouched for the next dialog.
        const int mode = flags.integer("mode", 0);
        if (mode != 0 && mode != 1) {
            interp.error("fileDialog: -mode must be 0 or 1, not " + std::to_string(mode) + ".");
            return false;
        }
        std::string answer;
        std::string path;
        if (takeAnswer(interp, answer)) {
            // "!ok" is refused because this dialog has no default path to accept, and a line break
            // because it returns a single path.
            if (answer == kAcceptAnswer || answer.empty() || answer.find('\n') != std::string::npos) {
                interp.error("fileDialog: the answer must name one path.");
                return false;
            }
            path = answer;
        }
        record(ui, "fileDialog", flags, answer, path);
        result = Value::ofString(path);
        return true;
    };

    impl.commands["fileDialog2"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kFileDialog2Flags, flags)) {
            return false;
        }
        const int mode = flags.integer("fileMode", 0);
        if (mode < 0 || mode > 4) {
            interp.error("fileDialog2: -fileMode must be 0 to 4, not " + std::to_string(mode) + ".");
            return false;
        }
        std::string answer;
        std::vector<std::string> paths;
        if (takeAnswer(interp, answer)) {
            paths = splitLines(answer);
            // "!ok" passes through splitLines() as an ordinary line, so it needs its own test. The
            // list is empty when the answer is empty or holds only line breaks.
            if (answer == kAcceptAnswer || paths.empty()) {
                interp.error("fileDialog2: the answer must name a path.");
                return false;
            }
            if (paths.size() > 1 && mode != 4) {
                interp.error("fileDialog2: only file mode 4 chooses several files.");
                return false;
            }
        }
        // Joined from the split paths, so the recorded result has no blank lines even where the
        // raw answer does. This has to come before the paths are moved into the result.
        std::string joined;
        for (size_t i = 0; i < paths.size(); ++i) {
            joined += (i == 0 ? "" : "\n") + paths[i];
        }
        record(ui, "fileDialog2", flags, answer, joined);
        result = Value::ofStringArray(std::move(paths));
        return true;
    };

    impl.commands["progressWindow"] = [&ui](Interpreter& interp, const CommandCall& call, Value& result) {
        ParsedFlags flags;
        if (!parseFlags(interp, call, kProgressFlags, flags)) {
            return false;
        }
        UiEntry* window = ui.find(kProgressName);
        // An entry of another kind may carry this name; it is treated as if no progress window
        // were shown, so it is neither changed nor removed here.
        if (window != nullptr && window->kind != "progressWindow") {
            window = nullptr;
        }
        // Tested first, so it wins over query and edit. Ending when no window is shown also
        // succeeds.
        if (flags.has("endProgress")) {
            if (window != nullptr) {
                ui.remove(kProgressName);
            }
            return true;
        }
        if (flags.query()) {
            if (flags.has("isCancelled")) {
                // The cancelled state is kept on the window: once set, each later poll returns 1
                // without taking another answer, until the window is ended.
                bool cancelled = window != nullptr && window->flags["cancelled"] == "1";
                if (window != nullptr && !cancelled && !interp.dialogAnswers.empty() &&
                    interp.dialogAnswers.front() == kCancelAnswer) {
                    interp.dialogAnswers.pop_front();
                    window->flags["cancelled"] = "1";
                    cancelled = true;
                }
                result = Value::ofInt(cancelled);
                return true;
            }
            // Unlike -isCancelled, which answers 0 without a window, the other queries read the
            // window's stored values and so need one.
            if (window == nullptr) {
                interp.error("progressWindow: no progress window is shown.");
                return false;
            }
            if (flags.has("status") || flags.has("title")) {
                // The title is held in the entry's label, not among its flags. When both are asked
                // for, status wins.
                result = Value::ofString(flags.has("status") ? window->flags["status"] : window->label);
            } else if (flags.has("progress") || flags.has("minValue") || flags.has("maxValue")) {
                const char* name = flags.has("progress") ? "progress" : flags.has("minValue") ? "minValue" : "maxValue";
                // Values are stored as text in the flag map, so the number is converted back
                // before it is returned.
                result = Value::ofInt(Value::ofString(window->flags[name]).asInt());
            } else {
                interp.error("progressWindow: say which flag to query.");
                return false;
            }
            return true;
        }
        // Editing needs an existing window and creating needs none; either mismatch is an error,
        // with the message chosen to fit.
        if (flags.edit() ? window == nullptr : window != nullptr) {
            interp.error(flags.edit() ? "progressWindow: no progress window is shown."
                                      : "progressWindow: only one progress window can be shown at a time.");
            return false;
        }
        if (window == nullptr) {
            UiEntry entry;
            entry.kind = "progressWindow";
            entry.name = kProgressName;
            // These defaults give the clamping below a range of 0 to 100 even when the call names
            // no limits.
            entry.flags = {{"progress", "0"}, {"minValue", "0"}, {"maxValue", "100"}, {"status", ""}};
            window = &ui.add(std::move(entry));
            // Only the opening is logged, not later edits. Answer and result are empty because
            // opening the window takes nothing from the queue.
            record(ui, "progressWindow", flags, "", "");
        }
        if (flags.has("title")) {
            window->label = flags.text("title");
        }
        // The progress and step flags are left out because they must be combined and clamped
        // first.
        for (const char* name : {"status", "isInterruptable", "minValue", "maxValue"}) {
            if (flags.has(name)) {
                window->flags[name] = flags.text(name);
            }
        }
        // The limits are read after the loop above, so a call that sets -maxValue and -progress
        // together is clamped to the new range.
        int low = Value::ofString(window->flags["minValue"]).asInt();
        int high = Value::ofString(window->flags["maxValue"]).asInt();
        // The wider type keeps the sum of two ints from overflowing before it is clamped.
        long long progress = Value::ofString(window->flags["progress"]).asInt();
        if (flags.has("progress")) {
            progress = flags.integer("progress");
        }
        // A step is added after any -progress of the same call: -progress 10 -step 5 gives 15.
        if (flags.has("step")) {
            progress += flags.integer("step");
        }
        // Runs even when only a limit changed: at progress 80, lowering -maxValue to 50 pulls it
        // to 50. A step of 10 from 95 stops at 100. The lower limit is applied last, so it wins if
        // the limits are reversed.
        progress = std::max<long long>(low, std::min<long long>(high, progress));
        window->flags["progress"] = std::to_string(progress);
        result = Value::ofInt(1);
        return true;
    };
}

}  // namespace mel
