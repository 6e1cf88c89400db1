// The writing end of a catalog file: records are appended through a buffer,
// so that a search writing many small records makes few system calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where the bytes go: positional writes at 0-based offsets. May raise a
// run-time error; a failed write may be repeated at the same offset.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void WriteAt(uint64_t offset, std::string_view bytes) = 0;
};

class CatalogWriter {
  public:
    // Appends after `written` bytes already in the file (0 for a new file).
    explicit CatalogWriter(ByteSink& sink, uint64_t written = 0) : sink_(sink), written_(written) {}
    CatalogWriter(const CatalogWriter&) = delete;
    CatalogWriter& operator=(const CatalogWriter&) = delete;

    // 1-based position the next appended byte will have.
    uint64_t NextPosition() const { return written_ + buffer_.size() + 1; }

    // Appends one whole record. When this raises a run-time error nothing of
    // `record` is kept, so the caller may simply repeat the call.
    void Append(std::string_view record) {
        if (buffer_.size() + record.size() > kCapacity) Flush();
        buffer_.append(record);
    }

    // Writes what is buffered; repeat it after a run-time error.
    void Flush() {
        if (buffer_.empty()) return;
        sink_.WriteAt(written_, buffer_);
        written_ += buffer_.size();
        buffer_.clear();
    }

  private:
    static constexpr size_t kCapacity = 256 * 1024;

    ByteSink& sink_;
    uint64_t written_;
    std::string buffer_;
};
