// The record walker that turns one ZIP archive or one catalog file into
// catalog elements, and the text form of a compression method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_scan.h"

class CatalogWriter;
class ReadAhead;
struct Program;

// How the walk of one file ended.
enum class WalkEnd {
    EndOfFile,    // the file ran out at a record boundary (an empty file included)
    EndRecord,    // the end record (or a ZIP64 end record during a search) was met
    Cancelled,    // the stop (CancelOf) was seen at a record boundary
    BadRecord,    // an unknown signature or a record past the end; both messages shown
                  // (none for an archive of a quiet search: SearchOutput::quiet)
    GaveUp,       // a file error answered with ACTION_GIVE_UP; the file was closed
    Unreadable,   // ReadSearchedArchive only: this user may not read the file
    CatalogFull,  // the next record would lie past LAST_ELEMENT_POSITION of the catalog file;
                  // its message shown, and during a search the stop (CancelOf) requested
};

// What the walked file is, and so how it is read.
enum class ReadAs {
    Archive,  // a ZIP archive met by a search, copied into the temporary catalog
    Catalog,  // a catalog file (or a ZIP archive opened as one), read in place
};

struct ZipReadResult {
    WalkEnd end = WalkEnd::EndOfFile;
    uint32_t elements = 0;       // elements inserted into p.catalog.zrMBA by this call
    bool fromFirstByte = false;  // no sound end record: walked from the first byte
    // The file's length as the walk found it (less when the file was cut
    // while it was read); 0 when the walk did not start.
    uint64_t length = 0;
    // WalkEnd::BadRecord: why, and the 1-based position of that record.
    ScanDefect defect = ScanDefect::None;
    uint64_t defectPosition = 0;
    // What the format's reader said, or what the file is where it is not
    // what its name says; empty when there is nothing to add.
    std::string detail;
};

// Told how the disk search read each archive it met, in the search's order:
// its directory, its name, and the walk's result (WalkEnd::Unreadable for one
// passed as unreadable; the defect of a damaged one; whether the central
// directory served as a fallback).
using ArchiveReadHook =
    std::function<void(const std::string& dir, const std::string& name, const ZipReadResult&)>;

// Where a disk search puts what it reads: the temporary catalog that every
// archive met is copied into, and the archives other threads read ahead
// (nullptr: each is read where it is met); and how it reads them. Passed down
// the walk, so that nothing of a search outlives it.
class ReusableArchives;

struct SearchOutput {
    CatalogWriter& catalog;
    ReadAhead* readAhead = nullptr;
    // Hidden files and folders are searched too.
    bool hidden = false;
    // A damaged archive goes only into the scan report, without its messages.
    bool quiet = false;
    // When set, hears how each archive was read.
    const ArchiveReadHook* onArchiveRead = nullptr;
    // When set, the archives that did not change since an earlier catalog
    // are taken from that catalog (reused_archives.h).
    ReusableArchives* reuse = nullptr;
    // The stat of every archive read whole goes to p.catalog.Volumes.
    bool archiveStats = true;
};

// A random-access view of the bytes being walked. The walker reads through
// a buffer on top of it, so a source sees a few large reads per archive.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual uint64_t Length() = 0;
    // Copies up to n bytes from 0-based `offset` into `dest`; returns the
    // number copied, fewer only at the end. May raise a run-time error. The
    // walker takes a short read as the end of the data, also when it comes
    // before Length() because the file was cut while it was read.
    virtual size_t ReadAt(uint64_t offset, void* dest, size_t n) = 0;
};

