// The MEL interpreter of the stand-in host: one per process, owned by the
// host session. It knows nothing of the host's API classes; the host and the
// scene add their commands through defineCommand().
//
// Safety: the language offers no way to start a program, and reaches files
// only through `source`, which reads a script and runs it (also when a call
// names an unknown proc and a script of that name is on the script path),
// `getFileList`, which lists a folder's names, and `sysFile -makeDir`, which
// creates folders.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mel/command.h"
#include "mel/value.h"

namespace mel {

// Where the interpreter's messages go. The host decides how they are shown.
class Output {
public:
    virtual ~Output() = default;
    virtual void print(const std::string& text) = 0;    // `print`: raw text, no newline added
    virtual void info(const std::string& text) = 0;     // a plain line
    virtual void warning(const std::string& text) = 0;  // shown as "// Warning: text //"
    virtual void error(const std::string& text) = 0;    // shown as "// Error: text //"
};

// One element of the in-memory interface tree that the interface commands
// build. `kind` is "window", "menu", "menuItem" or "progressWindow".
struct UiEntry {
    std::string kind;
    std::string name;     // unique among all entries
    std::string parent;   // name of the window or menu it sits in; empty for top level
    std::string label;    // -label
    std::string command;  // -command, as given (run by nothing in a headless host)
    std::map<std::string, std::string>
        flags;  // every other flag, long name without '-' -> value ("1" when it takes none)
};

// Dialog answers: each dialog takes the front of Interpreter::dialogAnswers.
// The answer "!cancel", or an empty queue, is a cancel; "!ok" presses the
// default button and leaves what the dialog showed. Otherwise:
//   promptDialog  - the answer is the typed text; the dialog returns its
//                   -defaultButton (else its first -button, else "OK") and
//                   `promptDialog -q -text` gives the text ("!ok" keeps the
//                   -text the dialog was opened with). Cancelled, it returns
//                   its -cancelButton (else -dismissString, else "dismiss")
//                   and the text is "".
//   confirmDialog - the answer is the label of the button pressed, returned
//                   as is; one that is not among its buttons is an error.
//                   Its buttons are "Confirm" when it names none. Cancelled:
//                   as promptDialog.
//   fileDialog    - the answer is the chosen path, which the dialog
//                   returns. Cancelled, it returns "".
//   fileDialog2   - the answer holds the chosen paths, one per line ('\n'
//                   between them), and the dialog returns them as a string
//                   array. Cancelled, it returns an empty array.
//   progressWindow -q -isCancelled - returns 1 and consumes the front only
//                   when it is "!cancel"; any other front answer (meant for a
//                   later dialog) or an empty queue leaves it at 0.
inline constexpr const char* kCancelAnswer = "!cancel";
inline constexpr const char* kAcceptAnswer = "!ok";

class Interpreter {
public:
    explicit Interpreter(Output& out);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Adds a command, replacing any command of that name (not a proc).
    void defineCommand(const std::string& name, CommandFn fn);
    // Removes a command; false when there was none of that name.
    bool removeCommand(const std::string& name);
    // True when a command (built-in or defined) of that name exists.
    bool hasCommand(const std::string& name) const;
    // True when a global or local proc of that name is defined.
    bool hasProc(const std::string& name) const;
    // The names of every command there is now, sorted.
    std::vector<std::string> commandNames() const;
    // Withdraws every command that appeared after the host version
    // `apiVersion` (mel/command_versions.h), as that version's Maya has none
    // of them: a call is "Cannot find procedure", `exists` says 0. Commands
    // defined afterwards (a plug-in's, of any name) are not affected.
    void offerCommandsOf(int apiVersion);

    // Compiles the whole text, then runs it. False when it did not compile or
    // a statement failed (the error already went to Output); nothing of a
    // text that does not compile runs, and `source "name"` is done while
    // compiling, so a missing script stops all of it. Variables declared at
    // top level live on into later runs, as in the host's script editor.
    // `result` gets the value of the last statement run (Void when it had
    // none; a declaration's is its variable's). `sourceName` names the text
    // in messages (a file name); empty for typed text.
    bool run(const std::string& text, Value* result = nullptr, const std::string& sourceName = "");
    // What `source` does: adds ".mel" when missing, takes an absolute path
    // as it is and looks for any other name in each of scriptPaths in turn;
    // reads and runs the file. An error ("Cannot find file "NAME" for source
    // statement.") when not found.
    bool sourceFile(const std::string& nameOrPath);
    // Runs the file at this path (relative to the current folder) as it is:
    // no suffix added, the script path not searched. What the application
    // does with the script named on its command line.
    bool runFile(const std::string& path);

    // Report an error or a warning from a command; errors carry the line of
    // the statement being run ("line 3: text") when there is one.
    void error(const std::string& message);
    void warning(const std::string& message);
    // The Output given at construction, for commands that print or inform.
    Output& output();
    // Line of the statement being run in the current script; 0 when none.
    int currentLine() const;

    // Global variables, as `global` declarations see them. getGlobal is false
    // when no global of that name exists; setGlobal declares it when needed.
    bool getGlobal(const std::string& name, Value& out) const;
    void setGlobal(const std::string& name, const Value& value);

    // Session state that the built-ins read and the host sets.
    std::string workspaceRoot;              // `workspace -q -fn`: forward slashes, no trailing slash
    std::vector<std::string> scriptPaths;   // folders `source` searches, in order
    bool batch = true;                      // `about -batch`; when false the main window "MayaWindow" exists
    double playbackMin = 1;                 // `playbackOptions -min` (frames)
    double playbackMax = 24;                // `playbackOptions -max` (frames)
    std::deque<std::string> dialogAnswers;  // answers for the dialogs, front first (see above)

    // Current time in frames (film, 24 fps). Setting it notifies every
    // observer, in the order they were added, even when the value is the same.
    double currentTime() const;
    void setCurrentTime(double frame);
    void onTimeChanged(std::function<void(double)> observer);

    // The in-memory interface tree, for tests: the main window first when not
    // in batch mode, then every entry in creation order.
    const std::vector<UiEntry>& ui() const;
    // True when an entry of that name exists.
    bool uiExists(const std::string& name) const;
    // Every dialog shown so far, oldest first: `kind` is the command,
    // `label` its title, `flags` its flags plus "answer" (the answer taken
    // from the queue, "!cancel" for an empty queue) and "result" (what the
    // dialog returned, lines joined by '\n').
    const std::vector<UiEntry>& dialogs() const;

    // Deepest nesting of parentheses, blocks and statements a script may
    // have (deeper is a syntax error), and deepest chain of proc calls (deeper
    // stops the script with an error).
    static constexpr int kMaxNesting = 256;
    static constexpr int kMaxCallDepth = 256;

    struct Impl;  // the state, shared by the library's own files

private:
    // Enters from outside and turns what escapes `body` into an error.
    bool runGuarded(const std::function<bool(Impl&)>& body);

    std::unique_ptr<Impl> impl_;
};

// Compiles MEL text without running anything. False with the syntax error
// (as run() would report it) in `error` when it does not compile.
bool parseOnly(std::string_view text, std::string* error);

}  // namespace mel
