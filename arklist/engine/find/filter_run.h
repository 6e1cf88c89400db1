// Running a filter over a whole member index: a scan of the index's name
// buffer for what the pattern requires, on one or more threads, that can be
// called off between any two blocks of members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "arklist/engine/find/member_filter.h"
#include "arklist/engine/find/member_index.h"

// Members are taken in blocks of this many; the run asks whether it is
// called off before each block, on every thread it uses.
constexpr size_t FILTER_BLOCK = 4096;

struct FilterRunOptions {
    // Threads to share the scan among; the calling thread is one of them.
    // Fewer are used for a small index.
    unsigned threads = 1;
    // Asked before each block, from any of the run's threads, possibly at
    // the same time: must be safe for that and quick. Once it answers true
    // the run stops (its other threads at their next block). Empty: never.
    std::function<bool()> cancelled;
};

struct FilterResult {
    std::vector<uint32_t> members;  // the matching members, in index order
    bool cancelled = false;         // then `members` is empty
};

// Every member of `index` that `matcher` passes, as MemberMatcher::Matches
// tells one at a time. Empty when the matcher's pattern did not compile.
FilterResult RunFilter(const MemberIndex& index, const MemberMatcher& matcher,
                       const FilterRunOptions& options = {});
