/*
 * Turns the outcomes of a search into report entries, counts and text. Clear() starts the report
 * of a new search. After it, ArchiveRead, Skipped, Hidden and Stopped raise their counter or flag
 * and append entries in the order of the calls, and an archive read normally to its end record
 * leaves only a count. SummaryLine reads the counters and flags alone, while Text walks the
 * entries and lets each one format itself through Line, KindText and WhatText. The two views agree
 * because an entry and its count are recorded in the same call.
 */
#include "arklist/engine/search/scan_report.h"

#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/tsv_text.h"
#include "arklist/engine/zip/zip_reader.h"

// Error leaves the switch for the shared return, so a value outside the enumeration also reads
// "file error" and the result is never null. With no default label, a compiler that checks enum
// switches can point out a new reason without a text.
const char* SkipReasonText(SkipReason reason) {
    switch (reason) {
        case SkipReason::PermissionDenied:
            return "permission denied";
        case SkipReason::NotRegular:
            return "not a regular file";
        case SkipReason::OtherFileSystem:
            return "another file system";
        case SkipReason::PathTooLong:
            return "path too long";
        case SkipReason::NamedLikeArchive:
            return "named like an archive, searched as a folder";
        case SkipReason::Nested:
            return "inner archive";
        case SkipReason::Error:
            break;
    }
    return "file error";
}

const char* ScanReportEntry::KindText() const {
    switch (kind) {
        case Kind::Damaged:
            return "damaged";
        case Kind::Truncated:
            return "truncated";
        case Kind::Empty:
            return "empty";
        case Kind::Fallback:
            return "fallback";
        case Kind::Skipped:
            return "skipped";
        case Kind::Hidden:
            return "hidden";
        case Kind::Full:
            return "full";
        case Kind::Stopped:
            break;
    }
    return "stopped";
}

std::string ScanReportEntry::WhatText() const {
    switch (kind) {
        case Kind::Damaged: {
            std::string text = ScanDefectText(defect);
            // Position 0 means that no place is known, so it is left out; a bad signature at 61
            // reads "bad signature at 61".
            if (defectPosition != 0) text += " at " + std::to_string(defectPosition);
            if (!detail.empty()) text += " (" + detail + ")";
            return text;
        }
        case Kind::Fallback:
            return "no end record names a sound central directory: read from the first byte";
        case Kind::Truncated:
            return "the file ends at " + std::to_string(length) + " before its end record (" +
                   std::to_string(elements) + (elements == 1 ? " member" : " members") + " read)";
        case Kind::Empty:
            return "a file of 0 bytes";
        case Kind::Skipped: {
            std::string text = folder ? "folder: " : "archive: ";
            text += SkipReasonText(reason);
            if (!detail.empty()) text += " (" + detail + ")";
            return text;
        }
        case Kind::Hidden:
            return folder ? "folder: hidden, not searched" : "archive: hidden, not read";
        case Kind::Full:
            return CatalogLimitText() + ": the search ended here";
        case Kind::Stopped:
            break;
    }
    return "the search was stopped";
}

// Assigning a fresh report resets every field, including ones added later. since_ is set
// afterwards because the assignment puts it back to Start, and SummaryLine gives counts only for
// Search.
void ScanReport::Clear() {
    *this = ScanReport();
    since_ = Since::Search;
}

void ScanReport::CatalogOpened() {
    *this = ScanReport();
    since_ = Since::CatalogOpened;
}

