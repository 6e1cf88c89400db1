#include "arklist/window/archive_path.h"

#include "arklist/engine/byte_cursor.h"
#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/zip_format.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

namespace window {

bool ReadArchivePath(Program& p, const std::string& dataFile, int32_t archivePos,
                     std::string& path) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    platform::BinaryFile file;
    // Each statement is retried on its own; giving up leaves the file to the
    // destructor, which closes it.
    try {
        platform::RunUnderErrorPath(errors, [&] { file.Open(dataFile, platform::OpenMode::Read); });
        char head[SIG_LENGTH + PATH_HEADER_LENGTH] = {};
        const size_t got = platform::RunUnderErrorPath(errors, [&] {
            return file.Read(static_cast<uint64_t>(archivePos), head, sizeof head);
        });
        ByteCursor cursor(head, got);
        cursor.skip(SIG_LENGTH);
        const PathHeader header = ReadPathHeader(cursor);
        std::string text(size_t{header.dirLength} + header.nameLength, '\0');
        const size_t length = platform::RunUnderErrorPath(errors, [&] {
            return file.Read(static_cast<uint64_t>(archivePos) + sizeof head, text.data(),
                             text.size());
        });
        text.resize(length);
        platform::RunUnderErrorPath(errors, [&] { file.Close(); });
        path = text;
        return true;
    } catch (const platform::GaveUp&) {
        return false;
    }
}

bool DeleteArchive(Program& p, const std::string& path) {
    return platform::TryUnderErrorPath(ProgramErrorPath(p), [&] { platform::DeleteFile(path); });
}

}  // namespace window
