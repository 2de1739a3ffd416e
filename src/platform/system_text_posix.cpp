#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <map>
#include <memory>
#include <mutex>

#include "errors/decode_error.h"
#include "platform/system_text.h"

namespace ondrel {
namespace {

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

Converter open_converter(const std::string& name) {
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    // iconv_open says it failed with (iconv_t)-1, an integer made a pointer.
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return Converter(nullptr, iconv_close);
    }
    return Converter(converter, iconv_close);
}

DecodeError unsupported(const std::string& name) {
    return DecodeError(0, "the text encoding " + name + " is not supported");
}

// Converts what it can of `bytes`, appending to `out` when given; returns the bytes taken.
// An incomplete character at the end is left unless `last`.
std::size_t convert(iconv_t converter, std::string_view bytes, bool last, std::string* out,
                    const std::string& name) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char buffer[16384];
    while (in_left > 0) {
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &in_left, &out_ptr, &out_left);
        if (out) out->append(buffer, out_ptr);
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL && !last) break;
        throw invalid_byte(bytes, static_cast<std::size_t>(in - bytes.data()), name);
    }
    return bytes.size() - in_left;
}

}  // namespace

std::string system_codeset() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

bool system_has_codec(const std::string& name) {
    // Each converter asked about stays open: its module stays loaded, so that opening it again
    // (an encoding's detection reads an export in twenty) loads no library anew.
    static std::mutex guard;
    static std::map<std::string, Converter> opened;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = opened.find(name);
    if (found == opened.end()) found = opened.emplace(name, open_converter(name)).first;
    return found->second != nullptr;
}

std::string decode_with_system_codec(std::string_view bytes, const std::string& name) {
    if (!system_has_codec(name)) throw unsupported(name);
    const Converter converter = open_converter(name);
    if (!converter) throw unsupported(name);
    std::string out;
    convert(converter.get(), bytes, true, &out, name);
    return out;
}

struct SystemDecoder::State {
    Converter converter{nullptr, iconv_close};
};

SystemDecoder::SystemDecoder(const std::string& name)
    : name_(name), state_(std::make_unique<State>()) {
    if (!system_has_codec(name)) throw unsupported(name);
    state_->converter = open_converter(name);
    if (!state_->converter) throw unsupported(name);
}

SystemDecoder::~SystemDecoder() = default;

std::size_t SystemDecoder::decode(std::string_view bytes, bool last, std::string* out) {
    return convert(state_->converter.get(), bytes, last, out, name_);
}

}  // namespace ondrel
