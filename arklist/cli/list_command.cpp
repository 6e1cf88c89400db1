/*
 * Prints the elements of one ZIP archive or one catalog file. Run puts the options into the
 * program's settings first, since reading and printing use them, then fills the store in one of
 * two ways: an archive goes through a temporary catalog, any other file is opened as a catalog.
 * The lines are printed from the store, whichever way filled it. How the walk ended is judged only
 * after that, so a file cut short still has its readable part listed.
 */
#include "arklist/cli/list_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/search_commands.h"
#include "arklist/engine/catalog/build_catalog.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/search/scan_report.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/text_decode.h"

namespace cli {

namespace {

// Store positions count from 1. The loop also ends once a write to standard output has failed, so
// a long list stops soon after its reader has gone.
void PrintElements(Cli& cli, bool info) {
    Program& p = cli.p;
    ElementRecord element{};
    ElementInfo details;
    ElementInfoReader reader(p);
    ListLineWriter lines(p.settings.CodePage,
                         [&](const ElementRecord& e) { return reader.Size(e); });
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count) && !Out().Failed(); ++i) {
        CatalogGet(p, element, i);
        Out().LineFrom([&](std::string& out) { lines.Append(out, element); });
        // An element whose details cannot be read keeps its plain line and the loop goes on.
        if (!info || !reader.Read(element, details, p.settings.CodePage)) continue;
        for (const ElementInfoField& field : kElementInfoFields) {
            // field.value is a pointer to a member of ElementInfo, so the table of fields decides
            // which details are printed and in what order.
            Out().Line(std::string(field.caption) + " " + details.*field.value);
        }
    }
}

// The temporary catalog of a listed archive lives as long as the command:
// it is deleted on every way out, also when giving up left it half made.
class TempCatalogRemover {
  public:
    explicit TempCatalogRemover(Program& p) : p_(p) {}
    ~TempCatalogRemover() {
        // No path means that no temporary catalog was made, as when a catalog file is listed.
        if (p_.catalog.TempCatalogPath.empty()) return;
        DeleteTempCatalogFile(p_);
        p_.catalog.TempCatalogOpen = false;
    }
    // A copy would delete the same file a second time.
    TempCatalogRemover(const TempCatalogRemover&) = delete;
    TempCatalogRemover& operator=(const TempCatalogRemover&) = delete;

  private:
    Program& p_;
};

}  // namespace

void ListCommand::Define(CLI::App& command) {
    AddSortOption(command, sort_, "the order of the list");
    command
        .add_flag("--info", info_,
                  "prints each element's details after its line, one Caption: value line each")
        ->disable_flag_override();
    AddCodePageOption(command, codePage_);
    AddFileArgument(command, file_,
                    "an archive (a name ending in .zip, in any case) or a catalog file");
}

int ListCommand::Run(Cli& cli) {
    Program& p = cli.p;
    InterruptPump pump(p);
    // -1 means that --sort was not given, and the setting stays as it is.
    if (sort_ >= 0) p.settings.SortOption = sort_;
    ApplyCodePage(p, codePage_);
    const std::string name = FileNameOf(file_);
    // The directory is what stands before the name and keeps its slash: "x/a.zip" has 7 characters
    // and "a.zip" 5, which leaves "x/". A bare name leaves an empty directory.
    const std::string dir = file_.substr(0, file_.size() - name.size());

    ZipReadResult result;
    // Made before the read, so that its destructor also runs on the return after GaveUp.
    TempCatalogRemover remover(p);
    if (IsArchiveName(name)) {
        p.settings.StartDir = dir;
        CreateMBA(p);
        try {
            FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
                WriteTempCatalog(p, p.settings.StartDir, [&](CatalogWriter& file) {
                    result = ReadZipDirectory(p, dir, name, ReadAs::Archive, &file);
                });
            });
        } catch (const platform::GaveUp&) {
            return EXIT_REPORTED;
        }
    } else {
        WithTerminalProgress(cli, [&] { result = OpenCatalogFile(p, file_); });
    }
    PrintElements(cli, info_);
    // An archive whose data ends before its end record lost its later
    // members: said as a search reports it, where a catalog may end so.
    if (IsArchiveName(name) && result.end == WalkEnd::EndOfFile && result.length > 0) {
        // The report is made for this one archive only to get its wording, so the first entry is
        // the one wanted.
        ScanReport report;
        report.ArchiveRead(file_, result);
        std::fprintf(stderr, "arklist-cli: %s: %s\n", platform::ShownMessage(file_).c_str(),
                     report.entries().front().WhatText().c_str());
        return EXIT_REPORTED;
    }
    // A walk stopped by a signal was not read to its end.
    const bool read = result.end == WalkEnd::EndOfFile || result.end == WalkEnd::EndRecord;
    // The lines are already printed at this point; any other end changes only the exit status.
    return read ? cli.Status() : EXIT_REPORTED;
}

}  // namespace cli
