// How the host reads one argument word as a typed value. Shared by MArgList,
// the syntax check and MArgParser so that all three agree.
#pragma once

#include <maya/MSyntax.h>

#include <string>

namespace host {

// Boolean words are the interpreter's rule, mel::booleanWord.
// The whole word as a 32-bit int / an unsigned int / a finite double.
bool readIntWord(const std::string& word, int& out);
bool readUnsignedWord(const std::string& word, unsigned int& out);
bool readDoubleWord(const std::string& word, double& out);
// Whether a word names a flag: '-' then a letter ("-1" is a number).
bool isFlagWord(const std::string& word);
// Whether `word` reads as a value of `type`.
bool fitsArgType(const std::string& word, MSyntax::MArgType type);
// "string", "int", "boolean", ... as the host's messages name the type.
const char* argTypeName(MSyntax::MArgType type);

}  // namespace host
