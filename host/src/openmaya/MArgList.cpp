#include <maya/MArgList.h>

#include <mel/value.h>

#include <cstring>
#include <vector>

#include "openmaya/arg_words.h"

namespace {

void report(MStatus* status, MS::MStatusCode code)
{
    if (status)
        *status = code;
}

}  // namespace

struct MArgList::Words : std::vector<MString> {};

const unsigned int MArgList::kInvalidArgIndex = 0xffffffffu;

MArgList::MArgList() : args_(new Words), reserved_{nullptr, nullptr} {}

MArgList::MArgList(const MArgList& other) : args_(new Words(*other.args_)), reserved_{nullptr, nullptr} {}

MArgList& MArgList::operator=(const MArgList& other)
{
    if (this != &other)
        *args_ = *other.args_;
    return *this;
}

MArgList::~MArgList()
{
    delete args_;
}

unsigned int MArgList::length(MStatus* ReturnStatus) const
{
    report(ReturnStatus, MS::kSuccess);
    return static_cast<unsigned int>(args_->size());
}

bool MArgList::asBool(unsigned int index, MStatus* ReturnStatus) const
{
    bool value = false;
    const bool ok = index < args_->size() && mel::booleanWord((*args_)[index].asChar(), value);
    report(ReturnStatus, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok && value;
}

int MArgList::asInt(unsigned int index, MStatus* ReturnStatus) const
{
    int value = 0;
    const bool ok = index < args_->size() && host::readIntWord((*args_)[index].asChar(), value);
    report(ReturnStatus, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? value : 0;
}

double MArgList::asDouble(unsigned int index, MStatus* ReturnStatus) const
{
    double value = 0;
    const bool ok = index < args_->size() && host::readDoubleWord((*args_)[index].asChar(), value);
    report(ReturnStatus, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? value : 0.0;
}

MString MArgList::asString(unsigned int index, MStatus* ReturnStatus) const
{
    const bool ok = index < args_->size();
    report(ReturnStatus, ok ? MS::kSuccess : MS::kInvalidParameter);
    return ok ? (*args_)[index] : MString();
}

unsigned int MArgList::flagIndex(const char* shortFlag, const char* longFlag) const
{
    auto same = [](const std::string& word, const char* flag) {
        if (!flag || !*flag)
            return false;
        const char* name = flag[0] == '-' ? flag + 1 : flag;
        return word.size() == std::strlen(name) + 1 && word[0] == '-' && word.compare(1, std::string::npos, name) == 0;
    };
    for (std::size_t i = 0; i < args_->size(); ++i) {
        if (same((*args_)[i].asChar(), shortFlag) || same((*args_)[i].asChar(), longFlag))
            return static_cast<unsigned int>(i);
    }
    return kInvalidArgIndex;
}

MStatus MArgList::addArg(bool value)
{
    args_->push_back(MString(value ? "1" : "0"));
    return MS::kSuccess;
}

MStatus MArgList::addArg(int value)
{
    MString text;
    text += value;
    args_->push_back(text);
    return MS::kSuccess;
}

MStatus MArgList::addArg(double value)
{
    MString text;
    text += value;
    args_->push_back(text);
    return MS::kSuccess;
}

MStatus MArgList::addArg(const MString& value)
{
    args_->push_back(value);
    return MS::kSuccess;
}
