// The directory walk of the disk search.
#pragma once

#include <cstdint>
#include <string>

struct Program;
struct SearchOutput;

// What the walk asks its listings for: directories, and hidden entries too
// when `hidden` (SearchOutput::hidden).
int16_t SearchListingAttributes(bool hidden);
// The attributes of an entry as the walk tells a directory from a file:
// without the hidden one, which only decides whether it is listed.
int16_t SearchedAttributes(int16_t attributes, bool hidden);

// Searches `path` (a directory ending in "/") and, depth first, its
// subdirectories for archives: every file whose name ends in ".zip" in any
// case (IsArchiveName) is read into `out` by ReadSearchedArchive (progress
// "File: " and the path), every other entry but a searchable directory is passed ("Skip: "),
// and each subdirectory is searched ("Path: ") after all entries of `path`
// are done, in the order of the listing. A directory is entered only when its
// attributes are exactly the directory attribute: symbolic links, mount
// points and directories this user may not list are passed with "Skip: ", so
// a search stays on its filesystem and asks no question for them. An archive
// this user may not read is passed the same way (ReadSearchedArchive).
// Hidden files and folders are searched only with out.hidden; without it the
// hidden folders and archives met go into the scan report as information
// (ScanReport::Hidden), with no progress text. out.onArchiveRead, when set,
// hears how each archive was read.
//
// Yields before the directory, at every entry and before every subdirectory,
// and returns at once when p.catalog.CancelRequested is set then. File errors
// go to FileErrorAction: retry repeats the failed step, give-up abandons this
// directory (its remaining entries and subdirectories), and the other codes
// end the program or raise the error again.
void SearchDirectory(Program& p, const std::string& path, const SearchOutput& out);
