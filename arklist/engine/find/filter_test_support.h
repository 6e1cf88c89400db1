// Filters written the short way for the tests of the Find filter, and the
// names their case tables go by in ctest.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "arklist/engine/find/member_filter.h"

namespace filter_test {

inline MemberFilter Text(std::string pattern) {
    MemberFilter f;
    f.pattern = std::move(pattern);
    return f;
}
inline MemberFilter Glob(std::string pattern) {
    MemberFilter f = Text(std::move(pattern));
    f.kind = PatternKind::WILDCARDS;
    return f;
}
inline MemberFilter Regex(std::string pattern) {
    MemberFilter f = Text(std::move(pattern));
    f.kind = PatternKind::REGEX;
    return f;
}
inline MemberFilter MatchCase(MemberFilter f) {
    f.matchCase = true;
    return f;
}
inline MemberFilter WithArchive(MemberFilter f) {
    f.archivePath = true;
    return f;
}
template <class Edit>
MemberFilter With(MemberFilter f, Edit edit) {
    edit(f);
    return f;
}

// A case's `what` as a test name: letters and digits, the rest '_'.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    }
};

}  // namespace filter_test
