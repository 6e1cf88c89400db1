// Wildcards matched against a whole text: `*` any run of characters (also
// none, and "/" among them: a member's folders are part of its full name),
// `?` one character, `[...]` one character of a set: `[abc]`, ranges
// `[a-z]`, negated `[!a-z]` or `[^a-z]`, `]` first in the set or `-` first
// or last stands for itself. A backslash takes the next character as it is
// (`\*`, `\[`, `\\`); a backslash at the end stands for itself, and so does
// a `[` that no `]` closes. Characters are code points of UTF-8 text; a
// byte that is not part of well-formed UTF-8 counts as one character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/find/name_pattern.h"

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
    struct Range {
        char32_t lo, hi;
    };
    struct Token {
        enum Kind { LITERAL, ANY, SET, STAR } kind;
        std::string literal;        // LITERAL: bytes to compare
        std::vector<Range> ranges;  // SET: sorted, disjoint
        bool negated = false;       // SET
    };
    bool InSet(const Token& t, char32_t c) const;
    bool MatchesOne(const Token& t, std::string_view text, size_t at, size_t* next) const;
    bool MatchesBetweenStars(std::string_view text, size_t first, size_t last) const;

    std::vector<Token> tokens_;
    // The first and the last star, or NO_STAR.
    static constexpr size_t NO_STAR = static_cast<size_t>(-1);
    size_t firstStar_ = NO_STAR, lastStar_ = NO_STAR;
    bool matchCase_ = false;
};
