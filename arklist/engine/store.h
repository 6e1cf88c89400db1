// The two element stores of a Program, p.zrMBA (the catalog, named "zrMBA")
// and p.zrtMBA (the temporary store of the duplicate finder and the re-sort,
// named "zrtMBA"), kept in the library's memory block array.
//
// Every library call goes through the checked calls below: a failed call
// shows the fatal report (ReportMBAError) and ends the program through
// p.ending, so none of them returns on failure. Record numbers are 1-based.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "arklist/engine/element_record.h"
#include "bvapi/bvapi.h"

struct Program;

// The orders of the catalog (the values of Program::SortOption).
constexpr int16_t SORT_NONE = 0;    // insertion order
constexpr int16_t SORT_NAME = 1;    // element name, then archive name
constexpr int16_t SORT_ZIP = 2;     // archive name, then element name
constexpr int16_t SORT_DATE = 3;    // date, then element name, then archive name
constexpr int16_t SORT_LENGTH = 4;  // length, then element name, then archive name

// Sets flags, keyCount and keys of `mba` for `sortOption` (0..4); returns
// false, leaving them unchanged, for any other value.
bool SetSortKeys(MBAControl& mba, int16_t sortOption);

// Frees the store, then creates it empty with the keys of p.SortOption.
// An invalid SortOption shows "Invalid SortOption in CreateMBA" (or
// "... in CreateTempMBA") and ends the program.
void CreateMBA(Program& p);
void CreateTempMBA(Program& p);
// Releases the store's block when it has one; no library call otherwise.
void FreeMBA(Program& p);
void FreeTempMBA(Program& p);
// The temporary store becomes the catalog store: the old catalog block is
// freed, the whole control record copied, and zrtMBA left without a block.
void AdoptTempMBA(Program& p);

// Filling a store with one sort of the library (MEMORYBLOCKSORT): while a
// fill runs the store takes insertions in arrival order, and at its end the
// records it added are put in the store's order. The order, count and
// failures are exactly those of inserting them one by one, in n log n
// instead of n². Meanwhile the store must not be read, and its flags show 0
// in a fatal report.
//
// BeginStoreFill starts a fill of `mba`; EndStoreFill ends it on the store
// that holds the records then (the same control record, or the one it was
// adopted into), naming that store in the report of a failed sort ("SORT").
// A released store (hBlock 0) is not sorted.
struct StoreFill {
    uint16_t flags;  // the store's flags before the fill
    uint32_t first;  // the first record the fill adds
};
StoreFill BeginStoreFill(MBAControl& mba);
void EndStoreFill(Program& p, MBAControl& mba, const char* storeName, const StoreFill& fill);
// Both around `fill`; the sort follows also when `fill` ends in an
// exception, which then passes on.
void FillStore(Program& p, MBAControl& mba, const char* storeName,
               const std::function<void()>& fill);

// Checked calls; `storeName` names the store `mba` is ("zrMBA" or "zrtMBA").
void MBAInsert(Program& p, MBAControl& mba, const char* storeName, const ElementRecord& rec);
void MBAGet(Program& p, MBAControl& mba, const char* storeName, ElementRecord& dest, int32_t recno);
// The same on the catalog store.
void CatalogInsert(Program& p, const ElementRecord& rec);
void CatalogGet(Program& p, ElementRecord& dest, int32_t recno);

// The error name of a library status code ("Unknown" for any other code).
std::string MBAErrorName(int32_t code);
// The whole text of the fatal report, line feeds included.
std::string MBAErrorText(int32_t code, const std::string& operation, const std::string& storeName,
                         const MBAControl& mba);
// Shows the report (stop icon, title AppTitle + " [Memory Block Array]")
// and ends the program.
[[noreturn]] void ReportMBAError(Program& p, int32_t code, const std::string& operation,
                                 const std::string& storeName, const MBAControl& mba);
