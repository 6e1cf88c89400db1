/*
 * Ties one temporary catalog file to the life of an object. The constructor creates the file and
 * writes the start-directory record, other code appends through p.TempCatalogFile, and Finish adds
 * the end record and closes the sink. The destructor deletes the file whether or not Finish was
 * reached.
 */
#include "arklist/cli/temp_catalog.h"

#include <cerrno>

#include "arklist/engine/common.h"
#include "arklist/engine/zip_format.h"
#include "arklist/platform/binary_file.h"
#include "win16/system.h"

namespace cli {

TempCatalog::TempCatalog(Program& p, const std::string& startDir) : p_(p) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    try {
        path_ = platform::RunUnderErrorPath(errors, [&] {
            std::string path = win16::CreateTempFile(p.CatalogExt);
            if (path.empty()) platform::RaiseErrno(errno, "temporary catalog file");
            return path;
        });
        sink_ =
            platform::RunUnderErrorPath(errors, [&] { return std::make_unique<FileSink>(path_); });
        auto writer = std::make_unique<CatalogWriter>(*sink_);
        std::string record;
        AppendPathRecord(record, SIG_STARTDIR, startDir, "");
        platform::RunUnderErrorPath(errors, [&] { writer->Append(record); });
        // Handed over only once the record is written: giving up earlier leaves writer_ null, so
        // ok() is false, while path_ may already name a file to delete.
        writer_ = std::move(writer);
        p.StartDir = startDir;
        p.TempCatalogPath = path_;
        p.TempCatalogFile = writer_.get();
    } catch (const platform::GaveUp&) {
    }
}

TempCatalog::~TempCatalog() {
    // Unhooked before the writer is destroyed, and the writer goes before the sink it writes to.
    p_.TempCatalogFile = nullptr;
    writer_.reset();
    sink_.reset();
    if (path_.empty()) return;
    try {
        platform::DeleteFile(path_);
    } catch (const platform::RuntimeError&) {
        // Already gone, or not ours to delete any more: nothing to undo.
    }
}

// Needs ok(), as writer_ is used unchecked.
bool TempCatalog::Finish() {
    const platform::ErrorPath errors = ProgramErrorPath(p_);
    std::string end;
    AppendEndRecord(end);
    if (!platform::TryUnderErrorPath(errors, [&] { writer_->Append(end); }) ||
        !platform::TryUnderErrorPath(errors, [&] { writer_->Flush(); }) ||
        !platform::TryUnderErrorPath(errors, [&] { sink_->Close(); })) {
        return false;
    }
    p_.TempCatalogFile = nullptr;
    p_.TempCatalogOpen = true;
    return true;
}

}  // namespace cli
