// The interface commands of a menu script and the dialogs answered from the
// queue, as a plug-in's menu script uses them.
#include <gtest/gtest.h>

#include "mel_test_support.h"

namespace {

// Flattens the interface entries into one line each, in the order ui() holds them, so a whole menu
// tree compares as a list of strings. The "runs" part appears just for entries with a command: a
// divider gives "menuItem menuItem2 in 'meshCacheMenu' ''".
std::vector<std::string> summary(const mel::Interpreter& interp)
{
    std::vector<std::string> lines;
    for (const mel::UiEntry& entry : interp.ui()) {
        std::string line = entry.kind + " " + entry.name + " in '" + entry.parent + "' '" + entry.label + "'";
        if (!entry.command.empty()) {
            line += " runs '" + entry.command + "'";
        }
        lines.push_back(line);
    }
    return lines;
}

// Leaves the session's batch setting at its default, unlike the menu tests below, which turn it
// off before their first script.
TEST(MelUi, BatchModeHasNoWindowForMenus)
{
    meltest::Session session;
    EXPECT_FALSE(session.run("global string $gMainWindow;\nmenu -parent $gMainWindow -label \"Cache\" cacheMenu;"));
    EXPECT_EQ(session.out.errors,
              std::vector<std::string>{"line 2: menu: Object's parent \"MayaWindow\" was not found."});
    // Leaving out -parent doesn't help, and neither failed command may leave an entry behind.
    EXPECT_FALSE(session.run("menu -label \"Cache\";"));
    EXPECT_TRUE(session.interp.ui().empty());
    std::string result;
    // Asking for a missing window is not an error: the script succeeds and its value is "0".
    ASSERT_TRUE(session.run("window -exists MayaWindow", &result));
    EXPECT_EQ(result, "0");
}

TEST(MelUi, MenusItemsAndSubmenus)
{
    meltest::Session session;
    // Has to come before the script runs, since the main window is what the menu is attached to.
    session.interp.batch = false;
    std::string result;
    // Unnamed items get numbered names, menuItem1 and then menuItem2. An item made with -subMenu
    // true becomes the current parent, so "inner" lands in moreItems; "setParent -menu .." steps
    // back up, so "last" lands in meshCacheMenu again. The closing $m makes the menu's returned
    // name the script's result.
    ASSERT_TRUE(
        session.run("global string $gMainWindow;\n"
                    "string $m = `menu -parent $gMainWindow -tearOff true -label \"Mesh Cache\" meshCacheMenu`;\n"
                    "menuItem -label \"Cache Frame\" -command \"morlak\" -annotation \"now\";\n"
                    "menuItem -divider true;\n"
                    "menuItem -label \"More\" -subMenu true moreItems;\n"
                    "  menuItem -label \"Inner\" -command \"print 1\" inner;\n"
                    "setParent -menu ..;\n"
                    "menuItem -label \"Last\" -command \"print \\\"x\\\"\" last;\n"
                    "$m",
                    &result));
    // The command returns the full path, while the entries below store the short name and the
    // short name of their parent.
    EXPECT_EQ(result, "MayaWindow|meshCacheMenu");
    EXPECT_EQ(summary(session.interp), (std::vector<std::string>{
                                           "window MayaWindow in '' 'Maya'",
                                           "menu meshCacheMenu in 'MayaWindow' 'Mesh Cache'",
                                           "menuItem menuItem1 in 'meshCacheMenu' 'Cache Frame' runs 'morlak'",
                                           "menuItem menuItem2 in 'meshCacheMenu' ''",
                                           "menuItem moreItems in 'meshCacheMenu' 'More'",
                                           "menuItem inner in 'moreItems' 'Inner' runs 'print 1'",
                                           "menuItem last in 'meshCacheMenu' 'Last' runs 'print \"x\"'",
                                       }));
    // Entry 0 is the main window, so the menu is entry 1. Its flag keeps the text "true" as the
    // script wrote it.
    const mel::UiEntry& menu = session.interp.ui()[1];
    EXPECT_EQ(menu.flags.at("tearOff"), "true");

    // These run in order in the one session, so they depend on the menu and the current parent
    // left by the script above. -exists looks at the kind too: menuItem1 is found as a menuItem
    // but not as a menu. The item count is 4 because the divider counts, while "inner" belongs to
    // moreItems and does not.
    struct Query {
        const char* text;
        const char* result;
    } queries[] = {
        {"menu -exists meshCacheMenu", "1"},
        {"menu -exists menuItem1", "0"},
        {"menuItem -exists menuItem1", "1"},
        {"menu -q -label meshCacheMenu", "Mesh Cache"},
        {"menu -q -itemArray meshCacheMenu", "menuItem1 menuItem2 moreItems last"},
        {"menu -q -numberOfItems \"MayaWindow|meshCacheMenu\"", "4"},
        {"menuItem -q -command last", "print \"x\""},
        {"menuItem -q -subMenu moreItems", "1"},
        {"menuItem -q -annotation menuItem1", "now"},
        {"menuItem -e -label \"Renamed\" menuItem1; menuItem -q -label menuItem1", "Renamed"},
        {"setParent -q -menu", "MayaWindow|meshCacheMenu"},
        {"window -exists MayaWindow", "1"},
    };
    for (const Query& query : queries) {
        SCOPED_TRACE(query.text);
        EXPECT_TRUE(session.run(query.text, &result));
        EXPECT_EQ(result, query.result);
    }
    // Errors pile up over the session, so this covers the building script and the queries
    // together.
    EXPECT_TRUE(session.out.errors.empty());
    EXPECT_TRUE(session.interp.uiExists("inner"));

    // Deleting the menu takes everything below it, including "inner" two levels down, and leaves
    // the main window.
    ASSERT_TRUE(session.run("deleteUI -menu meshCacheMenu;"));
    EXPECT_EQ(summary(session.interp), std::vector<std::string>{"window MayaWindow in '' 'Maya'"});
    EXPECT_FALSE(session.interp.uiExists("inner"));
}

// A taken name doesn't fail; the new menu gets a number on the end. Scripts must therefore use the
// returned name: asking for meshCacheMenu twice gives meshCacheMenu and meshCacheMenu1, both in
// the main window although no parent is given.
TEST(MelUi, NamesStayUnique)
{
    meltest::Session session;
    session.interp.batch = false;
    std::string first;
    std::string second;
    ASSERT_TRUE(session.run("menu -label A meshCacheMenu", &first));
    ASSERT_TRUE(session.run("menu -label B meshCacheMenu", &second));
    EXPECT_EQ(first, "MayaWindow|meshCacheMenu");
    EXPECT_EQ(second, "MayaWindow|meshCacheMenu1");
    // The guard menu scripts use.
    ASSERT_TRUE(session.run("if (`menu -exists meshCacheMenu`) deleteUI -menu meshCacheMenu;\n"
                            "if (`menu -exists meshCacheMenu1`) deleteUI meshCacheMenu1;"));
    // The one entry left is the main window, so deleteUI found a menu both with -menu and without
    // it.
    EXPECT_EQ(session.interp.ui().size(), 1u);
}

TEST(MelUi, MistakesAreErrors)
{
    // The cases on menuItem flags create a menu first, so that a missing menu can't be the reason
    // they fail.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"menuItem -label x;",
         "line 1: menuItem: no menu to put the item in; create a menu or use setParent -menu first."},
        {"menuItem -parent nowhere -label x;", "line 1: menuItem: Object's parent \"nowhere\" was not found."},
        {"deleteUI -menu nothing;", "line 1: deleteUI: Object 'nothing' not found."},
        {"deleteUI MayaWindow;", "line 1: deleteUI: the main window cannot be deleted."},
        {"menu -q -label nothing;", "line 1: menu: Object 'nothing' not found."},
        {"setParent -menu nothing;", "line 1: setParent: Object 'nothing' not found."},
        {"menu -bogus 1;", "line 1: Invalid flag '-bogus'"},
        // Flags of later versions than 7.0 (Python came in 8.5).
        {"menu m; menuItem -label x -sourceType python;", "line 1: Invalid flag '-sourceType'"},
        {"menu m; menuItem -dividerLabel x;", "line 1: Invalid flag '-dividerLabel'"},
        {"menu -tearOff maybe m;", "line 1: Flag '-tearOff' needs an argument of type boolean"},
        {"window -title x;", "line 1: window: the headless host has no windows but the main window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs its own session: a menu made by one would become the current parent, and
        // "menuItem -label x" would then succeed.
        meltest::Session session;
        session.interp.batch = false;
        EXPECT_FALSE(session.run(c.text));
        // Comparing the whole list also checks that a mistake is reported once, with nothing after
        // it.
        EXPECT_EQ(session.out.errors, std::vector<std::string>{c.error});
    }
}

