#include "arklist/engine/find/wildcard_pattern.h"

#include <algorithm>

#include "arklist/text/utf8.h"

namespace {

// A byte that can start a character: a match found by a byte search for a
// literal that begins with one starts on a character.
bool StartsCharacter(char c) {
    const auto b = static_cast<uint8_t>(c);
    return b < 0x80 || (b >= 0xC2 && b <= 0xF4);
}

// Where the character that ends at `end` starts, reading as DecodeUtf8At
// does from the front: a well-formed sequence, else a byte by itself.
size_t CharacterBefore(std::string_view text, size_t end) {
    for (size_t k = 2; k <= 4 && k <= end; ++k) {
        if (DecodeUtf8At(text, end - k).length == k) return end - k;
    }
    return end - 1;
}

}  // namespace

std::optional<WildcardPattern> WildcardPattern::Compile(std::string_view pattern, bool matchCase,
                                                        PatternError& error) {
    WildcardPattern w;
    w.matchCase_ = matchCase;
    auto tokens = ParseWildcards(pattern, matchCase, error.message);
    if (!tokens) {
        error.code = PatternError::BAD_WILDCARDS;
        return std::nullopt;
    }
    w.tokens_ = std::move(*tokens);

    for (size_t t = 0; t < w.tokens_.size(); ++t) {
        if (w.tokens_[t].kind != Token::STAR) continue;
        if (w.firstStar_ == NO_STAR) w.firstStar_ = t;
        w.lastStar_ = t;
    }

    // The longest literal is in every match; alone between two stars it is
    // the whole test.
    const Token* longest = nullptr;
    for (const Token& t : w.tokens_) {
        if (t.kind == Token::LITERAL && (!longest || t.literal.size() > longest->literal.size())) {
            longest = &t;
        }
    }
    if (longest) {
        w.required_.emplace_back(longest->literal);
        w.inFolded_ = !matchCase;
        w.requiredSuffices_ = w.tokens_.size() == 3 && w.tokens_[0].kind == Token::STAR &&
                              w.tokens_[2].kind == Token::STAR;
    }
    return w;
}

bool WildcardPattern::Matches(std::string_view text, std::string_view folded) const {
    return MatchesWhole(matchCase_ ? text : folded);
}

bool WildcardPattern::MatchesOne(const Token& t, std::string_view text, size_t at,
                                 size_t* next) const {
    if (t.kind == Token::LITERAL) {
        if (!text.substr(at).starts_with(t.literal)) return false;
        *next = at + t.literal.size();
        return true;
    }
    if (at >= text.size()) return false;
    const Utf8Char u = DecodeUtf8At(text, at);
    if (t.kind == Token::SET && !InWildcardSet(t, u.code)) return false;
    *next = at + u.length;
    return true;
}

bool WildcardPattern::MatchesWhole(std::string_view text) const {
    // What comes before the first star holds at the start of the text, what
    // comes after the last star at its end: both are tested in place, and
    // only what lies between the stars is looked for.
    const size_t count = firstStar_ == NO_STAR ? tokens_.size() : firstStar_;
    size_t head = 0;
    for (size_t p = 0; p < count; ++p) {
        if (!MatchesOne(tokens_[p], text, head, &head)) return false;
    }
    if (firstStar_ == NO_STAR) return head == text.size();
    size_t tail = text.size();
    for (size_t p = tokens_.size(); p-- > lastStar_ + 1;) {
        const Token& t = tokens_[p];
        const size_t start = t.kind == Token::LITERAL
                                 ? (tail >= t.literal.size() ? tail - t.literal.size() : 0)
                                 : (tail > 0 ? CharacterBefore(text, tail) : 0);
        size_t end;
        if (tail <= head || start < head || !MatchesOne(t, text, start, &end) || end != tail) {
            return false;
        }
        tail = start;
    }
    if (firstStar_ == lastStar_) return true;
    return MatchesBetweenStars(text.substr(head, tail - head), firstStar_, lastStar_);
}

bool WildcardPattern::MatchesBetweenStars(std::string_view text, size_t first, size_t last) const {
    // The tokens from star `first` to star `last` somewhere in text: left to
    // right, remembering only the last star passed; when what follows it
    // fails, that star takes one character more and the rest is tried
    // again. An earlier star never needs to take more, so the work is
    // bounded by the text's length times the pattern's, whatever the
    // pattern.
    const size_t n = text.size();
    size_t p = first, t = 0, starP = first, starT = 0;
    while (true) {
        const Token& tok = tokens_[p];
        if (tok.kind == Token::STAR) {
            if (p == last) return true;  // the last star takes the rest
            starP = p++;
            starT = t;
            continue;
        }
        size_t next;
        if (MatchesOne(tok, text, t, &next)) {
            t = next;
            ++p;
            continue;
        }
        if (starT >= n) return false;
        starT += DecodeUtf8At(text, starT).length;
        const Token& after = tokens_[starP + 1];
        if (after.kind == Token::LITERAL && StartsCharacter(after.literal[0])) {
            const size_t at = text.find(after.literal, starT);
            if (at == std::string_view::npos) return false;
            starT = at;
        }
        t = starT;
        p = starP + 1;
    }
}
