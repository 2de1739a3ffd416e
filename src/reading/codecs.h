// The encodings that are decoded without the system's converters, in one table, and the
// decoding of a text that comes piece by piece in any encoding.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ondrel {

class SystemDecoder;

struct Codec {
    // The name canonical_codeset gives it, and the other names it goes by.
    const char* name;
    std::span<const char* const> aliases;
    // How much of a piece of text that starts at a character decodes on its own: a piece is
    // cut there, and the rest waits for the next one.
    std::size_t (*whole_part)(std::string_view bytes);
    // Appends the UTF-8 of the bytes to `out`; a DecodeError at the first byte not allowed.
    void (*append)(std::string& out, std::string_view bytes);
    // Only checks the bytes, with the same DecodeError.
    void (*check)(std::string_view bytes);
    // True when checked bytes are their own UTF-8 text.
    bool bytes_are_text = false;
    // For an encoding whose byte order its text tells (UTF-16): the encoding the start of the
    // text says, and the bytes of its mark, which are no part of the text. nullptr otherwise.
    const Codec* (*settle)(std::string_view head, std::size_t& mark_bytes) = nullptr;
};

// Every built-in codec.
std::span<const Codec> built_in_codecs();
// The built-in codec of a name as canonical_codeset gives it, or nullptr.
const Codec* built_in_codec(std::string_view name);

// A text decoded piece by piece, in a built-in codec or the system's: a character or a shift
// state cut by a piece's end carries over to the next, so that the pieces decode as the whole
// text would.
class BlockDecoder {
public:
    // `name` as canonical_codeset gives it; a DecodeError when the system has no such codec.
    explicit BlockDecoder(const std::string& name);
    ~BlockDecoder();
    BlockDecoder(BlockDecoder&&) noexcept;
    BlockDecoder& operator=(BlockDecoder&&) noexcept;

    // Decodes what it can of `bytes`, the next piece, appending the text to `out` (or only
    // checking it, when `out` is null), and returns the bytes it took: the rest must come
    // again at the start of the next piece. With `last`, it takes them all. A byte not allowed
    // is a DecodeError at its offset in `bytes`.
    std::size_t decode(std::string_view bytes, bool last, std::string* out);
    // How much of `bytes` it would take: for a text whose bytes are their text (UTF-8), which
    // is then only checked (`check`) where it lies.
    std::size_t whole_part(std::string_view bytes, bool last);
    void check(std::string_view bytes);
    bool bytes_are_text() const { return codec_ && codec_->bytes_are_text; }
    // Back to the start of a text.
    void restart();

private:
    std::string name_;
    const Codec* codec_ = nullptr;
    bool settled_ = false;
    std::unique_ptr<SystemDecoder> system_;
};

}  // namespace ondrel
