#include <string>

#include "openmaya/arg_words.h"
#include "openmaya/syntax_data.h"

namespace host {

const FlagUse* ParsedArgs::firstUse(const char* flag) const
{
    if (!flag)
        return nullptr;
    // The dash is optional, so "-r" and "r" find the same flag.
    const char* bare = flag[0] == '-' ? flag + 1 : flag;
    for (const FlagUse& use : uses) {
        const FlagSpec& spec = flagSpecs[use.flag];
        if (spec.shortName == bare || spec.longName == bare)
            return &use;
    }
    return nullptr;
}

namespace {

bool isWord(const std::string& word, const char* shortName, const char* longName)
{
    return word.size() > 1 && word[0] == '-' &&
           (word.compare(1, std::string::npos, shortName) == 0 || word.compare(1, std::string::npos, longName) == 0);
}

}  // namespace

bool parseArguments(const SyntaxData& syntax, const MArgList& args, ParsedArgs& out, std::string& error)
{
    out = ParsedArgs();
    out.flagSpecs = syntax.flags;
    const unsigned int count = args.length();

    // Query mode changes what the other flags take, so find it first.
    for (unsigned int i = 0; i < count; ++i) {
        const std::string word = args.asString(i).asChar();
        if (syntax.findFlag(word.c_str()))
            continue;
        if (syntax.query && isWord(word, "q", "query"))
            out.query = true;
        if (syntax.edit && isWord(word, "e", "edit"))
            out.edit = true;
    }
    if (out.query && out.edit) {
        error = "Query and edit flags cannot be used together";
        return false;
    }

    for (unsigned int i = 0; i < count; ++i) {
        const std::string word = args.asString(i).asChar();
        if (!isFlagWord(word)) {
            out.plain.push_back(args.asString(i));
            continue;
        }
        const FlagSpec* spec = syntax.findFlag(word.c_str());
        if (!spec) {
            if ((syntax.query && isWord(word, "q", "query")) || (syntax.edit && isWord(word, "e", "edit")))
                continue;
            error = "Invalid flag '" + word + "'";
            return false;
        }
        FlagUse use{static_cast<std::size_t>(spec - syntax.flags.data()), {}};
        if (!spec->multiUse && out.firstUse(word.c_str())) {
            error = "Flag '" + word + "' can only be used once";
            return false;
        }
        // A query asks for the flag's value, so it gives none.
        if (!out.query) {
            for (MSyntax::MArgType type : spec->argTypes) {
                if (i + 1 >= count || !fitsArgType(args.asString(i + 1).asChar(), type)) {
                    error = "Flag '" + word + "' needs an argument of type " + argTypeName(type);
                    return false;
                }
                use.values.push_back(args.asString(++i));
            }
        }
        out.uses.push_back(use);
    }

    const std::size_t declared = syntax.argTypes.size();
    for (std::size_t i = 0; i < declared; ++i) {
        const MSyntax::MArgType type = syntax.argTypes[i];
        if (i >= out.plain.size() || !fitsArgType(out.plain[i].asChar(), type)) {
            error = "Argument " + std::to_string(i + 1) + " needs to be of type " + argTypeName(type);
            return false;
        }
    }
    const std::size_t objects = out.plain.size() - (out.plain.size() < declared ? out.plain.size() : declared);
    if (!syntax.objectsAllowed && objects > 0) {
        error = std::string("Too many arguments: '") + out.plain[declared].asChar() + "' is not expected";
        return false;
    }
    if (syntax.objectsAllowed && objects < syntax.minObjects) {
        error = "At least " + std::to_string(syntax.minObjects) + " object(s) needed";
        return false;
    }
    if (syntax.objectsAllowed && objects > syntax.maxObjects) {
        error = "At most " + std::to_string(syntax.maxObjects) + " object(s) allowed";
        return false;
    }
    return true;
}

}  // namespace host
