/*
 * Creates, fills, sorts and frees the record stores kept by the memory block library, and turns
 * its error codes into a message that ends the program. The catalog's store and the temporary one
 * go through the same helpers, told apart by control block and name. A bulk fill runs
 * BeginStoreFill, the insertions, then EndStoreFill, which sorts once at the end. During that sort
 * WatchSort polls events, and CancelRequested and SortStopText in p.catalog carry a stop between
 * the user's side and the sort. Changes to the catalog's store raise StoreChanges.
 */
#include "arklist/engine/catalog/store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/search/scan_report.h"

namespace {

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

// The 64-bit parameter takes unsigned 32-bit counts and negative error codes alike without
// changing their value.
std::string Dec(int64_t v) { return std::to_string(v); }

void Create(Program& p, MBAControl& mba, const char* storeName, const char* creator,
            void (*release)(Program&)) {
    // Must come before the handle is zeroed: the release needs the old handle, and the block could
    // not be freed once it was lost.
    release(p);
    mba.hBlock = 0;
    mba.count = 0;
    mba.recordSize = sizeof(ElementRecord);
    mba.flags = MBA_SORTED;
    if (!SetSortKeys(mba, p.settings.SortOption)) {
        p.services.boxes->MsgBox(std::string("Invalid SortOption in ") + creator,
                                 platform::mb::ICONSTOP, p.values.AppTitle);
        p.services.ending->End(1);
    }
    // Here 0 means failure, unlike the other library calls in this code, where any nonzero result
    // does. No code is available, so the report carries 0 and names it "Unknown".
    if (p.services.bvapi->MEMORYBLOCKINIT(&mba) == 0) ReportMBAError(p, 0, "INIT", storeName, mba);
}

void Free(Program& p, MBAControl& mba, const char* storeName) {
    // A zero handle means the store holds no block, so freeing one that was never created does
    // nothing.
    if (mba.hBlock == 0) return;
    const int16_t result = p.services.bvapi->MEMORYBLOCKFREE(&mba);
    if (result != 0) ReportMBAError(p, result, "FREE", storeName, mba);
}

}  // namespace

bool SetSortKeys(MBAControl& mba, int16_t sortOption) {
    const SortOrder* order = SortOrderOf(sortOption);
    // Leaves mba untouched for an unknown option, so the caller can still rely on its former keys.
    if (order == nullptr) return false;
    const SortKeys& keys = order->keys;
    mba.flags = keys.count == 0 ? 0 : MBA_SORTED;
    mba.keyCount = keys.count;
    // Writes all 16 entries, so that no key of a former, longer order stays behind the new ones.
    for (uint16_t i = 0; i < 16; ++i) mba.keys[i] = i < keys.count ? keys.list[i] : MBAKey{};
    return true;
}

void CreateMBA(Program& p) {
    Create(p, p.catalog.zrMBA, "zrMBA", "CreateMBA", &FreeMBA);
    ++p.catalog.StoreChanges;
}

void CreateTempMBA(Program& p) {
    Create(p, p.catalog.zrtMBA, "zrtMBA", "CreateTempMBA", &FreeTempMBA);
}

void FreeMBA(Program& p) {
    Free(p, p.catalog.zrMBA, "zrMBA");
    ++p.catalog.StoreChanges;
}

void FreeTempMBA(Program& p) { Free(p, p.catalog.zrtMBA, "zrtMBA"); }

void FreeStores(Program& p) {
    FreeMBA(p);
    FreeTempMBA(p);
}

void AdoptTempMBA(Program& p) {
    // The catalog's old block has to go before its control is overwritten, or its handle would be
    // lost.
    FreeMBA(p);
    p.catalog.zrMBA = p.catalog.zrtMBA;
    // The block now belongs to zrMBA alone. Without this, FreeTempMBA would free the memory the
    // catalog is using.
    p.catalog.zrtMBA.hBlock = 0;
    ++p.catalog.StoreChanges;
}

