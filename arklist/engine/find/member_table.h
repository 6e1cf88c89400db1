// Every member of one catalog file with every field its copied central
// record holds, as the Find window, its duplicate contents and the command
// line's find show them: the member index (member_index.h) for the names,
// archive paths, sizes, dates and the filter, and beside it, in the index's
// numbering, the fields the filter does not test.
//
// Texts are held as shown (UTF-8, decoded in the code page that was chosen
// when the table was made); the catalog file keeps the stored bytes. Beyond
// the index's 33 bytes, a member costs 24: its compressed size, CRC-32,
// method, general purpose flags and catalog position; a comment costs its
// text and 13 bytes more, and only a member with one has it; an AES member
// costs 10 bytes more for its AES field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/find/member_index.h"
#include "arklist/engine/zip/zip_format.h"

// The fields of one member as its central record gives them.
struct MemberFields {
    uint64_t size = 0;  // uncompressed, the ZIP64 value where there is one
    uint64_t compressedSize = 0;
    uint32_t crc32 = 0;
    uint16_t method = 0;
    uint16_t flags = 0;  // the general purpose bit flag
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
    // 1-based position of the member's central record in the catalog file:
    // the centralPos of its element.
    uint64_t catalogPos = 0;
    // The AES extra field; the table keeps it for members of method 99.
    std::optional<AesField> aes = std::nullopt;
    // False where the record says its CRC-32 is none (the container field of
    // a member of another format than ZIP).
    bool crcRecorded = true;
};

class MemberTable {
  public:
    size_t Size() const { return index_.Size(); }
    const MemberIndex& Index() const { return index_; }

    std::string_view Name(uint32_t m) const { return index_.Name(m); }
    uint32_t ArchiveOf(uint32_t m) const { return index_.ArchiveOf(m); }
    std::string_view ArchivePath(uint32_t archive) const { return index_.ArchivePath(archive); }
    uint64_t SizeOf(uint32_t m) const { return index_.SizeOf(m); }
    uint32_t StampOf(uint32_t m) const { return index_.StampOf(m); }
    uint16_t DosDateOf(uint32_t m) const { return static_cast<uint16_t>(StampOf(m) >> 16); }
    uint16_t DosTimeOf(uint32_t m) const { return static_cast<uint16_t>(StampOf(m)); }
    bool Encrypted(uint32_t m) const { return index_.Encrypted(m); }
    uint64_t CompressedSizeOf(uint32_t m) const { return compressedSizes_[m]; }
    uint32_t CrcOf(uint32_t m) const { return crcs_[m]; }
    // Whether CrcOf is the CRC-32 of the member's data (CrcKnown).
    bool CrcKnownOf(uint32_t m) const;
    // The AES field of a member of method 99 that has one.
    std::optional<AesField> AesFieldOf(uint32_t m) const;
    uint16_t MethodOf(uint32_t m) const { return methods_[m]; }
    // The method's name as the pane shows it (MethodName), with the AES
    // strength and inner method of an AES member.
    std::string MethodNameOf(uint32_t m) const;
    uint16_t FlagsOf(uint32_t m) const { return flags_[m]; }
    uint64_t CatalogPosOf(uint32_t m) const { return catalogPos_[m]; }
    // The member's comment as shown; empty when it has none.
    std::string_view CommentOf(uint32_t m) const;
    // A folder entry: its name ends in "/" (or "\", as some writers store it).
    bool IsFolder(uint32_t m) const;

    // The bytes the catalog stores: the member's name (only when the table
    // was made keeping them, else empty) and the archive's path.
    bool HasStoredNames() const { return storedNames_.Count() == Size() && Size() > 0; }
    std::string_view StoredName(uint32_t m) const;
    std::string_view StoredArchivePath(uint32_t archive) const {
        return storedArchivePaths_.Text(archive);
    }

    // Bytes held in all, and the part the shown names take in the index.
    size_t MemoryBytes() const;
    size_t NameBytes() const { return index_.NameBytes(); }

  private:
    friend class MemberTableBuilder;
    MemberIndex index_;
    std::vector<uint64_t> compressedSizes_;
    std::vector<uint32_t> crcs_;
    std::vector<uint16_t> methods_;
    std::vector<uint16_t> flags_;
    std::vector<uint64_t> catalogPos_;
    // The AES members, in increasing order, and their AES fields: few
    // catalogs have any.
    std::vector<uint32_t> aesMembers_;
    std::vector<AesField> aesFields_;
    // The members whose record says its CRC-32 is none, in increasing order.
    std::vector<uint32_t> crcNotRecorded_;
    // The members with a comment, in increasing order, and their comments.
    std::vector<uint32_t> commented_;
    TextColumn comments_;
    TextColumn storedNames_;
    TextColumn storedArchivePaths_;
};

// Builds a table member by member. An archive is added before its members;
// a member names an archive already added.
class MemberTableBuilder {
  public:
    // With `keepStoredNames` the table keeps each member's stored name
    // beside the shown one (for a writer of the stored bytes).
    explicit MemberTableBuilder(bool keepStoredNames = false) : keepStoredNames_(keepStoredNames) {}

    // Room for `members` members with `nameBytes` bytes of names in all;
    // optional.
    void Reserve(size_t members, size_t nameBytes);

    // `shownPath` as a person reads it, `storedPath` the catalog's bytes.
    uint32_t AddArchive(std::string_view shownPath, std::string_view storedPath);
    // `storedName` is kept when the builder keeps stored names.
    void AddMember(uint32_t archive, std::string_view shownName, const MemberFields& fields,
                   std::string_view shownComment, std::string_view storedName = {});

    // The table, its names folded by `threads` threads; the builder is empty
    // afterwards.
    MemberTable Build(unsigned threads = 1);

  private:
    bool keepStoredNames_;
    MemberIndexBuilder index_;
    MemberTable table_;
};
