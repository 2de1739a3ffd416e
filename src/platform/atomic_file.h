// The one way the program writes a file: the whole file appears at once or not at all.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ondrel {

class AtomicFile {
public:
    // Prepares `path` before anything is written: a temporary file in the folder of the file
    // that will be replaced (a link is followed to it, and stays a link), or for a device, a
    // FIFO, "-" (standard output) or a name of one of the process's own descriptors, which
    // cannot be replaced, a spill file that no other program sees, copied into it at commit.
    // Anything else that is not a regular file fails here. `what` names the file in messages
    // ("output file", "report file"); every failure is a ConversionError naming the path.
    AtomicFile(const std::string& path, const std::string& what);
    // What the constructor checks, with nothing created or opened: for a dry run. The folder of
    // a new file must exist and take new files.
    static void check(const std::string& path, const std::string& what);
    // Unless committed, the temporary file goes, and the file that was there stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends the pieces in order.
    void write(std::span<const std::string_view> pieces);
    // Hands what was written so far to `take`, in pieces of up to a megabyte, from the start.
    void read_back(const std::function<void(std::string_view)>& take);
    // Makes the written text the file's content: flushed to the disk, then put in place.
    void commit();
    // Whether the file is a stream (a device, a FIFO, standard output or another descriptor):
    // once committed, what it took cannot be taken back. Asked before the commit.
    bool is_stream() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ondrel
