// A bounded little-endian cursor over bytes held elsewhere, and its writing
// counterpart. Every binary record of the ZIP reader and of the catalog
// reader and writer is decoded and encoded through these two, field by field
// in the order of the format's table.
//
// ByteCursor never reads outside [data, data + size): a read that would
// reach past the end yields zeros (or an empty view), consumes nothing more
// and clears ok() for good, so a decoder reads all its fields and tests ok()
// once at the end. The cursor does not own the bytes; they must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ByteCursor {
  public:
    ByteCursor() = default;
    ByteCursor(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit ByteCursor(std::string_view bytes) : ByteCursor(bytes.data(), bytes.size()) {}

    uint8_t u8() {
        if (!take(1)) return 0;
        return data_[pos_ - 1];
    }
    uint16_t u16() {
        if (!take(2)) return 0;
        const uint8_t* p = data_ + pos_ - 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint32_t u32() {
        if (!take(4)) return 0;
        const uint8_t* p = data_ + pos_ - 4;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    uint64_t u64() {
        const uint64_t lo = u32();
        const uint64_t hi = u32();
        return ok_ ? lo | (hi << 32) : 0;
    }
    // The next n bytes, viewed in place; empty when fewer remain.
    std::string_view bytes(size_t n) {
        if (!take(n)) return {};
        return {reinterpret_cast<const char*>(data_ + pos_ - n), n};
    }
    void skip(size_t n) { take(n); }

    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }

  private:
    bool take(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends little-endian fields to a byte string it does not own.
class ByteWriter {
  public:
    explicit ByteWriter(std::string& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void bytes(std::string_view b) { out_.append(b); }

  private:
    std::string& out_;
};
