#include "arklist/window/archive_path.h"

#include "arklist/engine/archive_record.h"
#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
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
        const std::string text = ArchivePathAt(errors, file, archivePos);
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
