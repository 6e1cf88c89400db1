// Numbered run-time errors: every failure of a file, directory, printer or
// font operation is raised as a RuntimeError carrying the number the
// program's handlers test (53 File not found, 61 Disk full, ...). One table
// in runtime_error.cpp maps errno values to numbers and gives each number its
// standard description; tests compare numbers, never wording.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// The numbers the layer raises.
namespace err {
constexpr int16_t INVALID_CALL = 5;
constexpr int16_t OVERFLOW_ = 6;
constexpr int16_t OUT_OF_MEMORY = 7;
constexpr int16_t SUBSCRIPT = 9;
constexpr int16_t DIVISION_BY_ZERO = 11;
constexpr int16_t TYPE_MISMATCH = 13;
constexpr int16_t BAD_FILE_NAME_OR_NUMBER = 52;
constexpr int16_t FILE_NOT_FOUND = 53;
constexpr int16_t BAD_FILE_MODE = 54;
constexpr int16_t FILE_ALREADY_OPEN = 55;
constexpr int16_t DEVICE_IO = 57;
constexpr int16_t FILE_EXISTS = 58;
constexpr int16_t DISK_FULL = 61;
constexpr int16_t PAST_END = 62;
constexpr int16_t BAD_FILE_NAME = 64;
constexpr int16_t TOO_MANY_FILES = 67;
constexpr int16_t DEVICE_UNAVAILABLE = 68;
constexpr int16_t PERMISSION_DENIED = 70;
constexpr int16_t DISK_NOT_READY = 71;
constexpr int16_t PATH_FILE_ACCESS = 75;
constexpr int16_t PATH_NOT_FOUND = 76;
constexpr int16_t INVALID_PROPERTY = 380;
constexpr int16_t PRINTER = 482;
}  // namespace err

class RuntimeError : public std::exception {
  public:
    // `detail` (a path, a call) is for diagnostics only; handlers test number().
    explicit RuntimeError(int16_t number, std::string detail = {});
    int16_t number() const noexcept { return number_; }
    const std::string& detail() const noexcept { return detail_; }
    // "File not found" or "File not found: <detail>".
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    int16_t number_;
    std::string detail_;
    std::string what_;
};

// The standard description of `number` ("File not found"); numbers outside
// the table give "Application-defined or object-defined error".
std::string ErrorDescription(int16_t number);

// What a failing call was working on: ENOENT is 53 for a file whose
// directory exists, 76 for a missing directory.
enum class Target { File, Directory };

// The number for `errnoValue` (EACCES -> 70, ENOSPC -> 61, anything not in
// the table -> 75). For ENOENT and Target::File the number is 76 when the
// directory part of `path` does not exist, else 53.
int16_t ErrorNumberForErrno(int errnoValue, Target target = Target::File,
                            const std::string& path = {});

// Raises 64 for a name the system cannot take: empty, or with a NUL byte.
void CheckFileName(const std::string& path);

// Raises the RuntimeError for `errnoValue` on `path`.
[[noreturn]] void RaiseErrno(int errnoValue, const std::string& path, Target target = Target::File);

}  // namespace platform