StoreFill BeginStoreFill(MBAControl& mba) {
    // Record numbers start at 1, so with 12 records present the first new one is 13. The flags are
    // saved before the sorted bit is cleared below, for EndStoreFill to put back.
    const StoreFill fill{mba.flags, mba.count + 1};
    // An unsorted store appends: one insertion costs a copy, not a move of
    // every record behind it, and grows and fails as a sorted one does.
    mba.flags = static_cast<uint16_t>(mba.flags & ~MBA_SORTED);
    return fill;
}

namespace {

// A sort the user may stop, while it runs.
struct SortPhase {
    Program& p;
    uint32_t elements;
    bool shown = false;
    // No percentage equals -1, so the first report sets the bar even when it stands at 0.
    int percent = -1;
};

// The library's report of how far the sort has come: the phase shows from
// the first one on, as the library reports only a sort that runs a while.
int16_t WatchSort(void* context, uint32_t done, uint32_t total) {
    SortPhase& phase = *static_cast<SortPhase*>(context);
    Frontend& frontend = *phase.p.services.frontend;
    if (!phase.shown) {
        phase.shown = true;
        frontend.SetProgressText(SortingText(phase.elements));
        frontend.SetProgressVisible(true);
        frontend.SetRecordCountText(std::to_string(phase.elements));
        frontend.SetJobPhase(JobPhase::Sorting, 0, phase.elements);
    }
    // The product needs 64 bits: 50,000,000 records times 100 is already more than 32 bits hold.
    const int percent = total == 0 ? 0 : static_cast<int>(uint64_t{done} * 100 / total);
    if (percent != phase.percent) frontend.SetProgressBar(percent);
    phase.percent = percent;
    // Handling events is what lets a stop request arrive during the sort, so the flag is read only
    // afterwards. Returning 1 asks the library to end the sort.
    PollEvents(phase.p);
    return phase.p.catalog.CancelRequested ? 1 : 0;
}

}  // namespace

std::string SortingText(uint32_t elements) {
    return "Sorting " + WithThousands(elements) + " elements\u2026";
}

std::string StopRequestText(const Program& p) {
    // The text is set only while a stoppable sort runs, so the same request gets a different
    // answer during a read and during a sort.
    return p.catalog.SortStopText != nullptr ? p.catalog.SortStopText
                                             : "Current process has been canceled by User request";
}

bool EndStoreFill(Program& p, MBAControl& mba, const char* storeName, const StoreFill& fill,
                  const char* stopText) {
    // Restored ahead of the early returns, so that a store without a block also gets its own flags
    // back.
    mba.flags = fill.flags;
    if (&mba == &p.catalog.zrMBA) ++p.catalog.StoreChanges;
    if (mba.hBlock == 0) return true;
    // The fill may have left fewer records than it began with: if it began at 101 and 40 remain,
    // the start becomes 41, just past the end.
    const auto first = static_cast<int32_t>(std::min(fill.first, mba.count + 1));
    if (stopText == nullptr) {
        const int16_t result = p.services.bvapi->MEMORYBLOCKSORTEX(&mba, first, nullptr, nullptr);
        if (result != 0) ReportMBAError(p, result, "SORT", storeName, mba);
        return true;
    }
    SortPhase phase{p, mba.count};
    // A request left from the read would end the sort at its first report. It is set aside here
    // and put back after the sort, so the caller still learns that the read was cut short.
    const bool stoppedBefore = p.catalog.CancelRequested;
    p.catalog.CancelRequested = false;
    p.catalog.SortStopText = stopText;
    const int16_t result = p.services.bvapi->MEMORYBLOCKSORTEX(&mba, first, &WatchSort, &phase);
    p.catalog.SortStopText = nullptr;
    p.catalog.CancelRequested = stoppedBefore || result == MBA_ERR_STOPPED;
    if (phase.shown) p.services.frontend->SetProgressBar(-1);
    if (result == MBA_ERR_STOPPED) {
        // The records are not in key order after a stop, so the control must no longer claim they
        // are; later insertions then append.
        SetSortKeys(mba, SORT_NONE);
        return false;
    }
    if (result != 0) ReportMBAError(p, result, "SORT", storeName, mba);
    return true;
}

