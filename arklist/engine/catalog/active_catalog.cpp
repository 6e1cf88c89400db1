#include "arklist/engine/catalog/active_catalog.h"

#include <algorithm>
#include <utility>

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/shown/element_info.h"

namespace {

constexpr uint64_t kRecordBits = 0xFFFFFFFFu;

// Orders (position << 32 | record) entries by position, the records of one
// position in the order they came: two stable passes over 16 bits each, so
// that the first Show in the List of a sorted catalog costs about as much as
// one walk of its store.
void SortByPosition(std::vector<uint64_t>& entries) {
    std::vector<uint64_t> scratch(entries.size());
    std::vector<size_t> starts(size_t{1} << 16);
    for (const int shift : {32, 48}) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const uint64_t v : entries) ++starts[(v >> shift) & 0xFFFF];
        size_t at = 0;
        for (size_t& start : starts) at += std::exchange(start, at);
        for (const uint64_t v : entries) scratch[starts[(v >> shift) & 0xFFFF]++] = v;
        entries.swap(scratch);
    }
}

}  // namespace

bool PositionIndex::Current(const Program& p) const {
    return built_ && builtAt_ == p.catalog.StoreChanges;
}

void PositionIndex::Build(Program& p) {
    entries_.clear();
    const auto count = static_cast<int32_t>(p.catalog.zrMBA.count);
    entries_.reserve(static_cast<size_t>(count));
    ElementRecord e{};
    for (int32_t r = 1; r <= count; ++r) {
        CatalogGet(p, e, r);
        // An element without a position (none is made so) cannot be asked for.
        if (e.centralPos < 1) continue;
        entries_.push_back(static_cast<uint64_t>(e.centralPos) << 32 | static_cast<uint32_t>(r));
    }
    // A catalog read in file order is in position order already.
    if (!std::is_sorted(entries_.begin(), entries_.end())) SortByPosition(entries_);
    builtAt_ = p.catalog.StoreChanges;
    built_ = true;
}

int32_t PositionIndex::RecordOf(Program& p, uint64_t centralPos) {
    if (centralPos == 0 || centralPos > kRecordBits) return 0;
    if (!Current(p)) Build(p);
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), centralPos << 32);
    if (at == entries_.end() || (*at >> 32) != centralPos) return 0;
    return static_cast<int32_t>(*at & kRecordBits);
}

std::shared_ptr<const MemberTable> MemberTables::Find(const std::string& path, uint64_t dataChanges,
                                                      const platform::CodePage& page) const {
    if (path != path_ || dataChanges != dataChanges_) return nullptr;
    for (const Kept& k : kept_) {
        if (k.page == page) return k.table;
    }
    return nullptr;
}

void MemberTables::Keep(const std::string& path, uint64_t dataChanges,
                        const platform::CodePage& page, std::shared_ptr<const MemberTable> table) {
    if (path != path_ || dataChanges != dataChanges_) {
        kept_.clear();
        path_ = path;
        dataChanges_ = dataChanges;
    }
    std::erase_if(kept_, [&](const Kept& k) { return k.page == page; });
    // A table of a large catalog takes as much memory as its store and more:
    // only the last few code pages stay.
    if (kept_.size() >= kKeptPages) kept_.erase(kept_.begin());
    kept_.push_back({page, std::move(table)});
}

void MemberTables::Clear() {
    kept_.clear();
    path_.clear();
}

std::shared_ptr<const MemberTable> CatalogMemberTable(Program& p, const platform::CodePage& page,
                                                      unsigned threads) {
    const std::string path = CatalogDataPath(p);
    if (path.empty()) return nullptr;
    if (auto kept = p.catalog.Members.Find(path, p.catalog.DataChanges, page)) return kept;
    MemberTableReading how;
    how.page = page;
    how.threads = threads;
    MemberTableRead read = ReadMemberTableOf(path, how, ProgramErrorPath(p));
    auto table = std::make_shared<const MemberTable>(std::move(read.table));
    // What a defect or a given-up read left out would be missed by the next
    // caller: only a whole table is kept.
    if (read.complete) p.catalog.Members.Keep(path, p.catalog.DataChanges, page, table);
    return table;
}
