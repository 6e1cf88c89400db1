// The commands of arklist-cli, one row each.
#include "arklist/cli/command.h"
#include "arklist/cli/list_command.h"
#include "arklist/cli/search_commands.h"

namespace cli {

namespace {

const CommandSpec kCommands[] = {
    {"list", "[--sort N] [--info] [--codepage N] FILE", "lists one ZIP archive or catalog file",
     &MakeCommand<ListCommand>},
    {"search",
     "[--start DIR | --all-drives | --drives LETTERS] [--sort N] [--codepage N] "
     "[--readahead N] [-o FILE.ARK]",
     "searches for ZIP archives and lists the catalog found", &MakeCommand<SearchCommand>},
    {"dups", "[--codepage N] FILE",
     "lists the elements of a catalog file whose names occur more than once",
     &MakeCommand<DupsCommand>},
    {"resort", "--sort N [--codepage N] FILE", "lists a catalog file re-sorted from its file order",
     &MakeCommand<ResortCommand>},
};

}  // namespace

std::span<const CommandSpec> Commands() { return kCommands; }

}  // namespace cli
