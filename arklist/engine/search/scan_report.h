// What a disk search could not read fully: the damaged, cut and empty
// archives with their defect, the archives and folders it passed by and
// why, and whether it was stopped; beside them, as information shown only on
// request, the archives read in full another way. The search fills the
// report of its Program as it goes (search order); the window shows it as a
// table and the command line prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/zip/zip_scan.h"

struct ZipReadResult;

// Why the search passed an archive or a folder by.
enum class SkipReason : uint8_t {
    PermissionDenied,  // this user may not read the file or list the folder
    NotRegular,        // a symbolic link, or not a regular file or folder (the detail says what)
    NamedLikeArchive,  // a folder named like an archive: searched as a folder, not read
    OtherFileSystem,   // a mount point: another file system than its parent's
    PathTooLong,       // the path is longer than the system takes
    Error,             // a file error that was answered by giving up
    Nested,            // an inner archive a guard kept from being read (the detail says which)
};

// "permission denied", "not a regular file", ...
const char* SkipReasonText(SkipReason reason);

struct ScanReportEntry {
    enum class Kind : uint8_t {
        Damaged,    // an archive read in part: a record the walk could not follow (`defect`)
        Truncated,  // an archive whose data ends before its end record: what was read stays
        Empty,      // an archive file of 0 bytes: counted as skipped
        Fallback,   // information only: an archive read in full from its first byte, as no
                    // end record named a sound central directory
        Skipped,    // an archive or folder passed by: `reason`
        Stopped,    // the search was stopped here (the last entry)
        Hidden,     // information only: a hidden folder or archive passed by, as hidden
                    // files and folders are not searched
        Full,       // the catalog reached the last position its elements hold while this
                    // archive was read: the search ended here (the last entry)
    };
    Kind kind = Kind::Damaged;
    bool folder = false;  // Skipped: a folder rather than an archive
    std::string path;     // the archive's or folder's full path; for Stopped, empty
    ScanDefect defect = ScanDefect::None;
    uint64_t defectPosition = 0;  // 1-based position of the record, 0 when none
    uint64_t length = 0;          // Truncated: where the data ends
    uint32_t elements = 0;        // Truncated: the members read before
    SkipReason reason = SkipReason::Error;
    // Error: the error's text; NotRegular: what the entry is; Damaged: what
    // the format's reader said, or what the file really is
    std::string detail;

    // The kind as the report's first column gives it: "damaged",
    // "truncated", "empty", "fallback", "skipped", "stopped", "hidden",
    // "full".
    const char* KindText() const;
    // Information rather than a finding (Fallback, Hidden): in no count of
    // findings, and shown only on request.
    bool information() const { return kind == Kind::Fallback || kind == Kind::Hidden; }
    // What went wrong, for a person: "record cut short at 1234", "central
    // directory used as fallback", "permission denied", ...
    std::string WhatText() const;
    // The entry as a line of the report's text: kind, path and what, tab
    // separated; the path and what shown as every shown path is (controls
    // visible, an invalid byte as U+FFFD: DisplayPath) and escaped as the
    // fields of `find` are (AppendTsvText), so that no name can split a
    // field or the line.
    std::string Line() const;
};

class ScanReport {
  public:
    // Forgets everything: a new search begins.
    void Clear();
    // Forgets everything: a saved catalog was opened, and no search has run
    // since.
    void CatalogOpened();
    // An archive the search read: WalkEnd::Unreadable counts as skipped, a
    // bad record as damaged, the end of the data before an end record as
    // truncated (damaged too), a file of 0 bytes as empty (skipped); a read
    // in full from the first byte is a Fallback entry, information counted
    // as read only; a catalog that became full is a Full entry, the archive
    // counted as read.
    void ArchiveRead(const std::string& path, const ZipReadResult& read);
    void Skipped(const std::string& path, bool folder, SkipReason reason, std::string detail = {});
    // A hidden folder, or a hidden file named like an archive, that a
    // search without hidden files passed by.
    void Hidden(const std::string& path, bool folder);
    void Stopped();
    // The search may take archives from an earlier catalog; Reused: one
    // was taken (it is counted as read too).
    void Reusing() { reusing_ = true; }
    void Reused() { ++reused_; }

    uint64_t archivesRead() const { return archivesRead_; }
    uint64_t damaged() const { return damaged_; }
    uint64_t skipped() const { return skipped_; }
    uint64_t hidden() const { return hidden_; }
    uint64_t reused() const { return reused_; }
    bool stopped() const { return stopped_; }
    // The catalog became full: the search ended before the whole scope.
    bool full() const { return full_; }
    // True when there is nothing to show beyond the counts: no entry but
    // information.
    bool empty() const;
    // Every entry, information included, in search order.
    const std::vector<ScanReportEntry>& entries() const { return entries_; }

    // "10,000 archives read, 3 damaged, 2 skipped" ("1 archive read" for
    // one; ", stopped" added when the search was stopped). archivesRead counts every archive the
    // walk opened, damaged and truncated ones included, empty ones not; damaged counts the
    // damaged and truncated ones, skipped the empty ones and all passed by; information is in
    // no count but the archives read; ", 3 hidden passed by" comes before ", stopped" when a
    // search without hidden files passed hidden folders or archives by; ", catalog full" ends
    // the line of a search that filled the catalog; ", 9,900 reused" follows
    // the skipped ones in a search that could take archives from an earlier
    // catalog. Before any search,
    // or after a saved catalog was opened, a sentence that says so instead.
    std::string SummaryLine() const;
    // Line() of each entry (information only `withInformation`): the form
    // the window copies and saves and `--report` prints.
    std::string Text(bool withInformation = false) const;

  private:
    enum class Since : uint8_t { Start, CatalogOpened, Search };
    std::vector<ScanReportEntry> entries_;
    uint64_t archivesRead_ = 0;
    uint64_t damaged_ = 0;
    uint64_t skipped_ = 0;
    uint64_t hidden_ = 0;
    uint64_t reused_ = 0;
    bool reusing_ = false;
    bool stopped_ = false;
    bool full_ = false;
    Since since_ = Since::Start;
};

// `n` with a comma between every three digits: "10,000".
std::string WithThousands(uint64_t n);
