/*
 * Keeps written bytes as a list of pieces and reads them back by offset. The pieces are never
 * empty and follow each other without holes from offset 0 to length_, with starts_ ascending
 * beside them; PieceOf's binary search and both copy loops depend on that.
 */
#include "arklist/engine/catalog/written_bytes.h"

#include <algorithm>
#include <cstring>

// Finds the first piece that starts after `offset` and steps back one. With starts 0, 4 and 7,
// offset 5 gives index 2, so piece 1.
size_t WrittenBytes::PieceOf(uint64_t offset) const {
    return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                               starts_.begin()) -
           1;
}

void WrittenBytes::WriteAt(uint64_t offset, std::string_view bytes) {
    // What lies over bytes kept already (a write repeated) replaces them.
    while (!bytes.empty() && offset < length_) {
        const size_t i = PieceOf(offset);
        const size_t at = static_cast<size_t>(offset - starts_[i]);
        const size_t n = std::min(bytes.size(), pieces_[i].size() - at);
        // Puts in as many bytes as it takes out, so the piece keeps its size and the later entries
        // of starts_ stay right.
        pieces_[i].replace(at, n, bytes.substr(0, n));
        offset += n;
        bytes.remove_prefix(n);
    }
    if (bytes.empty()) return;
    // After the loop `offset` is at least length_; when it is greater, a piece of zeros closes the
    // hole before the new bytes are added.
    if (offset > length_) {
        // A gap reads as zeros, as it does in a file.
        starts_.push_back(length_);
        pieces_.emplace_back(static_cast<size_t>(offset - length_), '\0');
        length_ = offset;
    }
    starts_.push_back(length_);
    pieces_.emplace_back(bytes);
    length_ += bytes.size();
}

size_t WrittenBytes::ReadAt(uint64_t offset, void* dest, size_t n) {
    size_t copied = 0;
    auto* out = static_cast<char*>(dest);
    // Each pass copies to the end of one piece at most. A read that reaches length_ comes back
    // short, and one that starts there gives 0.
    while (copied < n && offset < length_) {
        const size_t i = PieceOf(offset);
        const size_t at = static_cast<size_t>(offset - starts_[i]);
        const size_t take = std::min(n - copied, pieces_[i].size() - at);
        std::memcpy(out + copied, pieces_[i].data() + at, take);
        copied += take;
        offset += take;
    }
    return copied;
}
