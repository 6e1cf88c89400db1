// The orders the catalog can be kept in, one row each: the value of
// SortOption, the caption of its item in the Options menu, the keys of the
// catalog store, and the field the list's first-letter search looks at.
// The Options menu and its check marks, SetSortKeys, the SORT setting and
// the command line's --sort all read this table; another order is another
// row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "arklist/engine/catalog/element_record.h"
#include "bvapi/bvapi.h"

// The values of SortOption, each the number of its row.
constexpr int16_t SORT_NONE = 0;    // insertion order
constexpr int16_t SORT_NAME = 1;    // element name, then archive name
constexpr int16_t SORT_ZIP = 2;     // archive name, then element name
constexpr int16_t SORT_DATE = 3;    // date, then element name, then archive name
constexpr int16_t SORT_LENGTH = 4;  // length, then element name, then archive name
constexpr int16_t SORT_ORDER_COUNT = 5;

// The most keys one order uses.
constexpr size_t SORT_KEYS_MAX = 3;

// The store's keys of one order, in order of precedence; none: insertion
// order, and the store is not sorted.
struct SortKeys {
    uint16_t count = 0;
    std::array<MBAKey, SORT_KEYS_MAX> list{};
};

template <class... Key>
constexpr SortKeys Keys(Key... keys) {
    static_assert(sizeof...(keys) <= SORT_KEYS_MAX);
    return {static_cast<uint16_t>(sizeof...(keys)), {keys...}};
}

struct SortOrder {
    int16_t option;       // the value of SortOption
    const char* caption;  // the Options menu item; "&" marks its access key
    SortKeys keys;
    // The 12-byte field whose first letter the list's letter keys search
    // for; nullptr where the letter keys do not search.
    char (ElementRecord::*letterField)[12];
};

// The key descriptors of the element record's fields.
inline constexpr MBAKey kNameKey{MBA_KEY_TEXT + MBA_KEY_NOCASE,
                                 offsetof(ElementRecord, elementName),
                                 sizeof(ElementRecord::elementName)};
inline constexpr MBAKey kZipKey{MBA_KEY_TEXT + MBA_KEY_NOCASE, offsetof(ElementRecord, zipName),
                                sizeof(ElementRecord::zipName)};
inline constexpr MBAKey kDateKey{MBA_KEY_INT16, offsetof(ElementRecord, fileDate),
                                 sizeof(ElementRecord::fileDate)};
inline constexpr MBAKey kLengthKey{MBA_KEY_INT32, offsetof(ElementRecord, fileLength),
                                   sizeof(ElementRecord::fileLength)};

inline constexpr std::array<SortOrder, SORT_ORDER_COUNT> kSortOrders{{
    {SORT_NONE, "N&o Sorting", Keys(), nullptr},
    {SORT_NAME, "Sort by &Element Name", Keys(kNameKey, kZipKey), &ElementRecord::elementName},
    {SORT_ZIP, "Sort by &Zip Filename", Keys(kZipKey, kNameKey), &ElementRecord::zipName},
    {SORT_DATE, "Sort by &Date", Keys(kDateKey, kNameKey, kZipKey), nullptr},
    {SORT_LENGTH, "Sort by &Uncompressed Size", Keys(kLengthKey, kNameKey, kZipKey), nullptr},
}};

// The row of `sortOption`; nullptr for a value that names no order.
const SortOrder* SortOrderOf(int16_t sortOption);
