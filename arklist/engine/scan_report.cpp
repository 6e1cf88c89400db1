/*
 * Gathers the outcome of a disk search and turns it into text. The search reports its archives,
 * whatever it passed by and a stop; those calls raise counters and append entries, in call order,
 * to one list. A read without trouble raises a counter only, so the list holds just what needs
 * telling. SummaryLine words the counters and the stop flag, while Text walks the list and asks
 * each entry for its wording. Without Clear in between, a second search adds to the results of the
 * first.
 */
#include "arklist/engine/scan_report.h"

#include "arklist/engine/zip_reader.h"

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
        // Error shares the return below the switch, which also answers for a value outside the
        // enumeration.
        case SkipReason::Error:
            break;
    }
    return "file error";
}

const char* ScanReportEntry::KindText() const {
    switch (kind) {
        case Kind::Damaged:
            return "damaged";
        case Kind::Fallback:
            return "fallback";
        case Kind::Skipped:
            return "skipped";
        case Kind::Stopped:
            break;
    }
    return "stopped";
}

std::string ScanReportEntry::WhatText() const {
    switch (kind) {
        case Kind::Damaged:
        case Kind::Fallback: {
            std::string text;
            // A defect takes precedence over this wording, so at most one of the two texts is
            // used. A Fallback entry made by ArchiveRead has no defect and gets this one.
            if (defect == ScanDefect::None && fromFirstByte)
                text = "no end record names a sound central directory: read from the first byte";
            if (defect != ScanDefect::None) {
                text += ScanDefectText(defect);
                if (defectPosition != 0) text += " at " + std::to_string(defectPosition);
            }
            return text;
        }
        case Kind::Skipped: {
            std::string text = folder ? "folder: " : "archive: ";
            text += SkipReasonText(reason);
            if (!detail.empty()) text += " (" + detail + ")";
            return text;
        }
        case Kind::Stopped:
            break;
    }
    return "the search was stopped";
}

void ScanReport::Clear() { *this = ScanReport(); }

void ScanReport::ArchiveRead(const std::string& path, const ZipReadResult& read) {
    // Returns before the counter is raised, so an unreadable archive counts as skipped and not as
    // read.
    if (read.end == WalkEnd::Unreadable) {
        Skipped(path, false, SkipReason::PermissionDenied);
        return;
    }
    ++archivesRead_;
    if (read.end != WalkEnd::BadRecord && !read.fromFirstByte) return;
    ScanReportEntry entry;
    entry.kind = ScanReportEntry::Kind::Fallback;
    // A bad record outranks the fallback: an archive with both is listed once, as Damaged.
    if (read.end == WalkEnd::BadRecord) {
        entry.kind = ScanReportEntry::Kind::Damaged;
        ++damaged_;
    }
    entry.path = path;
    entry.fromFirstByte = read.fromFirstByte;
    if (read.end == WalkEnd::BadRecord) {
        entry.defect = read.defect;
        entry.defectPosition = read.defectPosition;
    }
    entries_.push_back(std::move(entry));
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

void ScanReport::Stopped() {
    // Repeated calls add nothing, so the list gets one Stopped entry until Clear.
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
        // A comma goes in where the digits left are a multiple of three: 10000 has 3 left at i = 2
        // and becomes 10,000. The i > 0 test keeps 100 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string ScanReport::SummaryLine() const {
    std::string line = WithThousands(archivesRead_) +
                       (archivesRead_ == 1 ? " archive read, " : " archives read, ") +
                       WithThousands(damaged_) + " damaged, " + WithThousands(skipped_) +
                       " skipped";
    if (stopped_) line += ", stopped";
    return line;
}

std::string ScanReport::Text() const {
    std::string text;
    for (const ScanReportEntry& e : entries_) {
        text += e.KindText();
        text += '\t';
        text += e.path;
        text += '\t';
        text += e.WhatText();
        text += '\n';
    }
    return text;
}
