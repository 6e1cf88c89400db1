/*
 * Builds and reads packed text buffers and the parallel member arrays kept beside them.
 * MemberIndexBuilder takes an archive before its members and pushes one entry per member onto each
 * array, so one number reads them all. Texts are normalized on the way in by MatchedTexts::Add;
 * archive paths are folded at once, member names together in Build, which can split that work
 * among threads. Until Build has run, the folded names are empty.
 */
#include "arklist/engine/find/member_index.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "arklist/platform/unicode_normalization.h"
#include "arklist/text/case_fold.h"

size_t TextColumn::TextAt(uint64_t pos, size_t hint) const {
    // Gallop from the hint, then halve: the filter asks for texts in
    // increasing order, most of them close to the last one.
    size_t lo = hint, step = 1;
    const size_t count = Count();
    // starts_[lo] <= pos holds throughout, provided the hint is not past the text sought. With
    // starts 0, 4, 5, 8, 10, 11, 12, 18 and pos 9, hint 0 moves lo to 1, then 3, and the search
    // over entries 3 to 7 gives 3.
    while (lo + step < count && starts_[lo + step] <= pos) {
        lo += step;
        step *= 2;
    }
    const size_t hi = std::min(count, lo + step);
    // The + 1 takes in starts_[hi], which may be the first start above pos; for the last text it
    // is the end of the buffer.
    const auto it = std::upper_bound(starts_.begin() + static_cast<ptrdiff_t>(lo),
                                     starts_.begin() + static_cast<ptrdiff_t>(hi) + 1, pos);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

void TextColumn::Reserve(size_t texts, size_t bytes) {
    starts_.reserve(texts + 1);
    bytes_.reserve(bytes + texts);
}

void TextColumn::Add(std::string_view text) {
    if (text.find('\n') != std::string_view::npos) holdsLineFeeds_ = true;
    bytes_.append(text);
    bytes_.push_back('\n');
    // The end of this text is the start of the next, so starts_ stays one longer than the count.
    starts_.push_back(bytes_.size());
}

void TextColumn::AddFolded(std::string_view text) {
    if (text.find('\n') != std::string_view::npos) holdsLineFeeds_ = true;
    AppendFolded(text, bytes_);
    bytes_.push_back('\n');
    starts_.push_back(bytes_.size());
}

TextColumn TextColumn::FoldedOf(const TextColumn& column, unsigned threads) {
    // Each thread folds a range of texts, the first into the buffer that is
    // kept, with room for all, the others into buffers of their own that
    // are then appended to it, their positions moved by what comes before.
    constexpr size_t MIN_TEXTS_PER_THREAD = 65536;
    const size_t n = column.Count();
    // With 300000 texts and 8 threads, 300000 / 65536 gives 4 parts; below 131072 texts, or with 0
    // threads, there is one.
    const size_t parts =
        std::clamp<size_t>(std::min<size_t>(threads, n / MIN_TEXTS_PER_THREAD), 1, 64);
    std::vector<TextColumn> folded(parts);
    const auto fold = [&](size_t part) {
        TextColumn& out = folded[part];
        const size_t begin = n * part / parts, end = n * (part + 1) / parts;
        if (part == 0) {
            out.Reserve(n, column.Start(n));
        } else {
            out.Reserve(end - begin, column.Start(end) - column.Start(begin));
        }
        for (size_t i = begin; i < end; ++i) out.AddFolded(column.Text(i));
    };
    {
        // The threads join as this block closes, so the parts are complete before they are
        // appended. Each writes its own element of folded, hence no lock.
        std::vector<std::jthread> workers;
        for (size_t part = 1; part < parts; ++part) workers.emplace_back(fold, part);
        fold(0);
    }
    TextColumn& joined = folded[0];
    for (size_t part = 1; part < parts; ++part) {
        const TextColumn& f = folded[part];
        const uint64_t base = joined.bytes_.size();
        joined.bytes_.append(f.bytes_);
        // From 1, since the part's leading 0 would repeat the position joined already ends on.
        for (size_t i = 1; i < f.starts_.size(); ++i) joined.starts_.push_back(base + f.starts_[i]);
        joined.holdsLineFeeds_ = joined.holdsLineFeeds_ || f.holdsLineFeeds_;
    }
    return std::move(joined);
}

size_t TextColumn::MemoryBytes() const {
    return bytes_.capacity() + starts_.capacity() * sizeof(uint64_t);
}

std::string_view MatchedTexts::Shown(size_t i) const {
    if (!unlike_.empty()) {
        const auto it = std::lower_bound(unlike_.begin(), unlike_.end(), i);
        // The rank in unlike_ is the place in shown_: with unlike_ {2, 5}, text 5 is
        // shown_.Text(1).
        if (it != unlike_.end() && *it == i)
            return shown_.Text(static_cast<size_t>(it - unlike_.begin()));
    }
    return matched_.Text(i);
}

std::string_view MatchedTexts::Add(std::string_view shown) {
    const size_t i = matched_.Count();
    if (platform::PlainlyNfc(shown)) {
        matched_.Add(shown);
    } else {
        const std::string nfc = platform::NfcOf(shown);
        matched_.Add(nfc);
        // A text that fails the quick test may still come back unchanged, and then needs no second
        // copy.
        if (nfc != shown) {
            unlike_.push_back(static_cast<uint32_t>(i));
            shown_.Add(shown);
        }
    }
    return matched_.Text(i);
}

size_t MatchedTexts::MemoryBytes() const {
    return matched_.MemoryBytes() + unlike_.capacity() * sizeof(uint32_t) + shown_.MemoryBytes();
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
    x.sizes_.reserve(members);
    x.stamps_.reserve(members);
    x.archives_.reserve(members);
    x.flags_.reserve(members);
}

uint32_t MemberIndexBuilder::AddArchive(std::string_view path) {
    index_.foldedArchivePaths_.AddFolded(index_.archivePaths_.Add(path));
    return static_cast<uint32_t>(index_.archivePaths_.Count() - 1);
}

void MemberIndexBuilder::AddMember(uint32_t archive, std::string_view name, uint64_t size,
                                   uint32_t stamp, bool encrypted) {
    assert(archive < index_.ArchiveCount());
    assert(index_.Size() < UINT32_MAX);  // members are numbered in 32 bits
    MemberIndex& x = index_;
    x.names_.Add(name);
    x.sizes_.push_back(size);
    x.stamps_.push_back(stamp);
    x.archives_.push_back(archive);
    x.flags_.push_back(encrypted ? MemberIndex::ENCRYPTED : 0);
}

MemberIndex MemberIndexBuilder::Build(unsigned threads) {
    index_.foldedNames_ = TextColumn::FoldedOf(index_.names_.MatchedColumn(), threads);
    MemberIndex built = std::move(index_);
    // A moved-from starts_ may have lost its leading 0, and Count() would then wrap around; a
    // fresh index restores it.
    index_ = MemberIndex();
    return built;
}
