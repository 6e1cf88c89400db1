// What the open catalog holds beside its files and its stores (program.h,
// ActiveCatalog): the way from a member's catalog position to its element
// in the store, the member tables read from the catalog's file, and the
// volumes it was read from. Each is made when first asked for and dropped
// when what it was made from changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arklist/engine/find/member_table.h"
#include "arklist/platform/code_page.h"

struct Program;

// From the catalog position of an element's central record (1-based, as the
// Find table and the catalog file give it) to the element's record number in
// the catalog store. Built from the store in one pass when first asked, and
// again once the store has changed (a load, a re-sort, the duplicates).
class PositionIndex {
  public:
    // The lowest record number (1-based) of an element whose central record
    // stands at `centralPos`; 0 when the store holds none.
    int32_t RecordOf(Program& p, uint64_t centralPos);

    // Whether the index matches the store as it is now.
    bool Current(const Program& p) const;

  private:
    void Build(Program& p);

    // (position << 32 | record number), in increasing order.
    std::vector<uint64_t> entries_;
    uint64_t builtAt_ = 0;  // ActiveCatalog::StoreChanges when built
    bool built_ = false;
};

// The member tables of the catalog's file: one for each of the last
// kKeptPages code pages it was shown in, as long as the file holds what they
// were read from.
class MemberTables {
  public:
    static constexpr size_t kKeptPages = 2;

    // The table of the file `path` in `page`, read while the catalog's data
    // was at `dataChanges` (ActiveCatalog::DataChanges); nullptr when none.
    std::shared_ptr<const MemberTable> Find(const std::string& path, uint64_t dataChanges,
                                            const platform::CodePage& page) const;
    // Keeps `table`, dropping the tables of any other path or data.
    void Keep(const std::string& path, uint64_t dataChanges, const platform::CodePage& page,
              std::shared_ptr<const MemberTable> table);
    void Clear();

  private:
    struct Kept {
        platform::CodePage page;
        std::shared_ptr<const MemberTable> table;
    };
    std::string path_;
    uint64_t dataChanges_ = 0;
    std::vector<Kept> kept_;
};

// The member table of the open catalog's file in `page`, as the catalog has
// it or, read now (ReadMemberTableOf under the program's error path), kept
// for the next call; nullptr without a catalog file. A file that cannot be
// read fully asks as the load does, and gives what was read; such a table
// is not kept.
std::shared_ptr<const MemberTable> CatalogMemberTable(Program& p, const platform::CodePage& page,
                                                      unsigned threads);
