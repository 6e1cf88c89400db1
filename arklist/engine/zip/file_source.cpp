/*
 * Puts the engine's byte source and sink on the platform's binary files: the constructors open the
 * file, and each later call goes straight to it, with no buffer or position kept here.
 */
#include "arklist/engine/zip/file_source.h"

#include "arklist/platform/binary_file.h"

struct FileSource::Impl {
    platform::BinaryFile file;
};

FileSource::FileSource(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->file.Open(path, platform::OpenMode::Read);
}

// Defined here because deleting an Impl needs its full type.
FileSource::~FileSource() = default;

uint64_t FileSource::Length() { return impl_->file.Length(); }

size_t FileSource::ReadAt(uint64_t offset, void* dest, size_t n) {
    // Offset 0 is read at position 1.
    return impl_->file.Read(offset + 1, dest, n);
}

struct FileSink::Impl {
    platform::BinaryFile file;
};

FileSink::FileSink(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->file.Open(path, platform::OpenMode::ReadWrite);
}

FileSink::~FileSink() = default;

void FileSink::WriteAt(uint64_t offset, std::string_view bytes) {
    impl_->file.Write(offset + 1, bytes.data(), bytes.size());
}

void FileSink::Close() { impl_->file.Close(); }
