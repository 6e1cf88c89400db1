// A member's full name and comment as a person reads them, from its central
// record: the Info-ZIP Unicode fields where they belong to the stored texts,
// otherwise the stored bytes in UTF-8 or the chosen code page. The record
// and the catalog file keep the stored bytes; only these texts change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/code_page.h"

// The UTF-8 text of `field` when it was made for `stored`: the CRC-32 (zlib's)
// of the stored bytes is the field's, and the text is well-formed, non-empty
// UTF-8. nullopt otherwise, and when there is no field: the stored text is
// then the one to show. The view points where field->utf8 does.
std::optional<std::string_view> UnicodeTextFor(const std::optional<UnicodeField>& field,
                                               std::string_view stored);

// The full stored name `name` (with its folders) of the member with header
// `h` and extra field `extra` (ReadCentralExtra), shown: the Unicode Path
// field's name, or the stored bytes as DisplayName gives them in `page`.
// The header's UTF-8 flag does not change the reading, so that the list,
// which has only the record's bytes, reads a name as the pane does.
std::string ShownMemberName(const CentralHeader& h, std::string_view name,
                            const CentralExtra& extra, platform::CodePage page);

// The same for the member's comment and the Unicode Comment field.
std::string ShownMemberComment(const CentralHeader& h, std::string_view comment,
                               const CentralExtra& extra, platform::CodePage page);

// The same texts decoded but not made visible: control characters stay as
// they are, for an export, which escapes them as its format asks. Only what
// a person reads gets the control pictures.
std::string DecodedMemberName(const CentralHeader& h, std::string_view name,
                              const CentralExtra& extra, platform::CodePage page);
std::string DecodedMemberComment(const CentralHeader& h, std::string_view comment,
                                 const CentralExtra& extra, platform::CodePage page);
