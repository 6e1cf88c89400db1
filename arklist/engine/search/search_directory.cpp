#include "arklist/engine/search/search_directory.h"

#include <vector>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/event_poll.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/formats/searched_file.h"
#include "arklist/engine/nested/nested_archives.h"
#include "arklist/engine/search/reused_archives.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"

namespace {

using platform::ATTR_DIRECTORY;

// Yields once; true when the search is to stop.
bool StopRequested(Program& p) {
    PollEvents(p);
    return CancelOf(p).Requested();
}

// The first entry of `path`'s listing. A directory this user may not list
// is passed like an unlistable subdirectory ("Skip: ", no question): that
// is routine here, and the question's only answers (Retry, Cancel) would
// loop or end the program. Other errors take the error path.
bool StartListing(Program& p, const platform::ErrorPath& errors, const std::string& path,
                  bool hidden, platform::DirectoryListing& listing, std::string& first) {
    bool mayNotList = false;
    const platform::ErrorPath start =
        PassingError(errors, platform::err::PERMISSION_DENIED, mayNotList);
    const int16_t attributes = SearchListingAttributes(hidden);
    try {
        first = platform::RunUnderErrorPath(start, [&] { return listing.Start(path, attributes); });
        return true;
    } catch (const platform::GaveUp&) {
        if (!mayNotList) throw;
        p.services.frontend->SetProgressText("Skip: " + path);
        p.catalog.Report.Skipped(path, true, SkipReason::PermissionDenied);
        return false;
    }
}

// The entries named like archives that the listing left out for what they
// are (a FIFO, a device, a broken link, ...): passed by, for the report. The
// hidden folders and archives it left out are information there, without a
// progress text, as they were never shown.
void ReportPassedEntries(Program& p, const std::string& path,
                         const std::vector<platform::PassedEntry>& passed) {
    for (const platform::PassedEntry& entry : passed) {
        if (entry.hidden) {
            if (entry.directory || IsSearchedArchiveName(p.settings, entry.name))
                p.catalog.Report.Hidden(path + entry.name, entry.directory);
            continue;
        }
        if (!IsSearchedArchiveName(p.settings, entry.name)) continue;
        const std::string full = path + entry.name;
        p.services.frontend->SetProgressText("Skip: " + full);
        p.catalog.Report.Skipped(full, false, SkipReason::NotRegular,
                                 platform::PassedEntryText(entry));
    }
}

// A directory the walk passes by (ATTR_NOENTER), with why, for the report.
void ReportPassedDirectory(Program& p, const std::string& full) {
    SkipReason reason = SkipReason::OtherFileSystem;
    switch (platform::WhyPassed(full)) {
        case platform::PassedDirectory::Link:
            reason = SkipReason::NotRegular;
            break;
        case platform::PassedDirectory::NotListable:
            reason = SkipReason::PermissionDenied;
            break;
        case platform::PassedDirectory::OtherMount:
            break;
    }
    p.catalog.Report.Skipped(full, true, reason);
}

}  // namespace

int16_t SearchListingAttributes(bool hidden) {
    return hidden ? ATTR_DIRECTORY | platform::ATTR_HIDDEN : ATTR_DIRECTORY;
}

int16_t SearchedAttributes(int16_t attributes, bool hidden) {
    return hidden ? static_cast<int16_t>(attributes & ~platform::ATTR_HIDDEN) : attributes;
}

void SearchDirectory(Program& p, const std::string& path, const SearchOutput& out) {
    if (StopRequested(p)) return;
    const platform::ErrorPath errors = ProgramErrorPath(p);
    try {
        platform::DirectoryListing listing;
        std::string entry;
        if (!StartListing(p, errors, path, out.hidden, listing, entry)) return;
        ReportPassedEntries(p, path, listing.Passed());
        std::vector<std::string> subdirectories;
        while (!entry.empty()) {
            if (StopRequested(p)) return;
            if (entry != "." && entry != "..") {
                const std::string full = path + entry;
                // No call could take the path: it is passed, as a directory
                // this user may not list is, rather than asked about.
                if (platform::PathTooLong(full)) {
                    p.services.frontend->SetProgressText("Skip: " + full);
                    p.catalog.Report.Skipped(full, false, SkipReason::PathTooLong);
                    entry = listing.Next();
                    continue;
                }
                const int16_t attributes = SearchedAttributes(
                    platform::RunUnderErrorPath(errors,
                                                [&] { return platform::GetDirectoryAttr(full); }),
                    out.hidden);
                if (attributes == ATTR_DIRECTORY) {
                    subdirectories.push_back(entry);
                    if (IsSearchedArchiveName(p.settings, entry))
                        p.catalog.Report.Skipped(full, true, SkipReason::NamedLikeArchive);
                } else if ((attributes & ATTR_DIRECTORY) == 0 &&
                           IsSearchedArchiveName(p.settings, entry)) {
                    p.services.frontend->SetProgressText("File: " + full);
                    if (out.archiveStats) p.catalog.Volumes.ArchiveMet(path, entry);
                    const ZipReadResult read = ReadOrReuseArchive(p, path, entry, out);
                    if (read.end == WalkEnd::Unreadable) {
                        p.services.frontend->SetProgressText("Skip: " + full);
                    }
                    p.catalog.Report.ArchiveRead(full, read);
                    if (out.archiveStats && ReadWhole(read))
                        p.catalog.Volumes.ArchiveRead(path, entry);
                    if (read.end == WalkEnd::EndRecord)
                        ReadNestedArchives(p, path, entry, out.catalog);
                    if (out.onArchiveRead != nullptr) (*out.onArchiveRead)(path, entry, read);
                } else {
                    // A directory with a further attribute (a link, a mount
                    // point, one this user may not list) is never read as
                    // an archive, whatever its name.
                    p.services.frontend->SetProgressText("Skip: " + full);
                    if (attributes & ATTR_DIRECTORY) ReportPassedDirectory(p, full);
                }
            }
            entry = listing.Next();
        }
        for (const std::string& sub : subdirectories) {
            if (StopRequested(p)) return;
            p.services.frontend->SetProgressText("Path: " + path + sub);
            SearchDirectory(p, path + sub + "/", out);
        }
    } catch (const platform::GaveUp& gaveUp) {
        // This directory is abandoned; the caller goes on with its next entry.
        p.catalog.Report.Skipped(path, true, SkipReason::Error,
                                 platform::RuntimeError(gaveUp.number).what());
    }
}
