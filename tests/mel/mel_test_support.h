// A MEL interpreter with an Output that records everything, for tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "mel/interpreter.h"
#include "testsupport/file_contents.h"

namespace meltest {

class RecordingOutput : public mel::Output {
public:
    void print(const std::string& text) override { printed += text; }
    void info(const std::string& text) override { infos.push_back(text); }
    void warning(const std::string& text) override { warnings.push_back(text); }
    void error(const std::string& text) override { errors.push_back(text); }
    void clear();

    std::string printed;
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

struct Session {
    RecordingOutput out;
    mel::Interpreter interp{out};
    // Runs the text; the result of the last statement as a string.
    bool run(const std::string& text, std::string* result = nullptr);
};

using testsupport::writeFile;

}  // namespace meltest