bool FillStore(Program& p, MBAControl& mba, const char* storeName,
               const std::function<void()>& fill) {
    const StoreFill started = BeginStoreFill(mba);
    try {
        fill();
    } catch (...) {
        // A fill that throws still gets its flags back and its records sorted before the exception
        // goes on. Whether the user stopped this sort is not passed on.
        EndStoreFill(p, mba, storeName, started, SORT_STOPPED_TEXT);
        throw;
    }
    return EndStoreFill(p, mba, storeName, started, SORT_STOPPED_TEXT);
}

void MBAInsert(Program& p, MBAControl& mba, const char* storeName, const ElementRecord& rec) {
    if (&mba == &p.catalog.zrMBA) ++p.catalog.StoreChanges;
    const int16_t result = p.services.bvapi->MEMORYBLOCKINSERT(&mba, &rec);
    if (result != 0) ReportMBAError(p, result, "INSERT", storeName, mba);
}

void MBAGet(Program& p, MBAControl& mba, const char* storeName, ElementRecord& dest,
            int32_t recno) {
    const int16_t result = p.services.bvapi->MEMORYBLOCKGET(&mba, &dest, recno);
    if (result != 0) ReportMBAError(p, result, "GET", storeName, mba);
}

void CatalogInsert(Program& p, const ElementRecord& rec) {
    MBAInsert(p, p.catalog.zrMBA, "zrMBA", rec);
}

void CatalogGet(Program& p, ElementRecord& dest, int32_t recno) {
    MBAGet(p, p.catalog.zrMBA, "zrMBA", dest, recno);
}

void CatalogPut(Program& p, const ElementRecord& rec, int32_t recno) {
    ++p.catalog.StoreChanges;
    const int16_t result = p.services.bvapi->MEMORYBLOCKPUT(&p.catalog.zrMBA, &rec, recno);
    if (result != 0) ReportMBAError(p, result, "PUT", "zrMBA", p.catalog.zrMBA);
}

std::string MBAErrorName(int32_t code) {
    static constexpr const char* kNames[] = {
        "No Handle",        "GlobalLock",        "Resize/Out of Memory", "Invalid Record Size",
        "Bad Rec# Get/Put", "Key Ptr or Length", "Dups Not Allowed",     "Key Not Found",
        "Max Sort Keys",    "Bad Sort Type"};
    // Maps -1 to the first name and -10 to the tenth; anything outside that range would index past
    // the table.
    if (code <= -1 && code >= -10) return kNames[-code - 1];
    return "Unknown";
}

std::string MBAErrorText(int32_t code, const std::string& operation, const std::string& storeName,
                         const MBAControl& mba) {
    std::string text = "MBA error: " + Dec(code) + " in " + operation + " of " + storeName + "  (" +
                       MBAErrorName(code) + ")\n";
    text += "GH:" + Hex(mba.hBlock) + " GS:" + Dec(mba.blockSize) + " F:" + Hex(mba.flags) +
            " S:" + Dec(mba.recordSize) + " C:" + Dec(mba.count) + " M:" + Dec(mba.capacity) +
            " SC:" + Dec(mba.keyCount);
    // The bound of 16 keeps the loop inside mba.keys even if the control being reported holds a
    // larger keyCount.
    for (uint16_t i = 0; i < mba.keyCount && i < 16; ++i) {
        const MBAKey& k = mba.keys[i];
        text += "\nSort: " + Dec(i) + " KF:" + Hex(k.type) + " KP:" + Dec(k.offset) +
                " KL:" + Dec(k.length);
    }
    return text;
}

void ReportMBAError(Program& p, int32_t code, const std::string& operation,
                    const std::string& storeName, const MBAControl& mba) {
    p.services.boxes->MsgBox(MBAErrorText(code, operation, storeName, mba), platform::mb::ICONSTOP,
                             p.values.AppTitle + " [Memory Block Array]");
    p.services.ending->End(1);
    std::abort();  // End never returns; this keeps the promise of [[noreturn]] visible
}
