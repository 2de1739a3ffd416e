/*
 * Keeps the table of built-in codecs and BlockDecoder, which feeds the pieces of a text through
 * one of them or through a SystemDecoder. Each codec gives a cut function (how much of a piece
 * ends on a whole character), an append that decodes into UTF-8 and a check. For UTF-16 with no
 * stated byte order, the decoder settles the codec once from the first bytes and skips their mark;
 * restart returns to that unsettled state.
 */
#include "reading/codecs.h"

#include <algorithm>

#include "platform/system_text.h"
#include "reading/decoding.h"
#include "reading/text.h"

namespace ondrel {
namespace {

std::size_t whole_bytes(std::string_view bytes) {
    return bytes.size();
}

// Up to the lead byte of a last sequence that the piece cuts.
std::size_t whole_utf8(std::string_view bytes) {
    // Walks back at most four bytes to the last byte that is not a continuation byte. If the
    // sequence it leads needs more bytes than remain, the piece is cut before it. For example, a
    // piece ending in E2 82: 82 is a continuation byte, and E2 leads three bytes with only two
    // there, so the cut falls two bytes before the end.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte < 0x80 ? 1 : utf8_lead(byte).length;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// Whole code units, and a high surrogate waits for its low one.
template <bool BigEndian>
std::size_t whole_utf16(std::string_view bytes) {
    // An odd final byte is dropped first. A last unit that is a high surrogate is held back so the
    // pair decodes together: with five bytes whose units are 0041 and D83D, the result is 2.
    std::size_t length = bytes.size() & ~std::size_t(1);
    if (length < 2) return 0;
    const auto first = static_cast<unsigned char>(bytes[length - 2]);
    const auto second = static_cast<unsigned char>(bytes[length - 1]);
    const unsigned unit = BigEndian ? first << 8 | second : first | second << 8;
    if (unit >= 0xD800 && unit <= 0xDBFF) length -= 2;
    return length;
}

void append_checked_utf8(std::string& out, std::string_view bytes) {
    check_utf8(bytes);
    out.append(bytes);
}

void append_checked_ascii(std::string& out, std::string_view bytes) {
    check_ascii(bytes);
    out.append(bytes);
}

void append_utf16(std::string& out, std::string_view bytes) {
    out += decode_utf16(bytes, "UTF-16");
}

// Checked by decoding into a scratch buffer that keeps its room.
template <void (*Append)(std::string&, std::string_view)>
void check_by_decoding(std::string_view bytes) {
    // Each thread has its own buffer, and clear keeps its capacity, so checking reuses room rather
    // than allocating each time.
    static thread_local std::string scratch;
    scratch.clear();
    Append(scratch, bytes);
}

constexpr const char* kUtf8Names[] = {"UTF-8", "UTF8", "CP65001", "65001"};
constexpr const char* kAsciiNames[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "US",
                                       "CSASCII",        "646"};
constexpr const char* kWindows1252Names[] = {"CP1252", "WINDOWS-1252", "1252"};
constexpr const char* kUtf16Names[] = {"UTF-16", "UTF16", "UCS-2"};
constexpr const char* kUtf16LeNames[] = {"UTF-16LE", "UTF16LE", "UCS-2LE"};
constexpr const char* kUtf16BeNames[] = {"UTF-16BE", "UTF16BE", "UCS-2BE"};

// Declared ahead because the table names it, while it looks up entries of that table.
const Codec* settle_utf16(std::string_view head, std::size_t& mark_bytes);

constexpr Codec kCodecs[] = {
    {"UTF-8", kUtf8Names, whole_utf8, append_checked_utf8, check_utf8, true},
    {"ASCII", kAsciiNames, whole_bytes, append_checked_ascii, check_ascii},
    {"CP1252", kWindows1252Names, whole_bytes, append_windows1252, check_windows1252},
    {"UTF-16LE", kUtf16LeNames, whole_utf16<false>, append_utf16le,
     check_by_decoding<append_utf16le>},
    {"UTF-16BE", kUtf16BeNames, whole_utf16<true>, append_utf16be,
     check_by_decoding<append_utf16be>},
    // Its byte order from its mark, else big-endian, as iconv reads it.
    {"UTF-16", kUtf16Names, whole_utf16<true>, append_utf16, check_by_decoding<append_utf16>, false,
     settle_utf16},
};

const Codec* settle_utf16(std::string_view head, std::size_t& mark_bytes) {
    const Utf16Order order = utf16_order(head, "UTF-16");
    mark_bytes = order.mark_bytes;
    return built_in_codec(order.big_endian ? "UTF-16BE" : "UTF-16LE");
}

}  // namespace

std::span<const Codec> built_in_codecs() {
    return kCodecs;
}

const Codec* built_in_codec(std::string_view name) {
    for (const Codec& codec : kCodecs) {
        if (name == codec.name) return &codec;
    }
    return nullptr;
}

BlockDecoder::BlockDecoder(const std::string& name) : name_(name) {
    restart();
}

BlockDecoder::~BlockDecoder() = default;
BlockDecoder::BlockDecoder(BlockDecoder&&) noexcept = default;
BlockDecoder& BlockDecoder::operator=(BlockDecoder&&) noexcept = default;

void BlockDecoder::restart() {
    codec_ = built_in_codec(name_);
    // Nothing to settle for a system codec or a built-in one without settle.
    settled_ = !codec_ || !codec_->settle;
    if (!codec_) system_ = std::make_unique<SystemDecoder>(name_);
}

std::size_t BlockDecoder::whole_part(std::string_view bytes, bool last) {
    // With last, every byte is taken. Otherwise codec_ is used directly, so this is only for
    // built-in codecs.
    return last ? bytes.size() : codec_->whole_part(bytes);
}

void BlockDecoder::check(std::string_view bytes) {
    codec_->check(bytes);
}

std::size_t BlockDecoder::decode(std::string_view bytes, bool last, std::string* out) {
    if (system_) return system_->decode(bytes, last, out);
    std::size_t mark = 0;
    if (!settled_) {
        // The mark takes two bytes: a shorter start waits, unless it is all there is.
        if (bytes.size() < 2 && !last) return 0;
        // The LE or BE codec replaces codec_, so later pieces never look for a mark again.
        codec_ = codec_->settle(bytes, mark);
        settled_ = true;
    }
    const std::string_view text = bytes.substr(mark);
    const std::size_t length = last ? text.size() : codec_->whole_part(text);
    try {
        if (out) {
            codec_->append(*out, text.substr(0, length));
        } else {
            codec_->check(text.substr(0, length));
        }
    } catch (const DecodeError& error) {
        // Error offsets count from after the mark; shifting them makes them offsets in bytes.
        throw error.shifted(mark);
    }
    // The mark is counted in, so the caller moves past it too.
    return mark + length;
}

}  // namespace ondrel
