// The catalog element: one record per archive member, 38 bytes, the record
// size handed to the memory block array.
#pragma once

#include <cstddef>
#include <cstdint>

// What a zero byte of a name becomes in the two text fields. The store's
// text comparison ends at a zero byte, so a name holding one would equal
// every name that begins with the bytes before it, and no order could hold.
// "/" never stands in either field: it always ends a folder in a member's
// name, and no file name holds it, so the bytes shown are the bytes stored
// (FillElementText, ElementText).
constexpr char ELEMENT_ZERO_BYTE = '/';

// The last 1-based position that centralPos and archivePos can hold. A
// catalog file grows past it only by records that no element points at (the
// end record).
constexpr uint64_t LAST_ELEMENT_POSITION = INT32_MAX;

#pragma pack(push, 1)
struct ElementRecord {
    char elementName[12];  // member file name without directory, space-padded
    char zipName[12];      // archive file name without directory, space-padded
    uint16_t fileDate;     // packed MS-DOS date of the member, as stored
    int32_t fileLength;    // uncompressed size in bytes
    int32_t centralPos;    // 1-based position of the copied central record
    int32_t archivePos;    // 1-based position of the archive record naming it
};
#pragma pack(pop)

static_assert(sizeof(ElementRecord) == 38);
static_assert(offsetof(ElementRecord, elementName) == 0);
static_assert(offsetof(ElementRecord, zipName) == 12);
static_assert(offsetof(ElementRecord, fileDate) == 24);
static_assert(offsetof(ElementRecord, fileLength) == 26);
static_assert(offsetof(ElementRecord, centralPos) == 30);
static_assert(offsetof(ElementRecord, archivePos) == 34);
