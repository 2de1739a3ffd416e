// The checks a run makes of every contact it writes: warnings on fax numbers and e-mail
// addresses that a printer cannot use (the values are written unchanged all the same) and on
// entries with neither, and in a merge one contact per person across all its exports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "matching/fax_numbers.h"
#include "merge/findings.h"
#include "records/column.h"
#include "records/rows.h"

namespace ondrel {

class ContactMerge;

// Why a fax number cannot be dialled, or nothing when it can (an empty one too): a character
// a fax does not dial, or what the phone network's rules for its region say.
std::optional<std::string> fax_number_problem(std::string_view number, FaxNumbers& numbers);
// Why a value is not one e-mail address of the form local@domain.tld, or nothing (an empty
// one too).
std::optional<std::string> email_address_problem(std::string_view address);

// The first piece of `text` that is UTF-8 read as Windows-1252 or ISO-8859-1 ("Ã¼" for "ü",
// "â€™" for "’"), and what it meant; nothing when there is none.
struct MangledText {
    std::string as_read;
    std::string meant;
};
std::optional<MangledText> mangled_text(std::string_view text);

// The first mark of Greek text read in the other Greek encoding, or in a Latin one: "΅" or
// "¢" just before a letter (ISO-8859-7's "‘" read as windows-1253, windows-1253's "Ά" as
// windows-1252), with that letter; nothing when there is none.
std::optional<std::string> greek_read_elsewhere(std::string_view text);

class ContactChecks : public ContactGate {
public:
    // `merging`: one contact per person over every export, as ContactMerge tells, with the
    // choices a person made of its conflicts.
    ContactChecks(Layout layout, bool merging, FaxNumbers& numbers,
                  const std::vector<ConflictChoice>& choices = {}, MergeHash hash = nullptr);
    ~ContactChecks() override;
    ContactChecks(ContactChecks&&) noexcept;

    // The contacts that come next are those of this export (its name as the user gave it),
    // and what is found of them goes to `findings`.
    void start_export(std::string name, ExportFindings& findings);
    bool admit(const ContactSeen& contact) override;
    // The rows written that change once every export is in (a merge's only).
    NextRowChange row_changes() const;

private:
    void warn(const ContactSeen& contact);

    Layout layout_;
    FaxNumbers& numbers_;
    ExportFindings* findings_ = nullptr;
    std::unique_ptr<ContactMerge> merge_;
};

}  // namespace ondrel
