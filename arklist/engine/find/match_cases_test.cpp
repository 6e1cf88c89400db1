// The table of name patterns that every matcher runs
// (arklist/text/match_cases_testing.h), here in memory: the Find filter of
// the window and of `find FILE.ARK`.
#include <gtest/gtest.h>

#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/member_filter.h"
#include "arklist/text/match_cases_testing.h"

namespace {

TEST(MatchCasesInMemory, TheFindFilterAnswersTheTable) {
    MemberIndexBuilder b;
    const uint32_t archive = b.AddArchive("/z/names.zip");
    for (const std::string& name : match_cases::Names()) b.AddMember(archive, name, 1, 0, false);
    const MemberIndex index = b.Build();
    for (const match_cases::Case& c : match_cases::Cases()) {
        SCOPED_TRACE(c.what);
        MemberFilter f;
        f.pattern = c.pattern;
        f.kind = c.kind == match_cases::Kind::TEXT ? PatternKind::TEXT : PatternKind::WILDCARDS;
        f.matchCase = c.matchCase;
        const MemberMatcher matcher(f);
        ASSERT_TRUE(matcher.Ok()) << matcher.Error().message;
        std::vector<std::string> names;
        for (const uint32_t m : RunFilter(index, matcher).members)
            names.push_back(std::string(index.MatchName(m)));
        EXPECT_EQ(names, match_cases::NamesOf(c));
    }
}

}  // namespace
