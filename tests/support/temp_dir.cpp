/*
 * Creates a uniquely named folder under the system temp directory, and reads and writes files
 * there by converting between UTF-8 strings and paths with fs_path and utf8_path. The destructor
 * deletes the folder and everything in it, ignoring any errors.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/files.h"

namespace ondrel::testing {

TempDir::TempDir() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash tries another random
    // name. After 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "ondrel-test-" + std::to_string(random());
        const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a test folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Gives the owner full permission on the folder again, so its entries can be deleted even if a
    // test took write permission off the folder itself.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return utf8_path(path_ / fs_path(name));
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string target = file(name);
    std::ofstream out(fs_path(target), std::ios::binary);
    out << bytes;
    // Checked after writing, so a failed open or a short write throws instead of returning the
    // path of a missing or partial file.
    if (!out) throw std::runtime_error("cannot write " + target);
    return target;
}

std::string TempDir::listing() const {
    return listing_of(path_.string());
}

std::string TempDir::listing_of(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fs_path(folder))) {
        names.push_back(utf8_path(entry.path().filename()));
    }
    // directory_iterator gives no set order; sorting makes listings comparable from run to run.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += name + "\n";
    return text;
}

std::string read_file(const std::string& path) {
    std::ifstream in(fs_path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // Binary mode returns the bytes exactly, with no newline translation.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void make_read_only(const std::string& path) {
    namespace fs = std::filesystem;
    // Removes only the write bits for owner, group and others; read permission stays.
    fs::permissions(fs_path(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

}  // namespace ondrel::testing
