/*
 * Keeps element records in two memory block arrays, each described by a control record that holds
 * its block, count, flags and sort keys. A store is created with the keys of the current sort
 * option, then filled either by sorted insertions or by a fill that appends first and sorts once
 * at the end. The temporary store can take the place of the catalog by handing over its control
 * record. Failed library calls end in one fatal report, so callers have no status to test.
 */
#include "arklist/engine/store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "arklist/engine/program.h"

namespace {

constexpr uint16_t kNameKey = MBA_KEY_TEXT + MBA_KEY_NOCASE;
// Widths and offsets follow the layout of ElementRecord by themselves. The key types in
// SetSortKeys do not: a date or length field of another integer size needs another type there.
constexpr uint16_t kNameWidth = sizeof(ElementRecord::elementName);
constexpr uint16_t kZipWidth = sizeof(ElementRecord::zipName);
constexpr uint16_t kElementName = offsetof(ElementRecord, elementName);
constexpr uint16_t kZipName = offsetof(ElementRecord, zipName);
constexpr uint16_t kFileDate = offsetof(ElementRecord, fileDate);
constexpr uint16_t kFileLength = offsetof(ElementRecord, fileLength);

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

std::string Dec(int64_t v) { return std::to_string(v); }

void Create(Program& p, MBAControl& mba, const char* storeName, const char* creator,
            void (*release)(Program&)) {
    // Must come before hBlock is zeroed, or the handle of the old block would be lost and the
    // block never freed.
    release(p);
    mba.hBlock = 0;
    mba.count = 0;
    mba.recordSize = sizeof(ElementRecord);
    mba.flags = MBA_SORTED;
    // Replaces the flags set above, so a store with SORT_NONE ends up without MBA_SORTED.
    if (!SetSortKeys(mba, p.SortOption)) {
        p.boxes->MsgBox(std::string("Invalid SortOption in ") + creator, platform::mb::ICONSTOP,
                        p.AppTitle);
        p.ending->End(1);
    }
    // Here 0 means failure, while the other library calls return 0 for success. The report
    // therefore carries code 0, which MBAErrorName calls "Unknown".
    if (p.bvapi->MEMORYBLOCKINIT(&mba) == 0) ReportMBAError(p, 0, "INIT", storeName, mba);
}

void Free(Program& p, MBAControl& mba, const char* storeName) {
    if (mba.hBlock == 0) return;
    const int16_t result = p.bvapi->MEMORYBLOCKFREE(&mba);
    if (result != 0) ReportMBAError(p, result, "FREE", storeName, mba);
}

}  // namespace

// Builds the keys in a local array and writes to the control record only once the option is known
// to be valid. Orders by date or length add name and zip as further keys, so that records with
// equal dates still have a defined order.
bool SetSortKeys(MBAControl& mba, int16_t sortOption) {
    const MBAKey name{kNameKey, kElementName, kNameWidth};
    const MBAKey zip{kNameKey, kZipName, kZipWidth};
    MBAKey keys[3]{};
    uint16_t count = 0;
    switch (sortOption) {
        case SORT_NONE:
            break;
        case SORT_NAME:
            keys[0] = name;
            keys[1] = zip;
            count = 2;
            break;
        case SORT_ZIP:
            keys[0] = zip;
            keys[1] = name;
            count = 2;
            break;
        case SORT_DATE:
            keys[0] = {MBA_KEY_INT16, kFileDate, sizeof(ElementRecord::fileDate)};
            keys[1] = name;
            keys[2] = zip;
            count = 3;
            break;
        case SORT_LENGTH:
            keys[0] = {MBA_KEY_INT32, kFileLength, sizeof(ElementRecord::fileLength)};
            keys[1] = name;
            keys[2] = zip;
            count = 3;
            break;
        default:
            return false;
    }
    mba.flags = count == 0 ? 0 : MBA_SORTED;
    mba.keyCount = count;
    // Writes all 16 entries, so no key of an earlier order stays behind: going from date to name
    // order, keys[2] is cleared.
    for (uint16_t i = 0; i < 16; ++i) mba.keys[i] = i < count ? keys[i] : MBAKey{};
    return true;
}

void CreateMBA(Program& p) { Create(p, p.zrMBA, "zrMBA", "CreateMBA", &FreeMBA); }

void CreateTempMBA(Program& p) { Create(p, p.zrtMBA, "zrtMBA", "CreateTempMBA", &FreeTempMBA); }

