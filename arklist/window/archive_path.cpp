/*
 * Reads one archive record from the catalog data file and deletes archive files, with file errors
 * handled by the program's error path, which may retry a step or give up. Giving up reaches the
 * callers as a plain false.
 */
#include "arklist/window/archive_path.h"

#include "arklist/engine/catalog/archive_record.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

namespace window {

bool ReadArchiveRecord(Program& p, const std::string& dataFile, int32_t archivePos,
                       ArchiveRecord& record) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    platform::BinaryFile file;
    // Each statement is retried on its own; giving up leaves the file to the
    // destructor, which closes it.
    try {
        platform::RunUnderErrorPath(errors, [&] { file.Open(dataFile, platform::OpenMode::Read); });
        ArchiveRecord read = ArchiveRecordAt(errors, file, archivePos);
        platform::RunUnderErrorPath(errors, [&] { file.Close(); });
        // Assigned only after the close has succeeded, so a caller that gets false still has its
        // record as it was.
        record = std::move(read);
        return true;
    } catch (const platform::GaveUp&) {
        return false;
    }
}

bool DeleteArchive(Program& p, const std::string& path) {
    return platform::TryUnderErrorPath(ProgramErrorPath(p), [&] { platform::DeleteFile(path); });
}

}  // namespace window
