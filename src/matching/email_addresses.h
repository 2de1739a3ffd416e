// E-mail addresses as mail delivers them: the domain under IDNA, the local part without case
// where it is ASCII and as written otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// What compares: "Anna@Straße.example" gives "anna@xn--strae-oqa.example" (UTS #46,
// non-transitional: "strasse" is another domain), "ｃarl@x.de" keeps its "ｃ". Text that is
// no address (no "@", a domain IDNA refuses) compares as its folded text.
std::string email_key(std::string_view address);

// A character that makes the address another than it looks, which mail would not deliver
// where the reader means: a full-width letter or a ligature ("holds "ｃ", which mail does not
// read as "c""), or an invisible character ("holds the invisible U+200B"); else none.
std::optional<std::string> undelivered_character(std::string_view address);

}  // namespace ondrel
