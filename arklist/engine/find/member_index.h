// The member index behind the Find window: every member of a catalog with
// the fields its filter tests, held in a few flat arrays so that a filter is
// a scan of contiguous memory.
//
// Members are numbered from 0 in the order they were added; archives the
// same, in the order of AddArchive. Names and paths are UTF-8 as shown (the
// caller decodes them); each is kept twice, in the form it is matched in
// (Normalization Form C, platform::NfcOf, so that a name stored decomposed
// and one stored precomposed match alike) and that form case-folded
// (case_fold.h), each form in one buffer where the texts follow each other,
// each followed by a line feed. The positions in the buffer, not the line
// feeds, say where a text ends: a text may hold a line feed of its own. A
// text that is not in NFC as shown (a name from the archiver of macOS) is
// kept a third time, as shown, beside the others.
//
// Apart from the texts, a member costs 33 bytes: two 8-byte text positions,
// its size, its date, its archive number and its flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/text/dos_stamp.h"

// Texts one after the other in one buffer, each followed by a line feed.
class TextColumn {
  public:
    size_t Count() const { return starts_.size() - 1; }
    std::string_view Text(size_t i) const {
        return {bytes_.data() + starts_[i], starts_[i + 1] - starts_[i] - 1};
    }
    // The whole buffer and the position of each text in it, Count() + 1 of
    // them: text i fills [Start(i), Start(i + 1) - 1), the line feed the
    // last byte.
    std::string_view Bytes() const { return bytes_; }
    uint64_t Start(size_t i) const { return starts_[i]; }
    // The text that holds byte `pos` of the buffer (its line feed included),
    // looked for from text `hint` on: quick when it is near.
    size_t TextAt(uint64_t pos, size_t hint = 0) const;

    // Whether a text holds a line feed of its own (names as shown never do).
    bool HoldsLineFeeds() const { return holdsLineFeeds_; }

    void Reserve(size_t texts, size_t bytes);
    void Add(std::string_view text);
    void AddFolded(std::string_view text);
    // The folded form of every text of `column`, the work shared among
    // `threads` threads.
    static TextColumn FoldedOf(const TextColumn& column, unsigned threads);
    size_t MemoryBytes() const;
    size_t TextBytes() const { return bytes_.capacity(); }

  private:
    std::string bytes_;
    std::vector<uint64_t> starts_{0};
    bool holdsLineFeeds_ = false;
};

// Texts as shown, held in the form they are matched in: NFC. Most texts are
// NFC as shown and are held once; the others are held in both forms.
class MatchedTexts {
  public:
    size_t Count() const { return matched_.Count(); }
    std::string_view Shown(size_t i) const;
    std::string_view Matched(size_t i) const { return matched_.Text(i); }
    const TextColumn& MatchedColumn() const { return matched_; }

    void Reserve(size_t texts, size_t bytes) { matched_.Reserve(texts, bytes); }
    // Adds `shown`, and returns its matched form.
    std::string_view Add(std::string_view shown);
    size_t MemoryBytes() const;
    size_t TextBytes() const { return matched_.TextBytes() + shown_.TextBytes(); }

  private:
    TextColumn matched_;
    // The texts whose shown form is not their NFC form, in increasing
    // order, and their shown forms.
    std::vector<uint32_t> unlike_;
    TextColumn shown_;
};

class MemberIndex {
  public:
    size_t Size() const { return sizes_.size(); }
    size_t ArchiveCount() const { return archivePaths_.Count(); }

    // The name as shown, and the form the filter matches: its NFC form.
    std::string_view Name(uint32_t member) const { return names_.Shown(member); }
    std::string_view MatchName(uint32_t member) const { return names_.Matched(member); }
    std::string_view FoldedName(uint32_t member) const { return foldedNames_.Text(member); }
    uint32_t ArchiveOf(uint32_t member) const { return archives_[member]; }
    uint64_t SizeOf(uint32_t member) const { return sizes_[member]; }
    // DosStamp of the member's date and time.
    uint32_t StampOf(uint32_t member) const { return stamps_[member]; }
    bool Encrypted(uint32_t member) const { return (flags_[member] & ENCRYPTED) != 0; }

    std::string_view ArchivePath(uint32_t archive) const { return archivePaths_.Shown(archive); }
    std::string_view MatchArchivePath(uint32_t archive) const {
        return archivePaths_.Matched(archive);
    }
    std::string_view FoldedArchivePath(uint32_t archive) const {
        return foldedArchivePaths_.Text(archive);
    }

    // The names in their matched form, as MatchName gives each.
    const TextColumn& Names() const { return names_.MatchedColumn(); }
    const TextColumn& FoldedNames() const { return foldedNames_; }

    // Bytes held in all, and the part of them that the member names take in
    // both forms; the archive paths count with the rest.
    size_t MemoryBytes() const;
    size_t NameBytes() const;

  private:
    friend class MemberIndexBuilder;
    static constexpr uint8_t ENCRYPTED = 0x01;

    MatchedTexts names_;
    TextColumn foldedNames_;
    MatchedTexts archivePaths_;
    TextColumn foldedArchivePaths_;
    std::vector<uint64_t> sizes_;
    std::vector<uint32_t> stamps_;
    std::vector<uint32_t> archives_;
    std::vector<uint8_t> flags_;
};

// Builds an index member by member. An archive is added before its members;
// a member names an archive already added. The names are folded when the
// index is built.
class MemberIndexBuilder {
  public:
    // Room for `members` members with `nameBytes` bytes of names in all, so
    // that adding them moves no buffer; optional.
    void Reserve(size_t members, size_t nameBytes);

    uint32_t AddArchive(std::string_view path);
    void AddMember(uint32_t archive, std::string_view name, uint64_t size, uint32_t stamp,
                   bool encrypted);

    // The index, its names folded by `threads` threads; the builder is empty
    // afterwards.
    MemberIndex Build(unsigned threads = 1);

  private:
    MemberIndex index_;
};
