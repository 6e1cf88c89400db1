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

#include "arklist/engine/catalog/element_record.h"
#include "arklist/engine/catalog/sort_orders.h"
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
//
// With a `stopText` the sort is one that may take long and that the user
// may stop: once it has run a while the progress text says "Sorting 1,000
// elements…" with a progress bar, the count shows the elements, the events
// run as PollEvents runs them, and Stop Current Process (CancelRequested
// set while it runs; a request made before it is not its own) ends it
// within a few milliseconds with `stopText` as the stop message
// (StopRequestText). The store then keeps its records in the order they
// came and becomes unsorted (the flags and keys of SORT_NONE), and the
// result is false. p.catalog.CancelRequested is set afterwards when it was
// set before or the sort was stopped.
struct StoreFill {
    uint16_t flags;  // the store's flags before the fill
    uint32_t first;  // the first record the fill adds
};
StoreFill BeginStoreFill(MBAControl& mba);
bool EndStoreFill(Program& p, MBAControl& mba, const char* storeName, const StoreFill& fill,
                  const char* stopText = nullptr);
// Both around `fill`, the sort one the user may stop with SORT_STOPPED_TEXT;
// the sort follows also when `fill` ends in an exception, which then passes
// on. False when the sort was stopped.
bool FillStore(Program& p, MBAControl& mba, const char* storeName,
               const std::function<void()>& fill);

// The phase text of a long sort: "Sorting 1,000,000 elements…".
std::string SortingText(uint32_t elements);
// The stop message of a load's sort: the elements stay as they were found;
// and the progress line that says so afterwards.
inline constexpr const char* SORT_STOPPED_TEXT =
    "Sorting canceled by User request: the elements stay in the order they were found "
    "(No Sorting).";
inline constexpr const char* SORT_STOPPED_STATUS = "Not sorted: the elements as they were found";
// What Stop Current Process tells the user now: the stop message of the
// sort that runs, else "Current process has been canceled by User request".
std::string StopRequestText(const Program& p);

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
