// What an add writes beside the export's rows of a catalog, for the
// databases' own writers (library_sqlite.cpp, library_postgres.cpp).
#pragma once

#include <cstdint>
#include <string>

struct SearchedVolumes;

struct LibraryAddition {
    const SearchedVolumes* searched = nullptr;  // may be null: no disks known
    int64_t fileSize = 0;                       // the catalog file as it was read
    int64_t fileMtimeNs = 0;
    uint64_t bytes = 0;  // the members' sizes, added up as they went in
    // When it was searched, seconds since 1970: the search's, else the
    // catalog file's modification time.
    int64_t searchedAt = 0;
};

// The PostgreSQL library's table comment, as the export's is "Arklist
// export, schema 1".
inline constexpr const char* kLibraryTableComment = "Arklist library, schema ";
