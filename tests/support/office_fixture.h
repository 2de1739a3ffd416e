// An office of tests/fixtures (office, people): its exports, listed once in its exports.txt, in
// the order they are merged.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace ondrel::testing {

// Each export's path, from the office's folder.
inline std::vector<std::string> office_exports(const std::string& office_folder) {
    std::ifstream list(office_folder + "/exports.txt");
    std::vector<std::string> paths;
    for (std::string name; std::getline(list, name);) {
        if (!name.empty()) paths.push_back(office_folder + "/" + name);
    }
    return paths;
}

}  // namespace ondrel::testing
