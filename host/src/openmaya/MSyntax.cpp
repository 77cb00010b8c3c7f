#include <maya/MSyntax.h>

#include <cstring>

#include "openmaya/syntax_data.h"

namespace host {

const FlagSpec* SyntaxData::findFlag(const char* name) const
{
    if (!name)
        return nullptr;
    // The lookup works with or without the dash, and on short and long names alike: "-r" and "r"
    // find the same flag.
    const char* bare = name[0] == '-' ? name + 1 : name;
    for (const FlagSpec& flag : flags) {
        if (flag.shortName == bare || flag.longName == bare)
            return &flag;
    }
    return nullptr;
}

}  // namespace host

namespace {

// "-" and then `min` to `max` characters; gives the name without the '-'.
bool flagName(const char* text, std::size_t min, std::size_t max, std::string& out)
{
    if (!text || text[0] != '-')
        return false;
    // The length is counted without the dash, so "-abc" has length 3.
    const std::size_t length = std::strlen(text + 1);
    if (length < min || length > max)
        return false;
    out = text + 1;
    return true;
}

}  // namespace

MSyntax::MSyntax() : data_(new host::SyntaxData), reserved_(nullptr) {}

MSyntax::MSyntax(const MSyntax& other) : data_(new host::SyntaxData(*other.data_)), reserved_(nullptr) {}

MSyntax& MSyntax::operator=(const MSyntax& other)
{
    // The contents are copied into the existing block, so this object keeps its own data_.
    if (this != &other)
        *data_ = *other.data_;
    return *this;
}

MSyntax::~MSyntax()
{
    delete data_;
}

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType argType1, MArgType argType2,
                         MArgType argType3, MArgType argType4, MArgType argType5, MArgType argType6)
{
    host::FlagSpec flag;
    // Short names have 1 to 3 characters and long names at least 4, with npos standing for no
    // upper limit. The ranges do not overlap, so a short name cannot clash with a long one.
    if (!flagName(shortName, 1, 3, flag.shortName))
        return MS::kFailure;
    if (!flagName(longName, 4, std::string::npos, flag.longName))
        return MS::kFailure;
    // Either name being in use is enough to refuse the flag; the search covers both names of those
    // already added.
    if (data_->findFlag(shortName) || data_->findFlag(longName))
        return MS::kFailure;
    const MArgType types[] = {argType1, argType2, argType3, argType4, argType5, argType6};
    bool ended = false;
    // Types must be packed at the front: kLong, kDouble and then kNoArg stores two types, while
    // kLong, kNoArg, kDouble fails. The range test relies on the enum placing real types between
    // kNoArg and kLastArgType.
    for (MArgType type : types) {
        if (type == kNoArg) {
            ended = true;
            continue;
        }
        // An argument after a kNoArg, or a type that is none, is a mistake.
        if (ended || type <= kNoArg || type >= kLastArgType)
            return MS::kFailure;
        flag.argTypes.push_back(type);
    }
    // The flag is stored after the last check, so no half-filled entry is left behind by a
    // failure.
    data_->flags.push_back(flag);
    return MS::kSuccess;
}

MStatus MSyntax::makeFlagMultiUse(const char* flagName)
{
    const host::FlagSpec* found = data_->findFlag(flagName);
    // findFlag returns a pointer to const, so the loop finds the same element again in writable
    // form. An unknown or null name gives a null pointer, which matches no element, and the call
    // fails.
    for (host::FlagSpec& flag : data_->flags) {
        if (&flag == found) {
            flag.multiUse = true;
            return MS::kSuccess;
        }
    }
    return MS::kFailure;
}

MStatus MSyntax::addArg(MArgType argType)
{
    if (argType <= kNoArg || argType >= kLastArgType)
        return MS::kFailure;
    data_->argTypes.push_back(argType);
    return MS::kSuccess;
}

MStatus MSyntax::setObjectType(MObjectFormat objectFormat, unsigned int minimumObjects)
{
    if (objectFormat <= kInvalidObjectFormat || objectFormat >= kLastObjectFormat)
        return MS::kFailure;
    // kNone is a valid format that turns objects off, and it also resets the minimum to 0 whatever
    // was passed.
    data_->objectsAllowed = objectFormat != kNone;
    data_->minObjects = data_->objectsAllowed ? minimumObjects : 0;
    return MS::kSuccess;
}

// The real calls report nothing: a bound that does not fit (no objects
// accepted, or a minimum above the maximum) is ignored and the syntax stays
// as it was.
void MSyntax::setMinObjects(unsigned int minimumObjects)
{
    if (data_->objectsAllowed && minimumObjects <= data_->maxObjects)
        data_->minObjects = minimumObjects;
}

void MSyntax::setMaxObjects(unsigned int maximumObjects)
{
    if (data_->objectsAllowed && maximumObjects >= data_->minObjects)
        data_->maxObjects = maximumObjects;
}

void MSyntax::enableQuery(bool supportsQuery)
{
    data_->query = supportsQuery;
}

void MSyntax::enableEdit(bool supportsEdit)
{
    data_->edit = supportsEdit;
}
