// Bytes held in memory as the walker's source and as the catalog file a
// search writes: for tests, the fuzzer, and reading a buffer as an archive.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "arklist/engine/catalog_writer.h"
#include "arklist/engine/zip_reader.h"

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

  private:
    std::string bytes_;
};

class MemorySink : public ByteSink {
  public:
    void WriteAt(uint64_t offset, std::string_view b) override {
        if (bytes.size() < offset + b.size()) bytes.resize(offset + b.size());
        bytes.replace(offset, b.size(), b);
    }
    std::string bytes;
};
