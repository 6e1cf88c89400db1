/*
 * Checks that the sort order table and its lookup agree: rows match their numbers, captions are
 * distinct, and numbers outside the table give null. It also ties each letter-search field to the
 * order's first key, since a letter search in a list sorted by another field would not find its
 * matches together.
 */
#include "arklist/engine/catalog/sort_orders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(SortOrders, EachRowIsTheOrderOfItsNumber) {
    ASSERT_EQ(kSortOrders.size(), static_cast<size_t>(SORT_ORDER_COUNT));
    // A set drops duplicates, so its final size equals the row count only if no two captions are
    // the same.
    std::set<std::string> captions;
    for (int16_t option = 0; option < SORT_ORDER_COUNT; ++option) {
        SCOPED_TRACE(option);
        const SortOrder* order = SortOrderOf(option);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->option, option);
        EXPECT_NE(std::strchr(order->caption, '&'), nullptr);  // an access key
        captions.insert(order->caption);
    }
    EXPECT_EQ(captions.size(), kSortOrders.size());
}

TEST(SortOrders, NoOtherNumberNamesAnOrder) {
    for (const int option : {-1, int{SORT_ORDER_COUNT}, 100, int{INT16_MIN}}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(SortOrderOf(static_cast<int16_t>(option)), nullptr);
    }
}

TEST(SortOrders, OnlyTheNameOrdersSearchByFirstLetter) {
    EXPECT_EQ(SortOrderOf(SORT_NAME)->letterField, &ElementRecord::elementName);
    EXPECT_EQ(SortOrderOf(SORT_ZIP)->letterField, &ElementRecord::zipName);
    for (const int16_t option : {SORT_NONE, SORT_DATE, SORT_LENGTH}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(SortOrderOf(option)->letterField, nullptr);
    }
}

TEST(SortOrders, TheFirstLetterFieldIsTheFirstKey) {
    for (const SortOrder& order : kSortOrders) {
        if (order.letterField == nullptr) continue;
        SCOPED_TRACE(order.caption);
        ElementRecord e{};
        // offsetof cannot take a member pointer held in a variable, so the offset is measured as
        // the byte distance within a real record.
        const auto field = reinterpret_cast<const char*>(&(e.*order.letterField)) -
                           reinterpret_cast<const char*>(&e);
        ASSERT_GE(order.keys.count, 1);
        EXPECT_EQ(order.keys.list[0].offset, field);
    }
}

}  // namespace
