#include "merge/changed_rows.h"

#include <algorithm>

#include "converters/layouts.h"

namespace ondrel {
namespace {

// The fields of one of our own rows as written, quotes and all.
std::vector<std::string_view> raw_fields(std::string_view row) {
    std::vector<std::string_view> fields;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        if (i < row.size() && row[i] == '"') quoted = !quoted;
        if (i == row.size() || (!quoted && row[i] == ',')) {
            fields.push_back(row.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// The length of the first row of `text` with its CR LF (a CR LF in quotes is a value's), or 0
// when the text ends before it does.
std::size_t first_row_length(std::string_view text) {
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == '\r' && text[i + 1] == '\n') return i + 2;
    }
    return 0;
}

}  // namespace

std::string changed_row(std::string_view row, Layout layout, const RowChange& change) {
    const std::vector<std::string_view> fields = raw_fields(row);
    const bool speed = layout == Layout::speed;
    // The columns' places in the layouts' headers.
    // A speed dial's number is its entries' list, "+33 1 42 68 53 00|".
    const std::optional<std::string> speed_fax =
        speed && change.fax_number ? std::optional<std::string>(with_bar(*change.fax_number))
                                   : std::nullopt;
    const std::pair<std::size_t, const std::optional<std::string>*> columns[] = {
        {speed ? 1u : 2u, &change.display_name},
        {speed ? 5u : 6u, speed ? &speed_fax : &change.fax_number},
        {speed ? SIZE_MAX : 7u, &change.email_address},
    };
    std::string changed;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) changed += ',';
        const auto column = std::find_if(std::begin(columns), std::end(columns),
                                         [i](const auto& c) { return c.first == i; });
        if (column != std::end(columns) && *column->second) {
            append_field(changed, **column->second);
        } else {
            changed.append(fields[i]);
        }
    }
    return changed;
}

void ScratchRows::write_rows(std::span<const std::string_view> pieces) {
    for (const std::string_view piece : pieces) file_.append(piece.data(), piece.size());
}

void ScratchRows::copy_into(Rows& out, Layout layout, const NextRowChange& changes,
                            const std::function<void()>& keep_responsive) {
    auto change = changes();
    std::size_t row_number = 0;  // the header's is 0
    const auto take = [&](std::string_view row) {
        if (row_number % 4096 == 4095) keep_responsive();
        if (row.ends_with("\r\n")) row.remove_suffix(2);
        const bool changed = row_number > 0 && change && change->first == row_number - 1;
        ++row_number;
        if (!changed) return out.push_back(row);
        if (!change->second.drop) out.push_back(changed_row(row, layout, change->second));
        change = changes();
    };
    // A piece at a time; a row cut at a piece's end waits for the next.
    std::string text;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    for (std::uint64_t at = 0; at < file_.size();) {
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, file_.size() - at));
        const std::size_t had = text.size();
        text.resize(had + size);
        file_.read_at(at, text.data() + had, size);
        at += size;
        std::string_view rest = text;
        while (const std::size_t length = first_row_length(rest)) {
            take(rest.substr(0, length));
            rest.remove_prefix(length);
        }
        text.erase(0, text.size() - rest.size());
    }
    if (!text.empty()) take(text);
}

}  // namespace ondrel
