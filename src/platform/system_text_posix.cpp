#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <memory>

#include "decode_error.h"
#include "system_text.h"

namespace ondrel {
namespace {

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

Converter open_converter(const std::string& name) {
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return Converter(nullptr, iconv_close);
    return Converter(converter, iconv_close);
}

}  // namespace

std::string system_codeset() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

bool system_has_codec(const std::string& name) {
    return open_converter(name) != nullptr;
}

std::string decode_with_system_codec(std::string_view bytes, const std::string& name) {
    const Converter converter = open_converter(name);
    if (!converter) throw DecodeError(0, "the text encoding " + name + " is not supported");
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char buffer[4096];
    while (in_left > 0) {
        char* out_ptr = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = iconv(converter.get(), &in, &in_left, &out_ptr, &out_left);
        out.append(buffer, out_ptr);
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            throw invalid_byte(bytes, static_cast<std::size_t>(in - bytes.data()), name);
        }
    }
    return out;
}

}  // namespace ondrel
