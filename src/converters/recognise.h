// Tells from an export's first bytes and header which maker's format it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converters/maker.h"
#include "reading/export_file.h"

namespace ondrel {

// The vendor label of the one maker whose format fits the file; nothing when none fits or
// several fit equally, when the file cannot be read, or when it is a Kovalt Teravane import. A
// comma-separated maker fits when the header (after its line filter) holds its column that
// names a contact and one of its fax or e-mail columns; of several, the one with the largest
// share of its columns wins. The header is read in `encoding` (empty: the system's), and a
// body in another encoding does not hide it.
std::optional<std::string> recognise_maker(const std::string& path,
                                           const std::string& encoding = {});

// The same for the export opened for a conversion, read from that open file.
std::optional<std::string> recognise_export(const ExportFile& file,
                                            const std::string& encoding = {});
// The same for the first bytes of a file, `cut_off` when the file goes on after them.
std::optional<std::string> recognise_head(std::string_view bytes, bool cut_off,
                                          const std::string& encoding = {});

// True when the file starts with the header of one of the import's two layouts: it is an
// output of this program (or of a printer), not an export to convert.
bool is_kovalt_import(const std::string& path);
bool is_kovalt_import_head(std::string_view head);

// The share of the maker's columns that `header` holds, when it holds the column that names a
// contact and a fax or e-mail column; nothing otherwise.
std::optional<double> share_of_columns(const Maker& maker, const std::vector<std::string>& header);

}  // namespace ondrel
