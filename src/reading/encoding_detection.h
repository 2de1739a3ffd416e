// Which encoding an export that is not valid in the one it was read in is likely in: ICU's
// charset detector names candidates, and only one that decodes the whole export strictly into
// plausible text of names, numbers and addresses is taken.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reading/export_file.h"

namespace ondrel {

struct FoundEncoding {
    std::string name;     // as --encoding takes it: "windows-1252", "shift_jis", ...
    std::string codeset;  // as the decoders take it: "CP1252", "CP932", ...
    // Whether it may be read in it unasked: the detector is sure enough, the export decodes
    // in it whole into plausible text, no encoding it finds nearly as likely does so too, and
    // none it finds likelier is one this system cannot decode (then that one is named).
    bool sure = false;
};

// The likely encoding of the export among those printers write (Windows-125x, ISO-8859-x,
// Shift_JIS, EUC-JP, ISO-2022-JP, GBK, Big5, EUC-KR); ISO-8859-1 is named Windows-1252, its
// superset. Nothing when the detector finds none of them that decodes the export.
std::optional<FoundEncoding> found_encoding(ByteSource& bytes);

// Whether the whole export decodes strictly in the codeset into text of names, numbers and
// addresses (no control character but line ends and tabs, no symbol).
bool reads_as_text(ByteSource& bytes, const std::string& codeset);

// The names of the encodings printers write, as --encoding takes them, in the order menus show
// them (Windows-1252 first), each once.
std::vector<std::string> printer_encoding_names();

// Whether the bytes hold the escape that switches ISO-2022-JP to two-byte characters: such an
// export is plain ASCII to every other decoder, and would go into the import as escapes.
bool holds_iso2022_escape(ByteSource& bytes);

}  // namespace ondrel
