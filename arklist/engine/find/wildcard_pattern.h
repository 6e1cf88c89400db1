// The program's wildcards (arklist/text/wildcards.h) matched against a whole
// text in memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/find/name_pattern.h"
#include "arklist/text/wildcards.h"

class WildcardPattern : public NamePattern {
  public:
    // Compiles `pattern`; matchCase false compares folded texts (case_fold.h),
    // ranges included: [a-z] takes "Q" too. Returns nothing, with `error`
    // set to BAD_WILDCARDS, for a range whose end comes before its start
    // ([z-a]).
    static std::optional<WildcardPattern> Compile(std::string_view pattern, bool matchCase,
                                                  PatternError& error);

    bool Matches(std::string_view text, std::string_view folded) const override;

    // Whether the whole of `text` (folded already where matchCase is false)
    // matches.
    bool MatchesWhole(std::string_view text) const;

  private:
    using Token = WildcardToken;
    bool MatchesOne(const Token& t, std::string_view text, size_t at, size_t* next) const;
    bool MatchesBetweenStars(std::string_view text, size_t first, size_t last) const;

    std::vector<Token> tokens_;
    // The first and the last star, or NO_STAR.
    static constexpr size_t NO_STAR = static_cast<size_t>(-1);
    size_t firstStar_ = NO_STAR, lastStar_ = NO_STAR;
    bool matchCase_ = false;
};
