// The bytes of a catalog file as they were written, kept in memory to be
// read again without reading the file: a search's temporary catalog, whose
// member table find --start makes from them (SearchJob::alsoTo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/zip/zip_reader.h"

// Kept as the pieces the writer wrote, so that keeping them copies each
// byte once and never moves what is kept already, as one growing buffer
// would at each of its growths.
class WrittenBytes : public ByteSink, public ByteSource {
  public:
    void WriteAt(uint64_t offset, std::string_view bytes) override;
    uint64_t Length() override { return length_; }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override;

  private:
    // The piece that holds byte `offset` (< length_).
    size_t PieceOf(uint64_t offset) const;

    std::vector<std::string> pieces_;
    std::vector<uint64_t> starts_;  // the offset of each piece's first byte
    uint64_t length_ = 0;
};
