// The one wildcard dialect of the program, the same in the Find window, in
// a search of catalogs and in a search of an export database: a pattern of
// the whole text. `*` any run of characters (also none, and "/" among them:
// a member's folders are part of its full name), `?` one character, `[...]`
// one character of a set: `[abc]`, ranges `[a-z]`, negated `[!a-z]` or
// `[^a-z]`, `]` first in the set or `-` first or last stands for itself. A
// backslash takes the next character as it is (`\*`, `\[`, `\\`); a
// backslash at the end stands for itself, and so does a `[` that no `]`
// closes. Characters are code points of UTF-8 text; a byte that is not part
// of well-formed UTF-8 counts as one character.
//
// Case is ignored by simple case folding (case_fold.h), ranges included:
// `[a-z]` takes "Q" too, and "σ" takes "ς" and "Σ".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WildcardRange {
    char32_t lo, hi;
};

// One element of a parsed pattern. Stars never follow each other.
struct WildcardToken {
    enum Kind { LITERAL, ANY, SET, STAR } kind;
    // LITERAL: the bytes to compare, folded where case is ignored.
    std::string literal;
    // SET: sorted and disjoint; where case is ignored, with the folded form
    // of each character of the set besides the set itself, to be compared
    // with folded text.
    std::vector<WildcardRange> ranges;
    bool negated = false;  // SET
};

// The tokens of `pattern`, or nothing, with `error` set to a line for the
// user, for a range whose end comes before its start ([z-a]).
std::optional<std::vector<WildcardToken>> ParseWildcards(std::string_view pattern, bool matchCase,
                                                         std::string& error);

// Whether folded code point `c` is in a SET token, negation included.
bool InWildcardSet(const WildcardToken& set, char32_t c);

// The pattern as a regular expression of the whole text, in the syntax that
// RE2 and PostgreSQL's advanced regular expressions share, to be matched
// with case taken as it is and with `.` matching a line break (as both do
// by default): where case is ignored, each letter stands as the class of
// all its cases, so that the regular expression matches what the pattern
// matches in memory, whatever case folding the engine running it has. A
// byte that is not well-formed UTF-8 stands as U+FFFD, as in the texts that
// the exports write. Nothing, with `error` set, where ParseWildcards fails.
std::optional<std::string> WildcardsToRegex(std::string_view pattern, bool matchCase,
                                            std::string& error);

// A plain text as such a regular expression, found anywhere: the substring
// search of a database in the same terms.
std::string TextToRegex(std::string_view text, bool matchCase);
