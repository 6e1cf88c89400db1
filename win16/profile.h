// Profile files: the sectioned text form "[Section]" then "key=value" lines,
// read and written by section and key. Names match without regard to case;
// values are trimmed of blanks at both ends and keep their case and bytes.
// Lines may end in LF or CR LF. Only a regular file of at most 1 MiB is a
// profile file: anything else (a FIFO, a device, a directory, a larger file)
// reads as a missing file and is never written over.
#pragma once

#include "win16/win16.h"

extern "C" {
// Copies the value of `key` in `section` of `file` (or `def` when the file,
// section or key is missing; nullptr counts as "") into `buffer`, at most
// size - 1 bytes and a NUL, and returns how many bytes it copied.
// With `key` nullptr the buffer receives the section's key names, each
// ending in NUL, the list ending in a second NUL; with `section` nullptr the
// section names the same way (cut to fit, the result then being size - 2).
// A buffer of size 0 receives nothing and 0 is returned.
int16_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                                int16_t size, const char* file);

// Sets `key` in `section` of `file` to `value`: replaces the value in place,
// or appends the key to its section, or appends the section; creates the
// file when needed. `value` nullptr removes the key, `key` nullptr the whole
// section; section, key and value all nullptr only flush (there is no
// cache, so it does nothing). Every other line of the file is kept exactly
// as it was. The new file is written beside the old one and renamed over
// it, so a crash never leaves a truncated file. An exclusive lock on the
// file is held from reading it to renaming the new one over it, so that
// writers in several processes each keep what the others wrote. FALSE on
// failure.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// The same on the system profile, WIN.INI in the Windows directory.
int16_t GetProfileString(const char* section, const char* key, const char* def, char* buffer,
                         int16_t size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
}