// Reads the file `dir` + `name` from its first byte (dir ends in "/" or is
// empty). Every central directory record becomes an element inserted into
// p.catalog.zrMBA (zipName = the current archive name, FileNameOf the stored
// name as elementName, fileLength the uncompressed size, taken from the ZIP64
// extra field when the header marks it so, as its LengthKey), and
// p.services.frontend's record count shows the store's count.
//
// ReadAs::Archive: the file is an archive met by a search. An archive record
// naming dir and name is appended to `copyTo` (which must be given) first, then a byte-exact copy
// of every central record, and the elements' positions are those in the catalog file. The members
// are the central records of the directory that the end record found from the end of the file names
// (the last candidate whose directory checks), in their order; local headers and member data are
// not walked. Only an archive whose end is missing or damaged is walked from its first byte,
// through its local headers (fromFirstByte).
//
// ReadAs::Catalog: the file is a catalog file. Its start-directory and
// archive records set the current directory and archive name (the start
// directory also p.settings.StartDir, lblStartingDir and the STARTDIR
// setting) and positions are those in the file read. No fallback applies.
//
// An unknown signature or a record that reaches past the end of the file ends
// the walk with the two "Invalid Record format for: " messages; no element is
// made of such a record. A file that shrinks while it is walked ends where a
// read first comes back short, as a file of that length would. Lengths are
// the format's unsigned values and every step moves forward, so the walk
// always ends. Names are taken by their length fields as bytes (zero bytes
// included). File errors go to FileErrorAction: retry, give up the file
// (WalkEnd::GaveUp), or release the store and end or raise. The file is
// closed before the call returns.
ZipReadResult ReadZipDirectory(Program& p, const std::string& dir, const std::string& name,
                               ReadAs as, CatalogWriter* copyTo = nullptr);

// ReadZipDirectory of an archive met by the disk search (ReadAs::Archive).
// An archive this user may not read is routine on this platform, and the
// question's only answers (Retry, Cancel) would loop or end the program: such
// a file gives WalkEnd::Unreadable at once, with no question and no archive
// record. With out.readAhead, an archive read ahead is committed from its
// scan (CommitArchiveScan); any other is read here. Either is copied into
// out.catalog. A
// stop while the archive is still being read ahead ends the wait for it at
// once, as a stop at its first record would.
ZipReadResult ReadSearchedArchive(Program& p, const std::string& dir, const std::string& name,
                                  const SearchOutput& out);

// Opens the file `path` for binary reading under the program's error path
// and hands it to `read`: WalkEnd::GaveUp when the open was given up, and,
// with `passUnreadable`, WalkEnd::Unreadable at once, without a question,
// for a file this user may not read (as ReadSearchedArchive passes one).
ZipReadResult OpenAndRead(Program& p, const std::string& path, bool passUnreadable,
                          const std::function<ZipReadResult(ByteSource&)>& read);

// The same walk over bytes of any source; `dir` and `name` are the texts of
// the archive record and of the messages.
ZipReadResult ReadZipDirectoryFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name, ReadAs as,
                                   CatalogWriter* copyTo = nullptr);

// What the walk of an archive met by a search does, from a scan of it made
// earlier (ScanArchive, maybe on another thread): the archive record, then,
// at each record boundary the scan passed, a yield and the stop test, and
// the elements, copies, labels and messages of the streaming walk, in its
// order. For a scan of the same bytes the catalog file, the store, the
// labels and the messages come out exactly as ReadZipDirectoryFrom gives
// them; the records are copied into `copyTo`. `quiet` as SearchOutput::quiet.
ZipReadResult CommitArchiveScan(Program& p, const ArchiveScan& scan, const std::string& dir,
                                const std::string& name, CatalogWriter& copyTo, bool quiet = false);

// "the catalog reached its limit of 2,147,483,647 bytes (2 GiB)", the largest
// position an element holds; "The ..." as a sentence's start.
std::string CatalogLimitText(bool sentence = false);

// The two "Invalid Record format for: " messages of the record at 0-based
// `offset` of the file `path` whose signature bytes were `sig` (sigLength of
// them): the path, then the four bytes and the 1-based position.
void ReportInvalidRecord(Program& p, const std::string& path, const char* sig, size_t sigLength,
                         uint64_t offset);

// Whether the catalog file `path` begins as one: it is not empty and its
// first record is one that ReadAs::Catalog reads. Where it is not, the messages that a
// read of it would show come now and the answer is false, so that a caller
// can keep the catalog it holds. File errors go to FileErrorAction; giving
// up the file answers false.
bool BeginsAsCatalog(Program& p, const std::string& path);

// "Stored", "Shrunk", ..., "Deflated", or "Unknown type: " and the number,
// the header's unsigned 16-bit field (0 to 65535). An AES member (method
// 99 with the AES extra field `aes`) shows the key length and the method
// under the encryption: "AES-256, Deflated" ("AES, ..." for a strength the
// format does not define).
std::string MethodName(uint16_t method, const std::optional<AesField>& aes = std::nullopt);
