#include "arklist/engine/zip/zip_reader.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/event_poll.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/read_ahead.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_scan.h"

void ReportInvalidRecord(Program& p, const std::string& path, const char* sig, size_t sigLength,
                         uint64_t offset) {
    // As a path is shown anywhere: the box keeps line feeds between lines,
    // and one in a file name would break the name in two.
    p.services.boxes->MsgBox("Invalid Record format for: " + DisplayPath(path),
                             platform::mb::ICONEXCLAMATION, p.values.AppTitle);
    std::string numbers;
    for (size_t i = 0; i < SIG_LENGTH; ++i) {
        const unsigned byte = i < sigLength ? static_cast<uint8_t>(sig[i]) : 0;
        numbers += " " + std::to_string(byte);
    }
    numbers += " " + std::to_string(offset + 1);
    p.services.boxes->MsgBox(numbers, platform::mb::OK, "");
}

std::string CatalogLimitText(bool sentence) {
    static_assert(LAST_ELEMENT_POSITION == 2147483647);
    return std::string(sentence ? "The" : "the") +
           " catalog reached its limit of 2,147,483,647 bytes (2 GiB)";
}

namespace {

// The commit of a walk: what the records of one file do to the catalog, on
// the program's thread and in the order of the walk. The streaming walk and
// the commit of a scan made ahead both go through it, so both have the same
// effects.
class Commit {
  public:
    // `copyTo`: the catalog a search copies the archive into; nullptr for
    // the read of a catalog file. `quiet`: a search's damaged archive shows
    // no message.
    Commit(Program& p, const platform::ErrorPath& errors, const std::string& dir,
           const std::string& name, CatalogWriter* copyTo, bool quiet = false)
        : p_(p),
          errors_(errors),
          fileDir_(dir),
          fileName_(name),
          copyTo_(copyTo),
          search_(copyTo != nullptr),
          quiet_(quiet) {}
    // A catalog's bar goes with its read, on every way out of it, as the
    // sort's goes with the sort: the next phase starts a bar of its own.
    ~Commit() {
        if (percent_ >= 0) p_.services.frontend->SetProgressBar(-1);
    }
    Commit(const Commit&) = delete;
    Commit& operator=(const Commit&) = delete;

    // One record boundary: yields when due; false when a stop was asked for
    // or the catalog is full.
    bool Boundary() {
        if (result.end == WalkEnd::CatalogFull) return false;
        PollEvents(p_);
        if (!CancelOf(p_).Requested()) return true;
        result.end = WalkEnd::Cancelled;
        return false;
    }

    void ArchiveRecord() {
        currentName_ = fileName_;
        std::string record;
        AppendPathRecord(record, SIG_ARCHIVE, fileDir_, fileName_);
        if (!Fits(copyTo_->NextPosition())) return;
        archivePos_ = static_cast<int32_t>(copyTo_->NextPosition());
        platform::RunUnderErrorPath(errors_, [&] { copyTo_->Append(record); });
    }

    // A central record at 0-based `offset`: `record` its bytes, to copy
    // during a search.
    void Member(const char (&elementName)[12], uint16_t fileDate, uint64_t uncompressed,
                uint64_t offset, std::string_view record) {
        if (!Fits(search_ ? copyTo_->NextPosition() : offset + 1)) return;
        ElementRecord e{};
        std::memcpy(e.elementName, elementName, sizeof e.elementName);
        FillElementText(e.zipName, currentName_);
        e.fileDate = fileDate;
        e.fileLength = LengthKey(uncompressed);
        e.centralPos = static_cast<int32_t>(offset + 1);
        e.archivePos = archivePos_;
        if (search_) {
            e.centralPos = static_cast<int32_t>(copyTo_->NextPosition());
            platform::RunUnderErrorPath(errors_, [&] { copyTo_->Append(record); });
        }
        CatalogInsert(p_, e);
        ++result.elements;
        p_.services.frontend->SetRecordCountText(std::to_string(p_.catalog.zrMBA.count));
    }

    void PathRecord(ScanStep::Kind kind, std::string_view dir, std::string_view file,
                    uint64_t offset) {
        if (!Fits(offset + 1)) return;
        const std::string currentDir(dir);
        currentName_ = std::string(file);
        if (kind == ScanStep::Kind::Archive) {
            p_.services.frontend->SetProgressText("File: " + currentDir + currentName_);
        } else {
            p_.settings.StartDir = currentDir;
            p_.services.frontend->SetStartingDirText(currentDir);
            p_.services.frontend->WriteSetting("STARTDIR", currentDir);
        }
        archivePos_ = static_cast<int32_t>(offset + 1);
    }

    void End() { result.end = WalkEnd::EndRecord; }

    // A catalog's record at 0-based `offset` of `length` bytes: the bar says
    // how much of the file is read, at each new percentage only.
    void CatalogRead(uint64_t offset, uint64_t length) {
        const int percent = length == 0 ? 100 : static_cast<int>(offset * 100 / length);
        if (percent == percent_) return;
        percent_ = percent;
        p_.services.frontend->SetProgressBar(percent);
    }

