// The entry point of morvane-solve.
#include "SolveCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunSolveCommand(arguments, std::cout, std::cerr);
}
