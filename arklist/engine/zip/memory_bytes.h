// Bytes held in memory as the walker's source and as the catalog file a
// search writes: for tests, the fuzzer, and reading a buffer as an archive.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/zip/zip_reader.h"

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t Length() override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        ++reads;
        if (offset >= bytes_.size()) return 0;
        n = std::min<size_t>(n, bytes_.size() - offset);
        std::memcpy(dest, bytes_.data() + offset, n);
        return n;
    }
    int reads = 0;

  protected:
    // Cuts the bytes to at most `size`, as a file truncated on disk.
    void Truncate(size_t size) { bytes_.resize(std::min(size, bytes_.size())); }

  private:
    std::string bytes_;
};

// A file that another program truncates while it is read: Length() keeps
// the length the bytes had at the start, and after read number `cutAfter`
// (counting from 1) only the first `keep` bytes are left to read.
class ShrinkingSource : public MemorySource {
  public:
    ShrinkingSource(std::string bytes, size_t keep, int cutAfter = 1)
        : MemorySource(std::move(bytes)), keep_(keep), cutAfter_(cutAfter) {
        length_ = MemorySource::Length();
    }
    uint64_t Length() override { return length_; }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        const size_t got = MemorySource::ReadAt(offset, dest, n);
        if (reads == cutAfter_) Truncate(keep_);
        return got;
    }

  private:
    uint64_t length_;
    size_t keep_;
    int cutAfter_;
};

class MemorySink : public ByteSink {
  public:
    void WriteAt(uint64_t offset, std::string_view b) override {
        if (bytes.size() < offset + b.size()) bytes.resize(offset + b.size());
        bytes.replace(offset, b.size(), b);
    }
    std::string bytes;
};
