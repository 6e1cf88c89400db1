// arklist-cli list [--sort 0..4] [--info] FILE
//
// FILE named like an archive (IsArchiveName: ending in ".zip") is read as the
// disk search reads one archive, into a temporary catalog file deleted at the
// end; any other file is read as a catalog file. One list line per element,
// in store order; with --info the information pane of each element follows
// its line. Ctrl+C, SIGTERM or SIGHUP stops the walk at the next record; what
// was read is listed.
#include <cstdio>
#include <memory>

#include "arklist/cli/cli.h"
#include "arklist/engine/build_catalog.h"
#include "arklist/engine/common.h"
#include "arklist/engine/element_info.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"

namespace cli {

namespace {

struct ListArgs {
    bool info = false;
    int16_t sort = -1;  // -1: the settings' sort option
    std::string file;
};

bool ParseListArgs(const std::vector<std::string>& args, ListArgs& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--info") {
            out.info = true;
        } else if (a == "--sort") {
            if (i + 1 == args.size() || args[i + 1].size() != 1 || args[i + 1][0] < '0' ||
                args[i + 1][0] > '4') {
                error = "--sort takes 0, 1, 2, 3 or 4";
                return false;
            }
            out.sort = static_cast<int16_t>(args[++i][0] - '0');
        } else if (a.size() > 1 && a[0] == '-' && out.file.empty()) {
            error = "unknown option " + a;
            return false;
        } else if (out.file.empty()) {
            out.file = a;
        } else {
            error = "more than one FILE";
            return false;
        }
    }
    if (out.file.empty()) error = "no FILE given";
    return error.empty();
}

void PrintElements(Cli& cli, bool info) {
    Program& p = cli.p;
    ElementInfo details;
    ElementInfoReader reader(p);
    for (int32_t i = 1; i <= static_cast<int32_t>(p.zrMBA.count) && !Out().Failed(); ++i) {
        CatalogGet(p, p.zr, i);
        Out().Line(ListLine(p.zr));
        if (!info || !reader.Read(p.zr, details)) continue;
        const auto values = details.Values();
        for (size_t k = 0; k < values.size(); ++k) {
            Out().Line(std::string(kElementInfoCaptions[k]) + " " + *values[k]);
        }
    }
}

// The temporary catalog of a listed archive lives as long as the command:
// it is deleted on every way out, also when giving up left it half made.
class TempCatalogRemover {
  public:
    explicit TempCatalogRemover(Program& p) : p_(p) {}
    ~TempCatalogRemover() {
        if (p_.TempCatalogPath.empty()) return;
        try {
            platform::DeleteFile(p_.TempCatalogPath);
        } catch (const platform::RuntimeError&) {
            // Never made, or already gone: nothing to undo.
        }
        p_.TempCatalogOpen = false;
    }
    TempCatalogRemover(const TempCatalogRemover&) = delete;
    TempCatalogRemover& operator=(const TempCatalogRemover&) = delete;

  private:
    Program& p_;
};

}  // namespace

int ListCommand(Cli& cli, const std::vector<std::string>& args) {
    ListArgs list;
    std::string error;
    if (!ParseListArgs(args, list, error)) return Usage(error);

    Program& p = cli.p;
    InterruptPump pump(p);
    if (list.sort >= 0) p.SortOption = list.sort;
    CreateMBA(p);
    const std::string name = FileNameOf(list.file);
    const std::string dir = list.file.substr(0, list.file.size() - name.size());

    ZipReadResult result;
    TempCatalogRemover remover(p);
    if (IsArchiveName(name)) {
        p.StartDir = dir;
        p.NewSearch = true;
        try {
            FillStore(p, p.zrMBA, "zrMBA", [&] {
                WriteTempCatalog(p, [&] { result = ReadZipDirectory(p, dir, name); });
            });
        } catch (const platform::GaveUp&) {
            return EXIT_REPORTED;
        }
        p.NewSearch = false;
    } else {
        FillStore(p, p.zrMBA, "zrMBA", [&] { result = ReadZipDirectory(p, "", list.file); });
        p.CatalogFilePath = list.file;
        p.CatalogFileOpen = true;
    }
    PrintElements(cli, list.info);
    // A walk stopped by a signal was not read to its end.
    const bool read = result.end == WalkEnd::EndOfFile || result.end == WalkEnd::EndRecord;
    return read ? cli.Status() : EXIT_REPORTED;
}

}  // namespace cli
