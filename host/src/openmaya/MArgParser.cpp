#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MSyntax.h>

#include <mel/value.h>

#include <string>

#include "openmaya/arg_words.h"
#include "openmaya/syntax_data.h"

namespace {

void report(MStatus* status, MS::MStatusCode code)
{
    if (status)
        *status = code;
}

// The word at `index` of the flag's first use, or the reason there is none.
MStatus flagWord(const host::ParsedArgs& parsed, const char* flag, unsigned int index, std::string& word)
{
    const host::FlagUse* use = parsed.firstUse(flag);
    if (!use || index >= use->values.size())
        return MS::kFailure;
    word = use->values[index].asChar();
    return MS::kSuccess;
}

MStatus plainWord(const host::ParsedArgs& parsed, unsigned int index, std::string& word)
{
    if (index >= parsed.plain.size())
        return MS::kFailure;
    word = parsed.plain[index].asChar();
    return MS::kSuccess;
}

// Takes the lookup's status so that getters can chain the two steps: a failed lookup passes
// straight through and the reader is not called.
template <typename T, typename Reader>
MStatus convert(MStatus found, const std::string& word, Reader read, T& result)
{
    if (!found)
        return found;
    // Read into a local, so result keeps the caller's value when the word cannot be read.
    T value{};
    if (!read(word, value))
        return MS::kInvalidParameter;
    result = value;
    return MS::kSuccess;
}

}  // namespace

MArgParser::MArgParser() : parsed_(new host::ParsedArgs), reserved_(nullptr) {}

MArgParser::MArgParser(const MSyntax& syntax, const MArgList& argList, MStatus* ReturnStatus)
    : parsed_(new host::ParsedArgs), reserved_(nullptr)
{
    std::string error;
    if (host::parseArguments(syntax.data(), argList, *parsed_, error)) {
        report(ReturnStatus, MS::kSuccess);
    } else {
        *parsed_ = host::ParsedArgs();
        report(ReturnStatus, MS::kFailure);
    }
}

MArgParser::MArgParser(const MArgParser& other) : parsed_(new host::ParsedArgs(*other.parsed_)), reserved_(nullptr) {}

MArgParser& MArgParser::operator=(const MArgParser& other)
{
    if (this != &other)
        *parsed_ = *other.parsed_;
    return *this;
}

MArgParser::~MArgParser()
{
    delete parsed_;
}

bool MArgParser::isFlagSet(const char* flag, MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return parsed_->firstUse(flag) != nullptr;
}

bool MArgParser::isQuery(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return parsed_->query;
}

bool MArgParser::isEdit(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return parsed_->edit;
}

// Counts uses, not distinct flags, so a flag recorded twice adds 2.
unsigned int MArgParser::numberOfFlagsUsed() const
{
    return static_cast<unsigned int>(parsed_->uses.size());
}

unsigned int MArgParser::numberOfFlagUses(const char* flag) const
{
    // The first use supplies the stored flag to compare with, so the count does not depend on how
    // the caller spelled the name.
    const host::FlagUse* first = parsed_->firstUse(flag);
    if (!first)
        return 0;
    unsigned int uses = 0;
    for (const host::FlagUse& use : parsed_->uses) {
        if (use.flag == first->flag)
            ++uses;
    }
    return uses;
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, bool& result) const
{
    std::string word;
    MStatus found = flagWord(*parsed_, flag, index, word);
    return convert(found, word, mel::booleanWord, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, int& result) const
{
    std::string word;
    MStatus found = flagWord(*parsed_, flag, index, word);
    return convert(found, word, host::readIntWord, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, double& result) const
{
    std::string word;
    MStatus found = flagWord(*parsed_, flag, index, word);
    return convert(found, word, host::readDoubleWord, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, unsigned int& result) const
{
    std::string word;
    MStatus found = flagWord(*parsed_, flag, index, word);
    return convert(found, word, host::readUnsignedWord, result);
}

MStatus MArgParser::getFlagArgument(const char* flag, unsigned int index, MString& result) const
{
    std::string word;
    MStatus found = flagWord(*parsed_, flag, index, word);
    // The word is already text, so the lookup is the only step that can fail, and result is
    // untouched if it does.
    if (found)
        result = MString(word.c_str());
    return found;
}

bool MArgParser::flagArgumentBool(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    // The getter leaves this unchanged on failure, so false is also the answer for a missing or
    // unreadable argument; the status tells them apart. The int, double and string versions work
    // the same way with 0, 0.0 and an empty string.
    bool value = false;
    MStatus status = getFlagArgument(flag, index, value);
    report(ReturnStatus, status.statusCode());
    return value;
}

int MArgParser::flagArgumentInt(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    int value = 0;
    MStatus status = getFlagArgument(flag, index, value);
    report(ReturnStatus, status.statusCode());
    return value;
}

double MArgParser::flagArgumentDouble(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    double value = 0;
    MStatus status = getFlagArgument(flag, index, value);
    report(ReturnStatus, status.statusCode());
    return value;
}

MString MArgParser::flagArgumentString(const char* flag, unsigned int index, MStatus* ReturnStatus) const
{
    MString value;
    MStatus status = getFlagArgument(flag, index, value);
    report(ReturnStatus, status.statusCode());
    return value;
}

MStatus MArgParser::getCommandArgument(unsigned int index, bool& result) const
{
    std::string word;
    MStatus found = plainWord(*parsed_, index, word);
    return convert(found, word, mel::booleanWord, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, int& result) const
{
    std::string word;
    MStatus found = plainWord(*parsed_, index, word);
    return convert(found, word, host::readIntWord, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, double& result) const
{
    std::string word;
    MStatus found = plainWord(*parsed_, index, word);
    return convert(found, word, host::readDoubleWord, result);
}

MStatus MArgParser::getCommandArgument(unsigned int index, MString& result) const
{
    std::string word;
    MStatus found = plainWord(*parsed_, index, word);
    if (found)
        result = MString(word.c_str());
    return found;
}
