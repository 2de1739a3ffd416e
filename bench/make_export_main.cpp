// ondrel-make-export [--office | --names-shared] LABEL COUNT PATH [FIRST] (or --list, or
// --shape NAME BYTES PATH): writes a generated export for the benchmark script. --office: an
// office's people (30% of the entries of 800 shared names, department numbers, many writings);
// --names-shared: the same with every entry of one of the 800 names.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "converters/makers.h"
#include "export_generator.h"

int main(int argc, char** argv) {
    // --list: the labels, one a line, for the benchmark script.
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const ondrel::Maker* maker : ondrel::kMakers) std::cout << maker->label << '\n';
        return 0;
    }
    // --shape NAME BYTES PATH: a shape of export; its maker's label goes to standard output.
    if (argc == 5 && std::string(argv[1]) == "--shape") {
        std::ofstream(argv[4], std::ios::binary)
            << ondrel::bench::make_shape(argv[2], std::strtoull(argv[3], nullptr, 10));
        std::cout << ondrel::bench::shape_vendor(argv[2]) << '\n';
        return 0;
    }
    ondrel::bench::People people;
    if (argc > 1 &&
        (std::string(argv[1]) == "--office" || std::string(argv[1]) == "--names-shared")) {
        people.office = true;
        if (std::string(argv[1]) == "--names-shared") people.shared_percent = 100;
        --argc;
        ++argv;
    }
    if (argc != 4 && argc != 5) {
        std::cerr
            << "usage: ondrel-make-export [--office | --names-shared] LABEL COUNT PATH [FIRST]\n";
        return 2;
    }
    const std::size_t first = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 0;
    const std::string bytes =
        ondrel::bench::make_export(argv[1], std::strtoull(argv[2], nullptr, 10), first, people);
    std::ofstream(argv[3], std::ios::binary) << bytes;
    return 0;
}