    // The two "Invalid Record format for: " messages of a record at 0-based
    // `offset` whose signature bytes were `sig` (sigLength of them). A quiet
    // search shows neither: the archive goes only into the scan report.
    void Bad(ScanDefect defect, const char* sig, size_t sigLength, uint64_t offset) {
        result.end = WalkEnd::BadRecord;
        result.defect = defect;
        result.defectPosition = offset + 1;
        if (search_ && quiet_) return;
        ReportInvalidRecord(p_, fileDir_ + fileName_, sig, sigLength, offset);
    }

    ZipReadResult result;

  private:
    // Whether an element can point at a record at 1-based `position`. The
    // first that cannot ends the walk (and a search) with its message: the
    // catalog keeps what came before it.
    bool Fits(uint64_t position) {
        if (position <= LAST_ELEMENT_POSITION) return true;
        if (result.end == WalkEnd::CatalogFull) return false;
        result.end = WalkEnd::CatalogFull;
        p_.services.boxes->MsgBox(
            CatalogLimitText(true) + ": it ends before the rest of " + fileDir_ + fileName_ + ".",
            platform::mb::ICONEXCLAMATION, p_.values.AppTitle);
        if (search_) CancelOf(p_).Request();
        return false;
    }

    Program& p_;
    const platform::ErrorPath& errors_;
    const std::string& fileDir_;
    const std::string& fileName_;
    CatalogWriter* const copyTo_;
    const bool search_;
    const bool quiet_;
    std::string currentName_;
    int32_t archivePos_ = 0;
    int percent_ = -1;
};

// The walk of one file, record by record: each boundary is committed as
// soon as it is read, so a stop request is seen before the next read.
ZipReadResult Walk(Program& p, ByteSource& source, const std::string& dir, const std::string& name,
                   ReadAs as, CatalogWriter* copyTo, bool quiet = false) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    const bool search = as == ReadAs::Archive;
    assert(search == (copyTo != nullptr));
    Commit commit(p, errors, dir, name, search ? copyTo : nullptr, quiet);
    std::optional<ZipScanner> walk;
    try {
        ZipScanner& scanner =
            walk.emplace(source, search ? ScanAs::Archive : ScanAs::Catalog, &errors);
        commit.result.end = WalkEnd::EndOfFile;
        if (search) commit.ArchiveRecord();
        ScanStep step;
        while (scanner.More()) {
            if (!commit.Boundary()) break;
            scanner.Next(step);
            if (!search) commit.CatalogRead(step.offset, scanner.Length());
            switch (step.kind) {
                case ScanStep::Kind::Skipped:
                    break;
                case ScanStep::Kind::Member: {
                    char elementName[12];
                    FillElementText(elementName, MemberFileNameOf(step.name, p.settings.CodePage));
                    // The view may not outlive a refill, and Append does none.
                    commit.Member(elementName, step.header.modDate, step.sizes.uncompressed,
                                  step.offset, step.record);
                    break;
                }
                case ScanStep::Kind::StartDir:
                case ScanStep::Kind::Archive:
                    commit.PathRecord(step.kind, step.dir, step.file, step.offset);
                    break;
                case ScanStep::Kind::End:
                    commit.End();
                    break;
                case ScanStep::Kind::Bad:
                    commit.Bad(step.defect, step.sig, step.sigLength, step.offset);
                    break;
            }
        }
        // Every catalog written holds its start-directory and end records: a
        // file of no bytes is none, and is said as a signature cut short at
        // its first byte rather than opened as an empty catalog.
        if (!search && scanner.Length() == 0) commit.Bad(ScanDefect::SignatureCutShort, "", 0, 0);
    } catch (const platform::GaveUp&) {
        commit.result.end = WalkEnd::GaveUp;
    }
    commit.result.fromFirstByte = walk && walk->FromFirstByte();
    if (walk) commit.result.length = walk->Length();
    return commit.result;
}

// What the walk of an archive met by a search does when it sees a stop at
// its first record.
ZipReadResult StoppedAtFirstRecord(Program& p, const std::string& dir, const std::string& name,
                                   CatalogWriter& copyTo) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    Commit commit(p, errors, dir, name, &copyTo);
    try {
        commit.ArchiveRecord();
        commit.Boundary();
    } catch (const platform::GaveUp&) {
        commit.result.end = WalkEnd::GaveUp;
    }
    return commit.result;
}

}  // namespace

