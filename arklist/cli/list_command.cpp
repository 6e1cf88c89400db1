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
#include "arklist/engine/catalog_file.h"
#include "arklist/engine/common.h"
#include "arklist/engine/element_info.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"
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
            if (i + 1 == args.size() || !ParseSortOption(args[i + 1], out.sort)) {
                error = "--sort takes " + SortOptionList();
                return false;
            }
            ++i;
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
    ElementRecord element{};
    ElementInfo details;
    ElementInfoReader reader(p);
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count) && !Out().Failed(); ++i) {
        CatalogGet(p, element, i);
        Out().Line(ListLine(element, p.settings.CodePage));
        if (!info || !reader.Read(element, details, p.settings.CodePage)) continue;
        for (const ElementInfoField& field : kElementInfoFields) {
            Out().Line(std::string(field.caption) + " " + details.*field.value);
        }
    }
}

// The temporary catalog of a listed archive lives as long as the command:
// it is deleted on every way out, also when giving up left it half made.
class TempCatalogRemover {
  public:
    explicit TempCatalogRemover(Program& p) : p_(p) {}
    ~TempCatalogRemover() {
        if (p_.catalog.TempCatalogPath.empty()) return;
        DeleteTempCatalogFile(p_);
        p_.catalog.TempCatalogOpen = false;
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
    if (list.sort >= 0) p.settings.SortOption = list.sort;
    CreateMBA(p);
    const std::string name = FileNameOf(list.file);
    const std::string dir = list.file.substr(0, list.file.size() - name.size());

    ZipReadResult result;
    TempCatalogRemover remover(p);
    if (IsArchiveName(name)) {
        p.settings.StartDir = dir;
        try {
            FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
                WriteTempCatalog(p,
                                 [&] { result = ReadZipDirectory(p, dir, name, ReadAs::Archive); });
            });
        } catch (const platform::GaveUp&) {
            return EXIT_REPORTED;
        }
    } else {
        FillStore(p, p.catalog.zrMBA, "zrMBA",
                  [&] { result = ReadZipDirectory(p, "", list.file, ReadAs::Catalog); });
        p.catalog.CatalogFilePath = list.file;
        p.catalog.CatalogFileOpen = true;
    }
    PrintElements(cli, list.info);
    // A walk stopped by a signal was not read to its end.
    const bool read = result.end == WalkEnd::EndOfFile || result.end == WalkEnd::EndRecord;
    return read ? cli.Status() : EXIT_REPORTED;
}

}  // namespace cli
