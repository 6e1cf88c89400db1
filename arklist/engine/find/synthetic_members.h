// Made-up catalogs for the tests and benchmarks of the Find filter: archives
// of members with names like those of real collections (folders, file names
// with numbers, extensions, mixed case, some Greek, Cyrillic, Japanese and
// accented Latin), sizes, dates and a few encrypted members. The same seed
// makes the same catalog.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "arklist/engine/find/member_index.h"

namespace synthetic {

inline const char* const FOLDERS[] = {
    "Photos",   "Documents",  "src",     "lib",       "Backup",   "Music",       "Invoices",
    "include",  "images",     "Project", "Summer",    "textures", "Levels",      "docs",
    "old",      "New Folder", "misc",    "Übersicht", "Отчёты",   "Φωτογραφίες", "写真",
    "Projekte", "Données",    "bin",     "assets",    "Scans",    "2019",        "DCIM"};
inline const char* const STEMS[] = {
    "IMG",     "readme", "Setup",  "data",   "report", "Final",   "draft",       "track",
    "invoice", "main",   "config", "notes",  "scan",   "photo",   "Résumé",      "naïve",
    "café",    "Straße", "ΑΡΧΕΙΟ", "Письмо", "letter", "Chapter", "texture",     "level",
    "save",    "Thumbs", "index",  "style",  "test",   "utils",   "Übersetzung", "budget"};
inline const char* const EXTENSIONS[] = {".txt", ".JPG", ".jpg", ".png", ".cpp",  ".h",
                                         ".exe", ".DLL", ".doc", ".pdf", ".mp3",  ".WAV",
                                         ".c",   ".zip", ".ini", ".dat", ".html", ".xml"};

template <class Words, class Rng>
const char* Pick(const Words& words, Rng& rng) {
    return words[rng() % std::size(words)];
}

// One member's full name: zero to four folders, a stem, often a number, an
// extension.
template <class Rng>
std::string MemberName(Rng& rng) {
    std::string name;
    const unsigned depth = rng() % 5;
    for (unsigned d = 0; d < depth; ++d) {
        name += Pick(FOLDERS, rng);
        if (rng() % 4 == 0) name += " " + std::to_string(rng() % 100);
        name += '/';
    }
    name += Pick(STEMS, rng);
    if (rng() % 3 != 0) name += "_" + std::to_string(rng() % 100000);
    name += Pick(EXTENSIONS, rng);
    return name;
}

template <class Rng>
std::string ArchivePath(Rng& rng, size_t number) {
    return std::string("/home/user/") + Pick(FOLDERS, rng) + "/" + Pick(STEMS, rng) + "_" +
           std::to_string(number) + (rng() % 8 == 0 ? ".ZIP" : ".zip");
}

// A DosStamp between 1990 and 2023.
template <class Rng>
uint32_t Stamp(Rng& rng) {
    const auto date = static_cast<uint16_t>(((10 + rng() % 34) << 9) | ((1 + rng() % 12) << 5) |
                                            (1 + rng() % 28));
    const auto time =
        static_cast<uint16_t>(((rng() % 24) << 11) | ((rng() % 60) << 5) | (rng() % 30));
    return DosStamp(date, time);
}

// `members` members in archives of one to a hundred members each, the index
// built by `threads` threads.
inline MemberIndex Catalog(size_t members, uint64_t seed = 1, unsigned threads = 1) {
    std::mt19937_64 rng(seed);
    MemberIndexBuilder b;
    b.Reserve(members, members * 48);
    size_t archives = 0;
    for (size_t m = 0; m < members;) {
        const uint32_t archive = b.AddArchive(ArchivePath(rng, archives++));
        const size_t count = std::min<size_t>(members - m, 1 + rng() % 100);
        for (size_t k = 0; k < count; ++k, ++m) {
            const uint64_t size = rng() % 8 == 0 ? 0 : (uint64_t{1} << (rng() % 30)) + rng() % 1000;
            b.AddMember(archive, MemberName(rng), size, Stamp(rng), rng() % 50 == 0);
        }
    }
    return b.Build(threads);
}

}  // namespace synthetic
