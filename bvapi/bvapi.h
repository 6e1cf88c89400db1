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

extern "C" {
// Run-time exit when the library is released; always 1.
int16_t WEP(int16_t exitCode);

// Creates the array's block; the new handle, or 0 on any failure.
uint16_t MEMORYBLOCKINIT(MBAControl* mba);
// 0 when freed, -1 when hBlock was 0, else the handle the system refused to free.
int16_t MEMORYBLOCKFREE(MBAControl* mba);
// Inserts a copy of `record` (sorted: after the last equal record; else appended).
int16_t MEMORYBLOCKINSERT(MBAControl* mba, const void* record);
// Copies record number `recno` (1-based) into `dest`.
int16_t MEMORYBLOCKGET(MBAControl* mba, void* dest, int32_t recno);
// Writes record number `recno` (1-based) from `src`, growing the block as needed.
int16_t MEMORYBLOCKPUT(MBAControl* mba, const void* src, int32_t recno);
// Finds the first record matching `key`: its number, or a negative status.
int32_t MEMORYBLOCKSEARCH(MBAControl* mba, void* dest, const void* key);
}

// The dialog wrappers are declared in bvapi/bvapi_dialogs.h.
