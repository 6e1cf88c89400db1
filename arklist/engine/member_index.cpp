/*
 * Keeps the names and paths of archive members in columns, each text followed by a line feed in
 * one long buffer, with the start offsets beside it. MemberIndexBuilder fills the columns in step,
 * archives before the members that refer to them, and Build hands the result over. TextAt turns a
 * byte position in a buffer back into the number of its text.
 */
#include "arklist/engine/member_index.h"

#include <algorithm>
#include <cassert>

#include "arklist/engine/case_fold.h"

// The hinted text must start at or before `pos`, as nothing before it is looked at. With starts 0,
// 4, 9, 12, 20, `pos` 10 and hint 0, the gallop stops at text 1, the halving finds 12 as the first
// start beyond 10, and the answer is text 2.
size_t TextColumn::TextAt(uint64_t pos, size_t hint) const {
    // Gallop from the hint, then halve: the filter asks for texts in
    // increasing order, most of them close to the last one.
    size_t lo = hint, step = 1;
    const size_t count = Count();
    while (lo + step < count && starts_[lo + step] <= pos) {
        lo += step;
        step *= 2;
    }
    const size_t hi = std::min(count, lo + step);
    const auto it = std::upper_bound(starts_.begin() + static_cast<ptrdiff_t>(lo),
                                     starts_.begin() + static_cast<ptrdiff_t>(hi) + 1, pos);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

void TextColumn::Reserve(size_t texts, size_t bytes) {
    starts_.reserve(texts + 1);
    bytes_.reserve(bytes + texts);
}

void TextColumn::Add(std::string_view text) {
    // A line feed inside a text looks like the end of one, so the column remembers having met it.
    if (text.find('\n') != std::string_view::npos) holdsLineFeeds_ = true;
    bytes_.append(text);
    bytes_.push_back('\n');
    starts_.push_back(bytes_.size());
}

void TextColumn::AddFolded(std::string_view text) {
    if (text.find('\n') != std::string_view::npos) holdsLineFeeds_ = true;
    AppendFolded(text, bytes_);
    bytes_.push_back('\n');
    starts_.push_back(bytes_.size());
}

size_t TextColumn::MemoryBytes() const {
    return bytes_.capacity() + starts_.capacity() * sizeof(uint64_t);
}

size_t MemberIndex::MemoryBytes() const {
    return names_.MemoryBytes() + foldedNames_.MemoryBytes() + archivePaths_.MemoryBytes() +
           foldedArchivePaths_.MemoryBytes() + sizes_.capacity() * sizeof(uint64_t) +
           stamps_.capacity() * sizeof(uint32_t) + archives_.capacity() * sizeof(uint32_t) +
           flags_.capacity();
}

size_t MemberIndex::NameBytes() const { return names_.TextBytes() + foldedNames_.TextBytes(); }

void MemberIndexBuilder::Reserve(size_t members, size_t nameBytes) {
    MemberIndex& x = index_;
    x.names_.Reserve(members, nameBytes);
    // Most names fold to as many bytes as they have.
    x.foldedNames_.Reserve(members, nameBytes);
    x.sizes_.reserve(members);
    x.stamps_.reserve(members);
    x.archives_.reserve(members);
    x.flags_.reserve(members);
}

uint32_t MemberIndexBuilder::AddArchive(std::string_view path) {
    index_.archivePaths_.Add(path);
    index_.foldedArchivePaths_.AddFolded(path);
    return static_cast<uint32_t>(index_.archivePaths_.Count() - 1);
}

void MemberIndexBuilder::AddMember(uint32_t archive, std::string_view name, uint64_t size,
                                   uint32_t stamp, bool encrypted) {
    assert(archive < index_.ArchiveCount());
    MemberIndex& x = index_;
    x.names_.Add(name);
    x.foldedNames_.AddFolded(name);
    x.sizes_.push_back(size);
    x.stamps_.push_back(stamp);
    x.archives_.push_back(archive);
    x.flags_.push_back(encrypted ? MemberIndex::ENCRYPTED : 0);
}

MemberIndex MemberIndexBuilder::Build() {
    MemberIndex built = std::move(index_);
    // A moved-from index has unspecified contents; the fresh one lets the builder start again from
    // empty.
    index_ = MemberIndex();
    return built;
}
