// The library's own tables in a PostgreSQL database, beside the export's:
// a library that several machines share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "arklist/export/member_sink.h"
#include "arklist/library/library.h"
#include "arklist/library/library_addition.h"

// The export's PostgreSQL sink that writes the entry of `add` in the
// transaction that puts each catalog in place. `add` must outlive it.
std::unique_ptr<MemberSink> MakePostgresLibrarySink(const std::string& url,
                                                    const LibraryAddition& add);
std::vector<LibraryEntry> ReadPostgresLibrary(const std::string& url);
std::vector<ArchiveStat> ReadPostgresArchiveStats(const std::string& url,
                                                  const std::string& catalog);
bool RemovePostgresLibraryEntry(const std::string& url, const std::string& catalog);
