// The exported interface of libbvapi: the memory block array and the common
// dialog wrappers. Every export has C linkage and the argument order and
// widths of the library's export table; the caller owns every record and
// buffer it passes, and the library keeps no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

// Sort key descriptor: three unsigned 16-bit fields, 6 bytes.
#pragma pack(push, 1)
struct MBAKey {
    uint16_t type;    // key type code (bits 4..11) plus MBA_KEY_NOCASE (bit 12)
    uint16_t offset;  // byte offset of the key field in a record, from 0
    uint16_t length;  // text: set by the caller; numeric: rewritten to 2 or 4
};

// Control record of one array, owned by the caller: 116 bytes, packed.
struct MBAControl {
    uint16_t hBlock;      // GH: block handle, 0 when the array has no block
    uint32_t blockSize;   // GS: block size as last reported by the system
    uint16_t flags;       // F: MBA_SORTED, MBA_NODUPS
    uint16_t recordSize;  // S: 1..512
    uint32_t count;       // C: records in use, numbered 1..count
    uint32_t capacity;    // M: (blockSize - 16) / recordSize
    uint16_t keyCount;    // SC: 1..16 when sorted
    MBAKey keys[16];      // KF, KP, KL
};
#pragma pack(pop)

static_assert(sizeof(MBAKey) == 6);
static_assert(offsetof(MBAKey, type) == 0);
static_assert(offsetof(MBAKey, offset) == 2);
static_assert(offsetof(MBAKey, length) == 4);
static_assert(sizeof(MBAControl) == 116);
static_assert(offsetof(MBAControl, hBlock) == 0);
static_assert(offsetof(MBAControl, blockSize) == 2);
static_assert(offsetof(MBAControl, flags) == 6);
static_assert(offsetof(MBAControl, recordSize) == 8);
static_assert(offsetof(MBAControl, count) == 10);
static_assert(offsetof(MBAControl, capacity) == 14);
static_assert(offsetof(MBAControl, keyCount) == 18);
static_assert(offsetof(MBAControl, keys) == 20);

// flags
constexpr uint16_t MBA_SORTED = 0x0001;
constexpr uint16_t MBA_NODUPS = 0x0002;

// key types (type & 0x0FF0) and the modifier
constexpr uint16_t MBA_KEY_TYPE_MASK = 0x0FF0;
constexpr uint16_t MBA_KEY_TEXT = 0x0010;
constexpr uint16_t MBA_KEY_INT16 = 0x0020;
constexpr uint16_t MBA_KEY_INT32 = 0x0040;
constexpr uint16_t MBA_KEY_INT16_ALT = 0x0080;
constexpr uint16_t MBA_KEY_INT32_ALT = 0x0100;
constexpr uint16_t MBA_KEY_NOCASE = 0x1000;

// status codes
constexpr int16_t MBA_OK = 0;
constexpr int16_t MBA_ERR_NO_HANDLE = -1;
constexpr int16_t MBA_ERR_LOCK = -2;
constexpr int16_t MBA_ERR_RESIZE = -3;
constexpr int16_t MBA_ERR_RECORD_SIZE = -4;
constexpr int16_t MBA_ERR_RECORD_NUMBER = -5;
constexpr int16_t MBA_ERR_KEY = -6;
constexpr int16_t MBA_ERR_DUPLICATE = -7;
constexpr int16_t MBA_ERR_NOT_FOUND = -8;
constexpr int16_t MBA_ERR_KEY_COUNT = -9;
constexpr int16_t MBA_ERR_KEY_TYPE = -10;
// The caller's watch stopped a sort (MEMORYBLOCKSORTEX).
constexpr int16_t MBA_ERR_STOPPED = -11;

// How a long sort tells its caller how far it has come: `done` of `total`
// units of its own work (done <= total), after every bounded step of work
// (some 16,384 key comparisons or record moves). A non-zero answer stops
// the sort.
typedef int16_t (*MBASortWatch)(void* context, uint32_t done, uint32_t total);

// Exports are visible whatever the library's default visibility; the
// version script (bvapi.map) then names exactly which ones leave it.
#if defined(__GNUC__)
#define BVAPI_EXPORT __attribute__((visibility("default")))
#else
#define BVAPI_EXPORT
#endif