// Each dialog takes the next answer from the front of the queue, and a later -q call reads the
// stored text without taking another. "!ok" and "!cancel" stand for pressing the default and the
// cancel button; other text is typed text, a button name or a path, depending on the dialog.
TEST(MelUi, DialogsAnswerFromTheQueue)
{
    // Typed text also presses the default button, so "24" prints "OK:24". Cancelling returns the
    // -cancelButton name if there is one, otherwise the dismiss string, which is "dismiss" unless
    // set: the two confirm dialogs print "Yes" and "dismiss". A newline in a file answer separates
    // paths, so "a.obj\nb.obj" becomes two array elements, each printed on its own line.
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        const char* script;
        const char* printed;
    } cases[] = {
        {"prompt with a typed text",
         {"24"},
         "string $b = `promptDialog -title \"End\" -text \"10\" -button OK -button Cancel -defaultButton OK "
         "-cancelButton Cancel`; print ($b + \":\" + `promptDialog -q -text`);",
         "OK:24"},
        {"prompt cancelled",
         {"!cancel"},
         "print (`promptDialog -m \"?\" -b OK -b Cancel -db OK -cb Cancel` + \":\" + `promptDialog -q -tx`);",
         "Cancel:"},
        {"prompt with an empty queue is cancelled", {}, "print `promptDialog -m \"?\" -dismissString gone`;", "gone"},
        {"prompt accepting its default text",
         {"!ok"},
         "promptDialog -text \"1\" -b Go; print `promptDialog -q -text`;",
         "1"},
        {"prompt answers are taken in order",
         {"a", "b"},
         "promptDialog; string $x = `promptDialog -q -text`; promptDialog; print ($x + `promptDialog -q -text`);",
         "ab"},
        {"confirm presses the answered button",
         {"No"},
         "print `confirmDialog -title \"Sure?\" -button Yes -button No -defaultButton Yes`;",
         "No"},
        {"confirm default and cancel",
         {"!ok", "!cancel"},
         "print `confirmDialog -b Yes -b No -db Yes -cb No`; print `confirmDialog -b Yes -b No`;",
         "Yesdismiss"},
        {"confirm without buttons", {"Confirm"}, "print `confirmDialog -m hi`;", "Confirm"},
        {"file dialog returns the path as given",
         {"/tmp/it's \"odd\"; x/ball.1.mcf"},
         "string $f[] = `fileDialog2 -fileMode 1 -fileFilter \"Mesh cache (*.mcf)\" -caption \"Pick\"`; "
         "print (size($f) + \"|\" + $f[0]);",
         "1|/tmp/it's \"odd\"; x/ball.1.mcf"},
        {"file dialog cancelled gives no path", {"!cancel"}, "print size(`fileDialog2 -fm 1`);", "0"},
        {"old file dialog returns the path as given",
         {"/tmp/it's \"odd\"; x/ball.1.mcf"},
         "print `fileDialog -mode 0 -directoryMask \"/tmp/*.mcf\"`;",
         "/tmp/it's \"odd\"; x/ball.1.mcf"},
        {"old file dialog cancelled gives an empty path",
         {"!cancel"},
         "print size(`fileDialog -m 1 -dm \"*.mcf\"`);",
         "0"},
        {"file dialog choosing several files",
         {"a.obj\nb.obj"},
         "string $f[] = `fileDialog2 -fm 4`; print $f;",
         "a.obj\nb.obj\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meltest::Session session;
        // The queue is a deque and the case holds a vector, so the answers are copied across by
        // iterator.
        session.interp.dialogAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_TRUE(session.run(c.script));
        EXPECT_EQ(session.out.printed, c.printed);
        // The streamed message is evaluated just when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(session.out.errors.empty()) << session.out.errors.front();
        // A leftover answer would mean that a dialog never asked for it.
        EXPECT_TRUE(session.interp.dialogAnswers.empty());
    }
}

