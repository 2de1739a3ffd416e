// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace ondrel::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string file(const std::string& name) const;
    // Names of the files in the folder, sorted.
    std::string listing() const;
    // The same for any folder.
    static std::string listing_of(const std::string& folder);

private:
    std::filesystem::path path_;
};

std::string read_file(const std::string& path);
// Takes every write permission off the file (on Windows: makes it read-only).
void make_read_only(const std::string& path);

}  // namespace ondrel::testing
