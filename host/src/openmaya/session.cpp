#include "openmaya/session.h"

#include <maya/MTypes.h>
#include <mel/interpreter.h>

#include <iostream>

#include "openmaya/plugin_commands.h"
#include "scene_commands/scene_commands.h"

namespace host {
namespace {

// Shows messages as the Script Editor does, errors and warnings on standard
// error, and keeps each one in the log.
class ScriptEditorOutput : public mel::Output {
public:
    explicit ScriptEditorOutput(MessageLog& log) : log_(log) {}

    void print(const std::string& text) override
    {
        std::cout << text << std::flush;
        log_.add(MessageKind::Print, text);
    }
    void info(const std::string& text) override
    {
        std::cout << text << '\n' << std::flush;
        log_.add(MessageKind::Info, text);
    }
    void warning(const std::string& text) override
    {
        // Standard output is flushed first, so that on a shared terminal the warning follows the
        // text printed before it.
        std::cout << std::flush;
        std::cerr << "// Warning: " << text << " //\n" << std::flush;
        log_.add(MessageKind::Warning, text);
    }
    void error(const std::string& text) override
    {
        std::cout << std::flush;
        std::cerr << "// Error: " << text << " //\n" << std::flush;
        log_.add(MessageKind::Error, text);
    }

private:
    MessageLog& log_;
};

struct Session {
    Session() : output(log), interp(output)
    {
        registerPluginCommands(interp);
        registerSceneCommands(interp);
        // The MEL of this build's version, no later command.
        interp.offerCommandsOf(MAYA_API_VERSION);
    }
    MessageLog log;
    ScriptEditorOutput output;
    mel::Interpreter interp;
};

Session& session()
{
    static Session instance;
    return instance;
}

}  // namespace

mel::Interpreter& interpreter()
{
    return session().interp;
}

MessageLog& messageLog()
{
    return session().log;
}

}  // namespace host