// Every array call takes the caller's control record, checks it in a fixed
// order and returns the first failing status; nothing is kept between calls
// and no pointer into the block is ever handed out. Record numbers count
// from 1. A control record must not be used by two callers at once.
extern "C" {
// Run-time exit when the library is released; always 1.
BVAPI_EXPORT int16_t WEP(int16_t exitCode);

// Creates the array's block (4096 bytes, zero-filled) and sets blockSize,
// count (0) and capacity. Before the call the caller sets hBlock to 0 and
// fills flags, recordSize and, when MBA_SORTED, keyCount and keys. Returns the
// new handle, or 0 on any failure (open array, bad record size, bad keys, no
// memory). Numeric key lengths are rewritten to 2 or 4 even when it fails.
BVAPI_EXPORT uint16_t MEMORYBLOCKINIT(MBAControl* mba);
// Frees the block: 0 when freed (blockSize, count and capacity become 0; the
// flags, record size and keys stay for another create), -1 when hBlock was 0,
// else the handle the system refused to free (nothing changed).
BVAPI_EXPORT int16_t MEMORYBLOCKFREE(MBAControl* mba);
// Inserts a copy of `record` (recordSize bytes). Sorted: at its key order,
// after the last record equal to it on every key (-7 instead when
// MBA_NODUPS); unsorted: appended. The block may grow, as put grows it, and
// get a new handle.
BVAPI_EXPORT int16_t MEMORYBLOCKINSERT(MBAControl* mba, const void* record);
// Puts records `first`..count in place among records 1..first-1, exactly
// as taking them out and inserting them again with MEMORYBLOCKINSERT, one
// at a time in number order, would: records before `first` are taken as
// they stand, and equal records end in number order behind the equal ones
// before `first`. With MBA_NODUPS a record that insertion would refuse is
// dropped instead: count falls by one for each, the slots freed at the end
// read as zero bytes, and the result is -7. An unsorted array stays as it
// is. The block never grows; with more than 8 records to place they are
// copied into a new block of the same size, which takes the old one's
// place (hBlock changes, as a growth may change it), or, without memory
// for one, moved in the block itself. From 262,144 records to place on,
// the sort runs on several threads (the processors, at most 16;
// BVAPI_SORT_THREADS=N in the environment sets how many, 1 for the
// calling thread alone) and the records move in the block itself, so that
// a sort holds at most 16 bytes a record beside the array.
// Checks as insert does (-1, the key check, -4), then -5 when `first` is
// outside 1..count+1; -2 when the block cannot be locked (nothing moved).
// Filling a sorted array this way takes n log n where inserting takes n²:
// clear MBA_SORTED, insert the records (an unsorted insertion appends, and
// grows and fails as a sorted one would, but for -7 and the key check), set
// MBA_SORTED again and sort from the first record inserted.
BVAPI_EXPORT int16_t MEMORYBLOCKSORT(MBAControl* mba, int32_t first);
// MEMORYBLOCKSORT, calling `watch` (when not null) with `context` as it
// goes; a sort of a few thousand records may end before the first call.
// When the watch answers non-zero the sort ends within one more step and
// returns -11: the control record, the block and every record are then
// exactly as they were before the call (records `first`..count in the
// order they stood, none refused by MBA_NODUPS). Where the memory to work
// in is not to be had (4 bytes a record, and a block of the array's size
// for the last step), the records move in the block itself: the watch is
// still called then, but its answer is not taken. A sort on several
// threads calls the watch about every millisecond from the calling thread
// and ends its threads within a few milliseconds of a stop; its last step,
// moving the records in the block once their order is known, is not
// stopped (the result is then that of a sort not stopped; the step takes
// some 0.1 to 0.35 s, by the machine's load, for ten million records of
// 38 bytes on 15 processors).
BVAPI_EXPORT int16_t MEMORYBLOCKSORTEX(MBAControl* mba, int32_t first, MBASortWatch watch,
                                       void* context);
// Copies record `recno` (1..count) into `dest` (recordSize bytes); `dest` is
// untouched on failure.
BVAPI_EXPORT int16_t MEMORYBLOCKGET(MBAControl* mba, void* dest, int32_t recno);
// Writes record `recno` (1 or more) from `src`, growing the block step by
// step until it fits (4096 bytes a step below 64 KB, an eighth of the size
// above, in whole 4096-byte steps; one resize each); count is raised to
// `recno` when below. Keys are not looked at. On -3 the steps that
// succeeded stay; on -2 the growth and the raised count stay but the
// record is not written.
BVAPI_EXPORT int16_t MEMORYBLOCKPUT(MBAControl* mba, const void* src, int32_t recno);
// Finds the first record whose key fields match `key` (laid out as one key
// field, not a whole record; for a sorted array compared on every sort key,
// for an unsorted one on keys[0]), copies it into `dest` and returns its
// number; a negative status otherwise (-8 when nothing matches), `dest` then
// untouched. The array is never changed.
BVAPI_EXPORT int32_t MEMORYBLOCKSEARCH(MBAControl* mba, void* dest, const void* key);
}

// The dialog wrappers are declared in bvapi/bvapi_dialogs.h.