// Sorts one read by how its walk ended. The counters are raised here, except for an unreadable
// archive, which Skipped() counts.
void ScanReport::ArchiveRead(const std::string& path, const ZipReadResult& read) {
    // Returns before an entry is built: Skipped() appends its own and raises skipped_, so going on
    // would record the archive twice.
    if (read.end == WalkEnd::Unreadable) {
        Skipped(path, false, SkipReason::PermissionDenied);
        return;
    }
    ScanReportEntry entry;
    entry.path = path;
    switch (read.end) {
        case WalkEnd::BadRecord:
            entry.kind = ScanReportEntry::Kind::Damaged;
            entry.defect = read.defect;
            entry.defectPosition = read.defectPosition;
            entry.detail = read.detail;
            break;
        case WalkEnd::EndOfFile:
            entry.kind =
                read.length == 0 ? ScanReportEntry::Kind::Empty : ScanReportEntry::Kind::Truncated;
            entry.length = read.length;
            entry.elements = read.elements;
            break;
        case WalkEnd::CatalogFull:
            entry.kind = ScanReportEntry::Kind::Full;
            full_ = true;
            break;
        case WalkEnd::EndRecord:
            // The flag matters only together with an end record. A walk that broke off after
            // starting at the first byte stays damaged or truncated.
            if (read.fromFirstByte) {
                entry.kind = ScanReportEntry::Kind::Fallback;
                break;
            }
            [[fallthrough]];
        default:
            // A normal full read is counted without an entry, so the list grows with the findings
            // and not with the archives.
            ++archivesRead_;
            return;
    }
    // Nothing in an empty file could be read: it is passed by rather than
    // damaged.
    if (entry.kind == ScanReportEntry::Kind::Empty) {
        ++skipped_;
    } else {
        ++archivesRead_;
        // Only Damaged and Truncated get here as damage: Fallback is information, and Full ends
        // the search through no defect of the archive.
        if (!entry.information() && entry.kind != ScanReportEntry::Kind::Full) ++damaged_;
    }
    entries_.push_back(std::move(entry));
}

bool ScanReport::empty() const {
    for (const ScanReportEntry& e : entries_) {
        if (!e.information()) return false;
    }
    return true;
}

void ScanReport::Skipped(const std::string& path, bool folder, SkipReason reason,
                         std::string detail) {
    ++skipped_;
    ScanReportEntry entry;
    entry.kind = ScanReportEntry::Kind::Skipped;
    entry.folder = folder;
    entry.path = path;
    entry.reason = reason;
    entry.detail = std::move(detail);
    entries_.push_back(std::move(entry));
}

void ScanReport::Hidden(const std::string& path, bool folder) {
    ++hidden_;
    ScanReportEntry entry;
    entry.kind = ScanReportEntry::Kind::Hidden;
    entry.folder = folder;
    entry.path = path;
    entries_.push_back(std::move(entry));
}

void ScanReport::Stopped() {
    // A repeated call adds nothing, so there is at most one Stopped entry.
    if (stopped_) return;
    stopped_ = true;
    ScanReportEntry entry;
    entry.kind = ScanReportEntry::Kind::Stopped;
    entries_.push_back(std::move(entry));
}

std::string WithThousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 10000 that is index 2, as 5 - 2 = 3. The test on i keeps 100 from starting
        // with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ScanReport::SummaryLine() const {
    if (since_ == Since::Start) return "No search has run yet.";
    if (since_ == Since::CatalogOpened) return "No search has run since the catalog was opened.";
    std::string line = WithThousands(archivesRead_) +
                       (archivesRead_ == 1 ? " archive read, " : " archives read, ") +
                       WithThousands(damaged_) + " damaged, " + WithThousands(skipped_) +
                       " skipped";
    // Depends on reusing_ and not on the count, so a search that could reuse archives but took
    // none says ", 0 reused".
    if (reusing_) line += ", " + WithThousands(reused_) + " reused";
    if (hidden_ > 0) line += ", " + WithThousands(hidden_) + " hidden passed by";
    if (stopped_) line += ", stopped";
    if (full_) line += ", catalog full";
    return line;
}

std::string ScanReportEntry::Line() const {
    std::string line = KindText();
    line += '\t';
    AppendTsvText(line, DisplayPath(path));
    line += '\t';
    // The detail may hold a path or control characters, so this column gets the same treatment as
    // the path.
    AppendTsvText(line, DisplayPath(WhatText()));
    line += '\n';
    return line;
}

std::string ScanReport::Text(bool withInformation) const {
    std::string text;
    for (const ScanReportEntry& e : entries_) {
        if (!e.information() || withInformation) text += e.Line();
    }
    return text;
}
