// Paths and file names as the program takes them apart: the name after the
// last separator, a stored member's file name, the extension, archive names,
// the trailing "/", the program's own folders, and the shortening of long
// paths for display.
//
// Texts are bytes, and positions in them are 0-based. Paths accept both "/"
// and "\" as separators where they look for one, and append "/" where they
// add one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "arklist/platform/code_page.h"

// Display limit of ShortenPath.
constexpr size_t SHORT_PATH_LIMIT = 28;

// True when the platform's existence test opens the file.
bool FileExists(const std::string& path);
// The text after the last "/" or "\"; empty when the path ends in one.
std::string FileNameOf(std::string_view path);
// The same as a view into `path`.
std::string_view FileNameViewOf(std::string_view path);
// The file name part of a stored member name, the element's name: the text
// after the last "/" or "\" that is a character of its own. A name that is
// not UTF-8 is read in `page` (as DisplayName reads it), and in code pages
// 932, 936 and 950 a 0x5C that is the second byte of a two-byte character
// ("表", 95 5C in code page 932) is part of the name, no separator.
std::string_view MemberFileNameOf(std::string_view name, platform::CodePage page);
// Upper-cased text after the first ".", trailing spaces removed; empty without a dot.
std::string FileExtension(std::string_view name);
// True for the name of a file the search reads as an archive: one that ends
// in ".zip" in any case and is longer than that ("photos.2024.zip",
// "A.ZIP"), whatever dots come before.
bool IsArchiveName(std::string_view name);

// The path itself when at most SHORT_PATH_LIMIT characters (a UTF-8 sequence
// counting as one), else its head up to a separator, "..." and its last
// component; when that component leaves no room for a head, "..." and the
// path's last characters. Characters are counted and cut whole.
std::string ShortenPath(std::string_view path);

// The text before its first NUL byte.
std::string CutAtNul(std::string_view text);
// The path ending in "/": one is appended unless it ends in "/" ("" gives "/").
std::string WithTrailingSlash(std::string_view path);
// The program's own directory and the platform's Windows directory, ending in "/".
std::string ProgramDir();
std::string WindowsDir();
