// The seam over the system calls behind files and directories. Everything in
// this layer reaches the file system through Sys(), so a test can install a
// SystemCalls that fails one call with ENOSPC or EACCES and see the numbered
// error the program's handler would get. Each member behaves as the POSIX
// call of its name: -1 (or nullptr) with errno set on failure.
//
// It is the one seam of win16/system_calls.h, which the profile files use
// as well: a SystemCalls installed here fails their calls too.
#pragma once

#include "win16/system_calls.h"

namespace platform {

using SystemCalls = win16::SystemCalls;
using ScopedSystemCalls = win16::ScopedSystemCalls;
using win16::Sys;

}  // namespace platform
