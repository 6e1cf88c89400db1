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
