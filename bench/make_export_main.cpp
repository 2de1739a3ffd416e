// ondrel-make-export LABEL COUNT PATH: writes a generated export for the benchmark script.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "export_generator.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ondrel-make-export LABEL COUNT PATH\n";
        return 2;
    }
    const std::string bytes =
        ondrel::bench::make_export(argv[1], std::strtoull(argv[2], nullptr, 10));
    std::ofstream(argv[3], std::ios::binary) << bytes;
    return 0;
}
