// The walker's source and the catalog writer's sink on the platform's
// binary files (offsets here are 0-based, the files' positions 1-based).
// Both raise the platform's numbered run-time errors.
#pragma once

#include <memory>
#include <string>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/zip/zip_reader.h"

// A file opened for binary reading; closed when the object goes.
class FileSource : public ByteSource {
  public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t Length() override;
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A file opened for binary reading and writing (created when missing);
// closed when the object goes.
class FileSink : public ByteSink {
  public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void WriteAt(uint64_t offset, std::string_view bytes) override;
    // Closes the file now; a write failure the system reports at close is
    // raised here. Closing twice does nothing.
    void Close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