ZipReadResult CommitArchiveScan(Program& p, const ArchiveScan& scan, const std::string& dir,
                                const std::string& name, CatalogWriter& copyTo, bool quiet) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    Commit commit(p, errors, dir, name, &copyTo, quiet);
    commit.result.length = scan.length;
    try {
        commit.result.end = WalkEnd::EndOfFile;
        commit.ArchiveRecord();
        uint32_t boundary = 0;
        auto passed = [&](uint32_t boundaries) {
            for (uint32_t i = 0; i < boundaries; ++i) {
                if (!commit.Boundary()) return false;
                // The walk is known to go from the first byte from this step on.
                if (++boundary == scan.fallbackBoundary) commit.result.fromFirstByte = true;
            }
            return true;
        };
        for (const ArchiveScan::Member& m : scan.members) {
            if (!passed(m.skippedBefore + 1)) return commit.result;
            const std::string_view record =
                std::string_view(scan.records).substr(m.recordOffset, m.recordLength);
            // Named here, in the code page in force, not by the reading
            // thread that made the scan.
            ByteCursor c(record);
            c.skip(SIG_LENGTH);
            const CentralHeader h = ReadCentralHeader(c);
            char elementName[12];
            FillElementText(elementName,
                            MemberFileNameOf(c.bytes(h.nameLength), p.settings.CodePage));
            commit.Member(elementName, m.fileDate, m.uncompressedSize, m.offset, record);
        }
        if (!passed(scan.skippedAfter) || !scan.ended || !passed(1)) return commit.result;
        if (scan.endKind == ScanStep::Kind::End) {
            commit.End();
        } else {
            commit.Bad(scan.defect, scan.sig, scan.sigLength, scan.endOffset);
        }
    } catch (const platform::GaveUp&) {
        commit.result.end = WalkEnd::GaveUp;
    }
    return commit.result;
}

ZipReadResult ReadZipDirectoryFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name, ReadAs as, CatalogWriter* copyTo) {
    return Walk(p, source, dir, name, as, copyTo);
}

ZipReadResult OpenAndRead(Program& p, const std::string& path, bool passUnreadable,
                          const std::function<ZipReadResult(ByteSource&)>& read) {
    bool unreadable = false;
    const platform::ErrorPath errors =
        passUnreadable
            ? PassingError(ProgramErrorPath(p), platform::err::PERMISSION_DENIED, unreadable)
            : ProgramErrorPath(p);
    std::unique_ptr<FileSource> file;
    try {
        file =
            platform::RunUnderErrorPath(errors, [&] { return std::make_unique<FileSource>(path); });
    } catch (const platform::GaveUp&) {
        ZipReadResult r;
        r.end = unreadable ? WalkEnd::Unreadable : WalkEnd::GaveUp;
        return r;
    }
    return read(*file);
}

namespace {

ZipReadResult OpenAndWalk(Program& p, const std::string& dir, const std::string& name, ReadAs as,
                          CatalogWriter* copyTo, bool passUnreadable, bool quiet = false) {
    return OpenAndRead(p, dir + name, passUnreadable, [&](ByteSource& file) {
        return Walk(p, file, dir, name, as, copyTo, quiet);
    });
}

}  // namespace

ZipReadResult ReadZipDirectory(Program& p, const std::string& dir, const std::string& name,
                               ReadAs as, CatalogWriter* copyTo) {
    return OpenAndWalk(p, dir, name, as, copyTo, false);
}

ZipReadResult ReadSearchedArchive(Program& p, const std::string& dir, const std::string& name,
                                  const SearchOutput& out) {
    ReadAhead* const readAhead = out.readAhead;
    if (readAhead == nullptr)
        return OpenAndWalk(p, dir, name, ReadAs::Archive, &out.catalog, true, out.quiet);
    const std::shared_ptr<const ArchiveScan> scan = readAhead->Take(dir, name, [&] {
        PollEventsWhileWaiting(p);
        return !CancelOf(p).Requested();
    });
    if (scan) return CommitArchiveScan(p, *scan, dir, name, out.catalog, out.quiet);
    if (CancelOf(p).Requested()) {
        // The stop came while another thread still read the archive: the
        // search ends here, and that thread's read is dropped whenever it
        // ends.
        return StoppedAtFirstRecord(p, dir, name, out.catalog);
    }
    const auto start = std::chrono::steady_clock::now();
    const ZipReadResult read =
        OpenAndWalk(p, dir, name, ReadAs::Archive, &out.catalog, true, out.quiet);
    readAhead->ReadByTheWalk(dir, name, std::chrono::steady_clock::now() - start);
    return read;
}

bool BeginsAsCatalog(Program& p, const std::string& path) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    try {
        const std::unique_ptr<FileSource> file =
            platform::RunUnderErrorPath(errors, [&] { return std::make_unique<FileSource>(path); });
        ZipScanner scanner(*file, ScanAs::Catalog, &errors);
        if (scanner.Length() == 0) {
            ReportInvalidRecord(p, path, "", 0, 0);
            return false;
        }
        if (!scanner.More()) return true;
        ScanStep step;
        scanner.Next(step);
        if (step.kind != ScanStep::Kind::Bad || step.offset != 0) return true;
        ReportInvalidRecord(p, path, step.sig, step.sigLength, step.offset);
        return false;
    } catch (const platform::GaveUp&) {
        return false;
    }
}
