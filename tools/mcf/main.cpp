// mcf: the mesh cache tool. See "mcf --help".
#include <string>
#include <vector>

#include "subcommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return mcf::runMcf(words);
}
