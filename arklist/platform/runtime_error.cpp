/*
 * Turns failures into numbered exceptions. RaiseErrno passes an errno value to
 * ErrorNumberForErrno, which searches kErrors, except that ENOENT is settled by a look at the
 * directory; the RuntimeError constructor then takes its wording from the same table.
 * CheckFileName raises its error directly, with no errno value involved.
 */
#include "arklist/platform/runtime_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <initializer_list>

#include "arklist/platform/system_calls.h"

namespace platform {
namespace {

// One row of the table. An empty errnos list means that no errno value leads to this number.
struct ErrorEntry {
    int16_t number;
    const char* description;
    std::initializer_list<int> errnos;
};

// The one table: a number, its standard description, and the errno values
// that raise it. ENOENT is listed under 53; ErrorNumberForErrno decides
// between 53 and 76 from what is missing. Errno values in no row give 75.
const ErrorEntry kErrors[] = {
    {err::INVALID_CALL, "Invalid procedure call", {}},
    {err::OVERFLOW_, "Overflow", {}},
    {err::OUT_OF_MEMORY, "Out of memory", {}},
    {err::SUBSCRIPT, "Subscript out of range", {}},
    {err::DIVISION_BY_ZERO, "Division by zero", {}},
    {err::TYPE_MISMATCH, "Type mismatch", {}},
    {err::BAD_FILE_NAME_OR_NUMBER, "Bad file name or number", {}},
    {err::FILE_NOT_FOUND, "File not found", {ENOENT}},
    {err::BAD_FILE_MODE, "Bad file mode", {}},
    {err::FILE_ALREADY_OPEN, "File already open", {}},
    {err::DEVICE_IO, "Device I/O error", {EIO}},
    {err::FILE_EXISTS, "File already exists", {EEXIST}},
    {err::DISK_FULL, "Disk full", {ENOSPC, EDQUOT}},
    {err::PAST_END, "Input past end of file", {}},
    {err::BAD_FILE_NAME, "Bad file name", {ENAMETOOLONG}},
    {err::TOO_MANY_FILES, "Too many files", {EMFILE, ENFILE}},
    {err::DEVICE_UNAVAILABLE,
     "Device unavailable",
     {ETIMEDOUT, ESTALE, EHOSTDOWN, ENETDOWN, ENETUNREACH}},
    {err::PERMISSION_DENIED, "Permission denied", {EACCES, EPERM}},
    {err::DISK_NOT_READY, "Disk not ready", {ENXIO, ENODEV, ENOMEDIUM}},
    {err::PATH_FILE_ACCESS, "Path/File access error", {EISDIR, EROFS, ELOOP, EBUSY, ETXTBSY}},
    {err::PATH_NOT_FOUND, "Path not found", {ENOTDIR}},
    {err::INVALID_PROPERTY, "Invalid property value", {}},
    {err::PRINTER, "Printer error", {}},
};

// Tells whether the part before the last slash is a directory: "a/b/c.zip" asks about "a/b". A
// slash at position 0 needs its own case, since the substring before it would be empty rather than
// "/". A Stat that fails for whatever reason counts as not there.
bool DirectoryPartExists(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;  // the current directory
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return Sys().Stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The detail parameter has been moved from by the time the body runs, so the text is completed
// from detail_.
RuntimeError::RuntimeError(int16_t number, std::string detail)
    : number_(number), detail_(std::move(detail)), what_(ErrorDescription(number)) {
    if (!detail_.empty()) what_ += ": " + detail_;
}

std::string ErrorDescription(int16_t number) {
    for (const ErrorEntry& e : kErrors)
        if (e.number == number) return e.description;
    return "Application-defined or object-defined error";
}

int16_t ErrorNumberForErrno(int errnoValue, Target target, const std::string& path) {
    // Comes before the table search, which would give 53 for every ENOENT. With the default empty
    // path there is no slash, so a File target gives 53 without a Stat.
    if (errnoValue == ENOENT) {
        if (target == Target::Directory || !DirectoryPartExists(path)) return err::PATH_NOT_FOUND;
        return err::FILE_NOT_FOUND;
    }
    for (const ErrorEntry& e : kErrors)
        for (int v : e.errnos)
            if (v == errnoValue) return e.number;
    return err::PATH_FILE_ACCESS;
}

// A NUL has to be refused here because a C string ends at it: "a\0b" would reach the system as
// "a".
void CheckFileName(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        throw RuntimeError(err::BAD_FILE_NAME, path);
}

// The path serves twice: to choose between 53 and 76, and as the detail of the exception.
void RaiseErrno(int errnoValue, const std::string& path, Target target) {
    throw RuntimeError(ErrorNumberForErrno(errnoValue, target, path), path);
}

}  // namespace platform
