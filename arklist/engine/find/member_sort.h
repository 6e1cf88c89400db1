// Stable sorts of member numbers by a column of the Find table. The values
// come from whoever holds them (the member index, the catalog's member
// table), through a function of the member number that is called once per
// member; members with equal values keep the order they had, in either
// direction, so that sorting by one column and then another orders by the
// second and then the first.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

enum class SortDirection { ASCENDING, DESCENDING };

// The sorts behind the templates below: keys[i] and texts[i] belong to
// members[i]. Texts compare as unsigned bytes, a text before any longer one
// it begins.
void SortByKeys(std::span<uint32_t> members, std::span<const uint64_t> keys, SortDirection order);
void SortByTexts(std::span<uint32_t> members, std::span<const std::string_view> texts,
                 SortDirection order);

// keyOf(member) -> uint64_t: sizes, dates (DosStamp), CRC-32s, method
// numbers, flags; OrderedKey for signed and floating-point values.
template <class KeyOf>
void SortMembersByNumber(std::span<uint32_t> members, KeyOf&& keyOf, SortDirection order) {
    std::vector<uint64_t> keys(members.size());
    for (size_t i = 0; i < members.size(); ++i) keys[i] = keyOf(members[i]);
    SortByKeys(members, keys, order);
}

// textOf(member) -> std::string_view, valid until the sort returns: names,
// archive paths, comments. For an order that ignores case, give the folded
// texts (MemberIndex::FoldedName).
template <class TextOf>
void SortMembersByText(std::span<uint32_t> members, TextOf&& textOf, SortDirection order) {
    std::vector<std::string_view> texts(members.size());
    for (size_t i = 0; i < members.size(); ++i) texts[i] = textOf(members[i]);
    SortByTexts(members, texts, order);
}

// The rank of each of `count` values (textOf(i) for i from 0) in sorted
// order, equal texts sharing one: for a column with few distinct values,
// such as the archive's path, sort the values once and then the members by
// the rank of theirs.
template <class TextOf>
std::vector<uint32_t> TextRanks(size_t count, TextOf&& textOf) {
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
    SortMembersByText(order, textOf, SortDirection::ASCENDING);
    std::vector<uint32_t> rank(count);
    uint32_t r = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && textOf(order[i]) != textOf(order[i - 1])) ++r;
        rank[order[i]] = r;
    }
    return rank;
}

// The position of each member in `sorted`, a sorted list of all `count`
// members: a key that puts any list of members in the same order. While the
// user types, a sorted table sorts each new filter's result by it
// (SortMembersByNumber, a few milliseconds for a million) instead of by the
// column again.
std::vector<uint32_t> PositionsOf(std::span<const uint32_t> sorted, size_t count);

// Keys that order as the values they stand for.
constexpr uint64_t OrderedKey(int64_t v) { return static_cast<uint64_t>(v) ^ (uint64_t{1} << 63); }
inline uint64_t OrderedKey(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    return (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
}
