// The system's own text encodings.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ondrel {

// The system's name for its default encoding of text files: the locale's codeset on POSIX,
// "CP" and the ANSI code page on Windows.
std::string system_codeset();

// Strict decoding into UTF-8 with the system's converter for `name`; a DecodeError at the
// first byte that is not valid, and one at offset 0 when the system has no such encoding.
std::string decode_with_system_codec(std::string_view bytes, const std::string& name);

// True when the system can decode `name`.
bool system_has_codec(const std::string& name);

// The system's converter for `name`, fed a text piece by piece: what one piece leaves
// undecided (a character cut at its end, or a shift state) carries over to the next, so that
// the pieces decode exactly as the whole text would.
class SystemDecoder {
public:
    // A DecodeError at offset 0 when the system has no such encoding.
    explicit SystemDecoder(const std::string& name);
    ~SystemDecoder();
    SystemDecoder(const SystemDecoder&) = delete;
    SystemDecoder& operator=(const SystemDecoder&) = delete;

    // Decodes what it can of `bytes`, the next piece of the text, appending the UTF-8 to
    // `out` (or only checking it when `out` is null), and returns how many bytes it took: the
    // rest must come again at the start of the next piece. With `last`, it takes them all. A
    // byte that is not valid is a DecodeError at its offset in `bytes`.
    std::size_t decode(std::string_view bytes, bool last, std::string* out);

    struct State;

private:
    std::string name_;
    std::unique_ptr<State> state_;
};

}  // namespace ondrel
