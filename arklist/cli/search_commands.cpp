#include "arklist/cli/search_commands.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "arklist/engine/catalog_file.h"
#include "arklist/engine/catalog_operations.h"
#include "arklist/engine/common.h"
#include "arklist/engine/display_text.h"
#include "arklist/engine/duplicates.h"
#include "arklist/engine/element_info.h"
#include "arklist/engine/resort.h"
#include "arklist/engine/store.h"
#include "arklist/platform/drives.h"

namespace cli {

namespace {

// Shows lblProgress and lblRecCnt on one line of the terminal, at most ten
// times a second.
class TerminalProgress : public SilentFrontend {
  public:
    void SetProgressText(const std::string& text) override {
        progress_ = text;
        Show(false);
    }
    void SetRecordCountText(const std::string& text) override {
        count_ = text;
        Show(false);
    }
    void Clear() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

  private:
    void Show(bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        winsize ws{};
        const size_t columns =
            ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
        std::string line = count_ + "  " + DisplayPath(progress_);
        // Keep the line within the terminal, counting characters, not bytes.
        size_t chars = 0, cut = 0;
        for (; cut < line.size(); ++cut) {
            if ((static_cast<unsigned char>(line[cut]) & 0xC0) != 0x80 && ++chars >= columns) break;
        }
        line.resize(cut);
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        shown_ = true;
    }

    std::string progress_, count_ = "None";
    std::chrono::steady_clock::time_point last_{};
    bool shown_ = false;
};

// Keeps the last text the engine gave lblProgress.
class LastProgress : public SilentFrontend {
  public:
    void SetProgressText(const std::string& text) override { last = text; }
    std::string last;
};

void PrintListLines(Program& p) {
    ElementRecord element{};
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count) && !Out().Failed(); ++i) {
        CatalogGet(p, element, i);
        Out().Line(ListLine(element, p.settings.CodePage));
    }
}

// A path as the directory dialog would give it: absolute, no trailing "/"
// except for the root. False without a current directory.
bool AbsoluteDirectory(const std::string& dir, std::string& out) {
    if (!AbsolutePath(dir, out)) return false;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return true;
}

struct SearchArgs {
    int scopes = 0;
    std::string start;
    bool allDrives = false;
    std::string drives;
    int16_t sort = -1;
    std::string output;
};

bool ParseSearchArgs(const std::vector<std::string>& args, SearchArgs& out, std::string& error) {
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--start" && hasValue && !args[i + 1].empty()) {
            out.start = args[++i];
            ++out.scopes;
        } else if (a == "--all-drives") {
            out.allDrives = true;
            ++out.scopes;
        } else if (a == "--drives" && hasValue) {
            out.drives = args[++i];
            ++out.scopes;
        } else if (a == "--sort" && hasValue) {
            if (!ParseSortOption(args[++i], out.sort)) error = "--sort takes " + SortOptionList();
        } else if (a == "-o" && hasValue && !args[i + 1].empty()) {
            out.output = args[++i];
        } else {
            error = (a == "--start" || a == "--drives" || a == "--sort" || a == "-o")
                        ? a + " needs a value"
                        : "unknown argument " + a;
        }
    }
    if (error.empty() && out.scopes > 1) {
        error = "--start, --all-drives and --drives exclude each other";
    }
    return error.empty();
}

// Fills the drive list from letters ("CD", "c,d", "C: D:"); false naming
// the first letter without a drive.
bool ChosenDrives(Program& p, const std::string& letters, std::string& error) {
    p.settings.DriveList.assign(1, "");
    p.settings.DriveCount = 0;
    for (const char c : letters) {
        if (c == ',' || c == ':' || c == ' ' || c == ';') continue;
        const auto drive = platform::DriveByLetter(c);
        if (!drive) {
            error = std::string("no drive ") + c;
            return false;
        }
        p.settings.DriveList.push_back(drive->root);
        ++p.settings.DriveCount;
    }
    if (p.settings.DriveCount == 0) error = "--drives needs at least one letter";
    return p.settings.DriveCount > 0;
}

}  // namespace

int SearchCommand(Cli& cli, const std::vector<std::string>& args) {
    SearchArgs search;
    std::string error;
    if (!ParseSearchArgs(args, search, error)) return Usage(error);
    Program& p = cli.p;
    if (search.sort >= 0) p.settings.SortOption = search.sort;
    std::string output;
    if (!AbsoluteDirectory(search.start.empty() ? "." : search.start, p.settings.StartDir) ||
        (!search.output.empty() && !AbsolutePath(search.output, output))) {
        std::fprintf(stderr, "arklist-cli: the current directory no longer exists\n");
        return EXIT_REPORTED;
    }
    if (search.allDrives) {
        p.settings.SearchAllDrives = true;
        FixedDriveList(p);
    } else if (!search.drives.empty()) {
        p.settings.SearchSelectedDrives = true;
        if (!ChosenDrives(p, search.drives, error)) return Usage(error);
    }

    TerminalProgress progress;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal) p.services.frontend = &progress;
    InterruptPump pump(p);

    SearchDisks(p);

    progress.Clear();
    p.services.frontend = &cli.frontend;

    PrintListLines(p);
    Out().Flush();
    if (!p.catalog.TempCatalogOpen) return EXIT_REPORTED;
    if (search.output.empty()) {
        DiscardTempCatalog(p);
    } else {
        // Every way the save can fail keeps the search's temporary catalog
        // and says where it is: giving up returns here, the answers that
        // end the program end in ExitingEnding.
        cli.ending.savingTo = output;
        const bool saved = SaveCatalogFileAs(p, output);
        cli.ending.savingTo.clear();
        if (!saved) {
            ReportNotSaved(output, p.catalog.TempCatalogPath);
            return EXIT_REPORTED;
        }
    }
    pump.RememberTempCatalog();  // saved or discarded: the name is nobody's now
    return cli.Status();
}

int DupsCommand(Cli& cli, const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        return Usage("dups takes one FILE");
    }
    Program& p = cli.p;
    OpenCatalogFile(p, args[0]);
    const int status = cli.Status();
    LastProgress progress;
    p.services.frontend = &progress;
    // What answering Yes to the finder's question "not sorted by Element
    // Name" does, done first: then the finder has nothing to ask. Fewer than
    // two elements have no order to change.
    ChooseSortOption(p, SORT_NAME);
    FindDuplicates(p);
    p.services.frontend = &cli.frontend;
    if (p.catalog.DupsShown) std::fprintf(stderr, "%s\n", progress.last.c_str());
    PrintListLines(p);
    return status;
}

int ResortCommand(Cli& cli, const std::vector<std::string>& args) {
    int16_t sort = -1;
    std::string file;
    const std::string usage = "resort takes --sort " + SortOptionRange() + " and one FILE";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--sort" && i + 1 < args.size() && ParseSortOption(args[i + 1], sort)) {
            ++i;
        } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
            file = args[i];
        } else {
            return Usage(usage);
        }
    }
    if (sort < 0 || file.empty()) return Usage(usage);
    Program& p = cli.p;
    p.settings.SortOption = SORT_NONE;
    OpenCatalogFile(p, file);
    ChooseSortOption(p, sort);
    PrintListLines(p);
    return cli.Status();
}

}  // namespace cli
