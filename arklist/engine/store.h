// The two element stores of a Program, p.catalog.zrMBA (the catalog, named
// "zrMBA") and p.catalog.zrtMBA (the temporary store of the duplicate finder
// and the re-sort, named "zrtMBA"), kept in the library's memory block array.
//
// Every library call goes through the checked calls below: a failed call
// shows the fatal report (ReportMBAError) and ends the program through
// p.services.ending, so none of them returns on failure. Record numbers are
// 1-based.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "arklist/engine/element_record.h"
#include "arklist/engine/sort_orders.h"
#include "bvapi/bvapi.h"

struct Program;

// Sets flags, keyCount and keys of `mba` for `sortOption`, as its row of
// kSortOrders gives them; returns false, leaving them unchanged, for a value
// that names no order.
bool SetSortKeys(MBAControl& mba, int16_t sortOption);

// Frees the store, then creates it empty with the keys of
// p.settings.SortOption. An invalid SortOption shows
// "Invalid SortOption in CreateMBA" (or "... in CreateTempMBA") and ends the
// program.
void CreateMBA(Program& p);
void CreateTempMBA(Program& p);
// Releases the store's block when it has one; no library call otherwise.
void FreeMBA(Program& p);
void FreeTempMBA(Program& p);
// Both: FreeMBA, then FreeTempMBA.
void FreeStores(Program& p);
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
// Writes `rec` over record `recno` of the catalog store, in place: the
// store's order is not looked at ("PUT").
void CatalogPut(Program& p, const ElementRecord& rec, int32_t recno);

// The error name of a library status code ("Unknown" for any other code).
std::string MBAErrorName(int32_t code);
// The whole text of the fatal report, line feeds included.
std::string MBAErrorText(int32_t code, const std::string& operation, const std::string& storeName,
                         const MBAControl& mba);
// Shows the report (stop icon, title AppTitle + " [Memory Block Array]")
// and ends the program.
[[noreturn]] void ReportMBAError(Program& p, int32_t code, const std::string& operation,
                                 const std::string& storeName, const MBAControl& mba);
