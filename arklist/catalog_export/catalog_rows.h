// A catalog file's members as export rows: the bridge between the engine's
// read of a catalog (catalog_members.h) and the export library's sinks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/export/member_row.h"
#include "arklist/export/member_sink.h"
#include "arklist/platform/code_page.h"

// The row of `member` of the catalog file `catalogPath`: the name and the
// comment decoded as the window decodes them under `page` (the Info-ZIP
// Unicode fields where they belong to the stored texts) but without its
// control pictures, the stored name's bytes, the archive's path decoded, the sizes as the format
// means them (ZIP64 included) and the header's fields. A catalog keeps no archive comment, so
// archiveComment stays empty.
MemberRow CatalogMemberRow(const CatalogMember& member, std::string_view catalogPath,
                           platform::CodePage page);

// Writes every member of the catalog file at `catalogPath` to `sink` as one
// catalog (BeginCatalog ... EndCatalog), in file order, under the catalog's
// name as given. The members a load of the file shows are the ones
// written: a record the walk cannot follow ends them there, the catalog is
// still committed and the result says where (end == ScanStep::Kind::Bad).
// `progress`, when set, hears the count every 4096 members. A catalog that
// cannot be opened raises the platform's run-time error; a sink's failure
// raises ExportError (the sink has then rolled the catalog back).
CatalogMembersResult ExportCatalogFile(const std::string& catalogPath, MemberSink& sink,
                                       platform::CodePage page,
                                       const std::function<void(uint64_t)>& progress = {});
