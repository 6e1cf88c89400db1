/*
 * Reads one catalog file into a member table, groups its members by content and writes the groups
 * to standard output, then a total to standard error. Reading and grouping are finished before the
 * first line is printed. The groups refer to members by index, so the table has to outlive the
 * printing, which looks up names and archive paths in it.
 */
#include "arklist/cli/content_dups.h"

#include <cstdio>

#include "arklist/cli/cli.h"
#include "arklist/cli/command_line.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/find/content_duplicates.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/shown/tsv_text.h"
#include "arklist/export/text_encoding.h"
#include "arklist/platform/error_path.h"

namespace cli {

int PrintContentDuplicates(Cli& cli, const std::string& file,
                           const std::optional<platform::CodePage>& page) {
    Program& p = cli.p;
    ApplyCodePage(p, page);
    MemberTableReading how;
    // Read after ApplyCodePage, so that a page given on the command line is the one the names are
    // decoded in.
    how.page = p.settings.CodePage;
    how.threads = FilterWorker::DefaultThreads();
    const MemberTableRead read = ReadMemberTableOf(file, how, ProgramErrorPath(p));
    int status = cli.Status();
    // An incomplete read does not stop the listing: what was read is still grouped and printed,
    // but the exit status reports the failure.
    if (!read.complete) {
        ReportIncompleteRead(file, read);
        status = EXIT_REPORTED;
    }
    const MemberTable& t = read.table;
    const ContentDuplicates dups = FindContentDuplicates(t);
    for (const ContentGroup& g : dups.groups) {
        // Tested once per group, so after a failed write the rest of the current group still goes
        // through Out() before the loop ends.
        if (Out().Failed()) break;
        Out().LineFrom([&](std::string& out) {
            out += std::to_string(g.count) + " copies of " + std::to_string(g.size) +
                   " bytes, CRC-32 ";
            AppendCrc32(out, g.crc32);
            out += ", " + std::to_string(g.SavedBytes()) + " bytes to save";
        });
        for (const uint32_t m : dups.MembersOf(g)) {
            Out().LineFrom([&](std::string& out) {
                out.push_back('\t');
                AppendTsvText(out, t.Name(m));
                out.push_back('\t');
                AppendTsvText(out, t.ArchivePath(t.ArchiveOf(m)));
            });
        }
    }
    // Flushed before the test, since an error in writing buffered lines may show only now.
    Out().Flush();
    if (Out().Failed()) EndIfReaderGone();
    std::fprintf(stderr, "%zu groups of duplicate contents, %llu bytes to save\n",
                 dups.groups.size(), static_cast<unsigned long long>(dups.SavedBytes()));
    return Out().Failed() ? EXIT_REPORTED : status;
}

}  // namespace cli
