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
    // Whether it reads the export into text of names at all: a hint names only such a one.
    bool plausible = false;
};

// The likely encoding of the export among those printers write (Windows-125x, ISO-8859-x,
// KOI8-R and -U, Shift_JIS, EUC-JP, ISO-2022-JP, GBK, Big5, EUC-KR): of those that decode it
// whole strictly, the one whose reading holds the fewest characters a name seldom holds, the
// legacy family of `home_region` first when the detector finds it nearly as likely
// (windows-1252 and ISO-8859-15 for DE), then the reading of fewest case breaks and most
// letters. ISO-8859-1 is read as Windows-1252, its superset. Sure only of a reading without
// such characters on at least two lines, in the family, or else one the detector is sure of
// with no other reading of other text as likely. Nothing when none decodes the export.
std::optional<FoundEncoding> found_encoding(ByteSource& bytes, const std::string& home_region = "");

// Whether the whole export decodes strictly in the codeset into text of names, numbers and
// addresses (no control character but line ends and tabs, no character a name seldom holds).
bool reads_as_text(ByteSource& bytes, const std::string& codeset);

// The names of the encodings printers write, as --encoding takes them, in the order menus show
// them (Windows-1252 first), each once.
std::vector<std::string> printer_encoding_names();

// Whether the bytes hold the escape that switches ISO-2022-JP to two-byte characters: such an
// export is plain ASCII to every other decoder, and would go into the import as escapes.
bool holds_iso2022_escape(ByteSource& bytes);

}  // namespace ondrel
