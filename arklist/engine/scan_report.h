// What a disk search could not read fully: the damaged archives with their
// defect, the archives and folders it passed by and why, and whether it was
// stopped. The search fills the report of its Program as it goes (search
// order); the window shows it as a table and the command line prints it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/zip_scan.h"

struct ZipReadResult;

// Why the search passed an archive or a folder by.
enum class SkipReason : uint8_t {
    PermissionDenied,  // this user may not read the file or list the folder
    NotRegular,        // a symbolic link, or not a regular file or folder
    OtherFileSystem,   // a mount point: another file system than its parent's
    PathTooLong,       // the path is longer than the system takes
    Error,             // a file error that was answered by giving up
};

// "permission denied", "not a regular file", ...
const char* SkipReasonText(SkipReason reason);

struct ScanReportEntry {
    enum class Kind : uint8_t {
        Damaged,   // an archive read in part: a record the walk could not follow (`defect`)
        Fallback,  // an archive whose local headers could not be walked, read whole
                   // from its central directory instead: damaged, or written with
                   // data descriptors (streamed), which the walk cannot pass
        Skipped,   // an archive or folder passed by: `reason`
        Stopped,   // the search was stopped here (the last entry)
    };
    Kind kind = Kind::Damaged;
    bool folder = false;  // Skipped: a folder rather than an archive
    std::string path;     // the archive's or folder's full path; for Stopped, empty
    ScanDefect defect = ScanDefect::None;
    uint64_t defectPosition = 0;  // 1-based position of the record, 0 when none
    bool fromFirstByte = false;
    SkipReason reason = SkipReason::Error;
    std::string detail;  // Error: the error's text

    // The kind as the report's first column gives it: "damaged",
    // "fallback", "skipped", "stopped".
    const char* KindText() const;
    // What went wrong, for a person: "record cut short at 1234", "central
    // directory used as fallback", "permission denied", ...
    std::string WhatText() const;
};

class ScanReport {
  public:
    // Forgets everything: a new search begins.
    void Clear();
    // An archive the search read: WalkEnd::Unreadable counts as skipped, a
    // bad record as damaged (also after the fallback), the central-directory
    // fallback alone as a Fallback entry, counted as read only.
    void ArchiveRead(const std::string& path, const ZipReadResult& read);
    void Skipped(const std::string& path, bool folder, SkipReason reason, std::string detail = {});
    void Stopped();

    uint64_t archivesRead() const { return archivesRead_; }
    uint64_t damaged() const { return damaged_; }
    uint64_t skipped() const { return skipped_; }
    bool stopped() const { return stopped_; }
    // True when there is anything to show beyond the counts.
    bool empty() const { return entries_.empty(); }
    const std::vector<ScanReportEntry>& entries() const { return entries_; }

    // "10,000 archives read, 3 damaged, 2 skipped" ("1 archive read" for
    // one; ", stopped" added when the search was stopped). archivesRead counts every archive the
    // walk opened, damaged ones included; a Fallback entry is in no count but the archives read.
    std::string SummaryLine() const;
    // One line per entry, its three columns separated by tabs: kind, path,
    // what. The form the window copies and saves and `--report` prints.
    std::string Text() const;

  private:
    std::vector<ScanReportEntry> entries_;
    uint64_t archivesRead_ = 0;
    uint64_t damaged_ = 0;
    uint64_t skipped_ = 0;
    bool stopped_ = false;
};

// `n` with a comma between every three digits: "10,000".
std::string WithThousands(uint64_t n);