void FreeMBA(Program& p) { Free(p, p.zrMBA, "zrMBA"); }

void FreeTempMBA(Program& p) { Free(p, p.zrtMBA, "zrtMBA"); }

void AdoptTempMBA(Program& p) {
    // The copy below overwrites the catalog's handle, so its block has to be freed first.
    FreeMBA(p);
    p.zrMBA = p.zrtMBA;
    // Both control records name the same block after the copy. Clearing this handle leaves the
    // catalog as its one owner; otherwise FreeTempMBA would free the catalog's records.
    p.zrtMBA.hBlock = 0;
}

StoreFill BeginStoreFill(MBAControl& mba) {
    // Taken before the flag is cleared, because EndStoreFill restores from it. In a store of 5
    // records the first one added will be number 6.
    const StoreFill fill{mba.flags, mba.count + 1};
    // An unsorted store appends: one insertion costs a copy, not a move of
    // every record behind it, and grows and fails as a sorted one does.
    mba.flags = static_cast<uint16_t>(mba.flags & ~MBA_SORTED);
    return fill;
}

void EndStoreFill(Program& p, MBAControl& mba, const char* storeName, const StoreFill& fill) {
    // Restored ahead of the early return, so a released store gets its flags back too, and ahead
    // of the sort, so a failure report shows the real flags.
    mba.flags = fill.flags;
    if (mba.hBlock == 0) return;
    // Never more than one past the last record: if the fill began at 5 records and the store now
    // holds 2, the start is min(6, 3) = 3.
    const auto first = static_cast<int32_t>(std::min(fill.first, mba.count + 1));
    const int16_t result = p.bvapi->MEMORYBLOCKSORT(&mba, first);
    if (result != 0) ReportMBAError(p, result, "SORT", storeName, mba);
}

void FillStore(Program& p, MBAControl& mba, const char* storeName,
               const std::function<void()>& fill) {
    const StoreFill started = BeginStoreFill(mba);
    try {
        fill();
    } catch (...) {
        // Without this an exception would leave the store with its sorted flag cleared and the new
        // records in arrival order.
        EndStoreFill(p, mba, storeName, started);
        throw;
    }
    EndStoreFill(p, mba, storeName, started);
}

void MBAInsert(Program& p, MBAControl& mba, const char* storeName, const ElementRecord& rec) {
    const int16_t result = p.bvapi->MEMORYBLOCKINSERT(&mba, &rec);
    if (result != 0) ReportMBAError(p, result, "INSERT", storeName, mba);
}

void MBAGet(Program& p, MBAControl& mba, const char* storeName, ElementRecord& dest,
            int32_t recno) {
    const int16_t result = p.bvapi->MEMORYBLOCKGET(&mba, &dest, recno);
    if (result != 0) ReportMBAError(p, result, "GET", storeName, mba);
}

void CatalogInsert(Program& p, const ElementRecord& rec) { MBAInsert(p, p.zrMBA, "zrMBA", rec); }

void CatalogGet(Program& p, ElementRecord& dest, int32_t recno) {
    MBAGet(p, p.zrMBA, "zrMBA", dest, recno);
}

std::string MBAErrorName(int32_t code) {
    static constexpr const char* kNames[] = {
        "No Handle",        "GlobalLock",        "Resize/Out of Memory", "Invalid Record Size",
        "Bad Rec# Get/Put", "Key Ptr or Length", "Dups Not Allowed",     "Key Not Found",
        "Max Sort Keys",    "Bad Sort Type"};
    // Codes run downward from -1 while the table runs upward from 0: -5 gives index 4, "Bad Rec#
    // Get/Put".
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
    // The second bound keeps the loop within the 16 entries that SetSortKeys fills, even if
    // keyCount holds a larger number when the error is reported.
    for (uint16_t i = 0; i < mba.keyCount && i < 16; ++i) {
        const MBAKey& k = mba.keys[i];
        text += "\nSort: " + Dec(i) + " KF:" + Hex(k.type) + " KP:" + Dec(k.offset) +
                " KL:" + Dec(k.length);
    }
    return text;
}

void ReportMBAError(Program& p, int32_t code, const std::string& operation,
                    const std::string& storeName, const MBAControl& mba) {
    p.boxes->MsgBox(MBAErrorText(code, operation, storeName, mba), platform::mb::ICONSTOP,
                    p.AppTitle + " [Memory Block Array]");
    p.ending->End(1);
    std::abort();  // End never returns; this keeps the promise of [[noreturn]] visible
}