TEST(MelUi, DialogAnswersThatCannotBeGiven)
{
    // An answer that doesn't fit its dialog is an error, not a cancel. A newline means several
    // paths, which fileDialog2 takes in mode 4 alone and fileDialog not at all; "!ok" presses a
    // button but names no path. The last two cases fail on their flags, whatever the answer.
    struct Case {
        const char* answer;
        const char* script;
        const char* error;
    } cases[] = {
        {"Maybe", "confirmDialog -b Yes -b No;",
         "line 1: confirmDialog: the answer \"Maybe\" is not one of its buttons (Yes, No)."},
        {"a\nb", "fileDialog2 -fm 1;", "line 1: fileDialog2: only file mode 4 chooses several files."},
        {"!ok", "fileDialog2 -fm 1;", "line 1: fileDialog2: the answer must name a path."},
        {"a\nb", "fileDialog;", "line 1: fileDialog: the answer must name one path."},
        {"!ok", "fileDialog -mode 1;", "line 1: fileDialog: the answer must name one path."},
        {"a.mcf", "fileDialog -mode 2;", "line 1: fileDialog: -mode must be 0 or 1, not 2."},
        {"a.mcf", "fileDialog -fileMode 1;", "line 1: Invalid flag '-fileMode'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        meltest::Session session;
        session.interp.dialogAnswers = {c.answer};
        EXPECT_FALSE(session.run(c.script));
        EXPECT_EQ(session.out.errors, std::vector<std::string>{c.error});
    }
}

// The record files flags under their long names and joins a repeated flag's values with "|".
// "answer" is the text from the queue and "result" the button returned: with no -defaultButton,
// typing "5" presses the first button, OK.
TEST(MelUi, DialogsAreRecorded)
{
    meltest::Session session;
    session.interp.dialogAnswers = {"5"};
    ASSERT_TRUE(session.run("promptDialog -title \"Step\" -message \"Every n frames\" -button OK -button Cancel;"));
    ASSERT_EQ(session.interp.dialogs().size(), 1u);
    const mel::UiEntry& shown = session.interp.dialogs()[0];
    EXPECT_EQ(shown.kind, "promptDialog");
    EXPECT_EQ(shown.label, "Step");
    EXPECT_EQ(shown.flags.at("message"), "Every n frames");
    EXPECT_EQ(shown.flags.at("button"), "OK|Cancel");
    EXPECT_EQ(shown.flags.at("answer"), "5");
    EXPECT_EQ(shown.flags.at("result"), "OK");
}

TEST(MelUi, ProgressWindowCancelledFromTheQueue)
{
    // The cancel check comes before the edit, so a cancel on the first pass leaves $done at 0 and
    // the window at its starting progress and status. The values are printed before -endProgress,
    // which removes the window.
    const char* loop =
        "progressWindow -title \"Caching\" -progress 0 -maxValue 10 -isInterruptable true -status \"start\";\n"
        "int $done = 0;\n"
        "for ($i = 1; $i <= 10; $i++) {\n"
        "  if (`progressWindow -query -isCancelled`) break;\n"
        "  progressWindow -edit -progress $i -status (\"frame \" + $i);\n"
        "  $done = $i;\n"
        "}\n"
        "print ($done + \" \" + `progressWindow -q -progress` + \" \" + `progressWindow -q -status`);\n"
        "progressWindow -endProgress;\n";
    {
        SCOPED_TRACE("nothing queued: runs to the end");
        meltest::Session session;
        ASSERT_TRUE(session.run(loop));
        EXPECT_EQ(session.out.printed, "10 10 frame 10");
        EXPECT_FALSE(session.interp.uiExists("progressWindow"));
    }
    {
        SCOPED_TRACE("a cancel queued: stops at the first check, and is used up");
        meltest::Session session;
        // The first -isCancelled query takes "!cancel" off the front and breaks the loop; "later"
        // must stay for the next dialog.
        session.interp.dialogAnswers = {"!cancel", "later"};
        ASSERT_TRUE(session.run(loop));
        EXPECT_EQ(session.out.printed, "0 0 start");
        EXPECT_EQ(session.interp.dialogAnswers, (std::deque<std::string>{"later"}));
    }
    {
        SCOPED_TRACE("an answer for a later dialog is left alone");
        meltest::Session session;
        // Ten checks see this answer at the front and none may take it, because it isn't
        // "!cancel".
        session.interp.dialogAnswers = {"later"};
        ASSERT_TRUE(session.run(loop));
        EXPECT_EQ(session.out.printed, "10 10 frame 10");
        EXPECT_EQ(session.interp.dialogAnswers.size(), 1u);
    }
    meltest::Session session;
    // Without -edit, -query or -endProgress the command opens a window, so the second call fails
    // while the first is still up.
    EXPECT_FALSE(session.run("progressWindow -t a; progressWindow -t b;"));
    EXPECT_EQ(session.out.errors,
              std::vector<std::string>{"line 1: progressWindow: only one progress window can be shown at a time."});
}

}  // namespace
