// mcf: the mesh cache tool. See "mcf --help".
#include <csignal>
#include <string>
#include <vector>

#include "cli/subcommands.h"

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past a file-size limit a write should fail and be reported (and the
    // temporary file removed), not end the process with a signal.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    return mcf::runMcf(words);
}
