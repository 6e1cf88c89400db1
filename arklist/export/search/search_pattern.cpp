/*
 * Turns a search pattern into one compiled RE2 expression that Matches runs against each text. The
 * constructor cleans the pattern, builds the expression by kind, and collects the literals an
 * index can look up first. Only a regular expression relies on RE2's own case option.
 */
#include "arklist/export/search/search_pattern.h"

#include <re2/re2.h>

#include "arklist/export/export_error.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/wildcards.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of code points of clean UTF-8.
size_t CodePoints(std::string_view s) {
    // Every byte that is not a continuation byte starts a code point: C3 A9 has one such byte, so
    // it counts as 1.
    size_t n = 0;
    for (const char c : s) n += !IsContinuation(c);
    return n;
}

// The literal runs of wildcards (text between its wildcards and sets).
std::vector<std::string> GlobLiterals(std::string_view g) {
    // CaseExactRegex has already raised for wildcards it cannot use, so the error is dropped here.
    std::string ignored;
    std::vector<std::string> runs;
    for (const WildcardToken& t :
         ParseWildcards(g, true, ignored).value_or(std::vector<WildcardToken>{}))
        if (t.kind == WildcardToken::LITERAL) runs.push_back(t.literal);
    return runs;
}

}  // namespace

std::string CaseExactRegex(SearchKind kind, std::string_view clean, bool matchCase) {
    if (kind == SearchKind::Substring) return TextToRegex(clean, matchCase);
    std::string error;
    std::optional<std::string> re = WildcardsToRegex(clean, matchCase, error);
    if (!re) throw ExportError(ExportError::Kind::Query, "The wildcards cannot be used: " + error);
    return *re;
}

SearchPattern::SearchPattern(SearchKind kind, std::string_view pattern, bool matchCase) {
    const std::string clean = CleanText(pattern);
    RE2::Options options;
    options.set_log_errors(false);
    std::string re;
    if (kind == SearchKind::Regex) {
        options.set_case_sensitive(matchCase);
        re = clean;
    } else {
        // The cases are spelled out in the expression, as for PostgreSQL.
        options.set_dot_nl(true);
        re = CaseExactRegex(kind, clean, matchCase);
        literals_ = kind == SearchKind::Glob ? GlobLiterals(clean) : std::vector{clean};
    }
    // Counted in characters, not bytes: "ab" goes, while a three-letter word of five bytes stays.
    std::erase_if(literals_, [](const std::string& s) { return CodePoints(s) < 3; });
    re_ = std::make_unique<RE2>(re, options);
    // RE2 does not throw on a bad expression, so ok() has to be asked.
    if (!re_->ok())
        throw ExportError(ExportError::Kind::Query,
                          "The regular expression cannot be used: " + re_->error());
}

SearchPattern::~SearchPattern() = default;

bool SearchPattern::Matches(std::string_view text) const {
    // PartialMatch serves all kinds, so the whole-name rule of a glob must come from its
    // expression.
    return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}
