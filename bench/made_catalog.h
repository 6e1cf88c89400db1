// A catalog file of `members` members for the benchmarks, made once per
// process in the temporary folder: archives of 100 members each, ten
// archives a folder, names with folders and the extra fields Info-ZIP
// writes, as a search of real archives stores them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "arklist/engine/zip/zip_format.h"

namespace bench {

inline std::string MadeCatalog(int64_t members) {
    static std::map<int64_t, std::string> made;
    std::string& path = made[members];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("arklist-members-bench-" + std::to_string(members) + ".ARK"))
               .string();
    std::string out;
    AppendPathRecord(out, SIG_STARTDIR, "/data/", "");
    // An extended-time field and a Unix owner field, as Info-ZIP writes them.
    const std::string extra(
        "UT\x05\x00\x03\x12\x34\x56\x78ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04"
        "\xe8\x03\x00\x00",
        24);
    for (int64_t m = 0; m < members; ++m) {
        if (m % 100 == 0) {
            AppendPathRecord(out, SIG_ARCHIVE, "/data/DIR" + std::to_string(m / 1000) + "/",
                             "ARC" + std::to_string(m / 100) + ".ZIP");
        }
        const std::string name = "folder/sub/FILE" + std::to_string(m) + ".TXT";
        ByteWriter w(out);
        w.u32(SIG_CENTRAL);
        for (uint16_t v : {0x031E, 20, 0, 8, 0x6000, 0x1E21}) w.u16(v);
        for (uint32_t v : {0x12345678u, 1000u, 3000u}) w.u32(v);
        for (uint16_t v :
             {uint16_t(name.size()), uint16_t(extra.size()), uint16_t(0), uint16_t(0), uint16_t(0)})
            w.u16(v);
        w.u32(0);
        w.u32(0);
        w.bytes(name);
        w.bytes(extra);
    }
    AppendEndRecord(out);
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

}  // namespace bench
