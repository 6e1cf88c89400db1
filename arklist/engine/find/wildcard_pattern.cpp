#include "arklist/engine/find/wildcard_pattern.h"

#include <algorithm>

#include "arklist/text/case_fold.h"
#include "arklist/text/utf8.h"

namespace {

// One character of the pattern, a backslash taking the next as it is.
struct PatternChar {
    char32_t code;
    size_t next;  // where the pattern goes on
    bool escaped;
};

PatternChar CharAt(std::string_view pattern, size_t pos) {
    if (pattern[pos] == '\\' && pos + 1 < pattern.size()) {
        const Utf8Char u = DecodeUtf8At(pattern, pos + 1);
        return {u.code, pos + 1 + u.length, true};
    }
    const Utf8Char u = DecodeUtf8At(pattern, pos);
    return {u.code, pos + u.length, false};
}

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
    const auto fold = [&](char32_t c) { return matchCase ? c : FoldCodePoint(c); };
    const auto addLiteral = [&](char32_t c) {
        if (w.tokens_.empty() || w.tokens_.back().kind != Token::LITERAL) {
            w.tokens_.push_back({Token::LITERAL, {}, {}, false});
        }
        char buf[4];
        w.tokens_.back().literal.append(buf, EncodeUtf8(fold(c), buf));
    };

    size_t i = 0;
    while (i < pattern.size()) {
        const PatternChar pc = CharAt(pattern, i);
        if (pc.escaped) {
            addLiteral(pc.code);
            i = pc.next;
        } else if (pc.code == '*') {
            if (w.tokens_.empty() || w.tokens_.back().kind != Token::STAR) {
                w.tokens_.push_back({Token::STAR, {}, {}, false});
            }
            i = pc.next;
        } else if (pc.code == '?') {
            w.tokens_.push_back({Token::ANY, {}, {}, false});
            i = pc.next;
        } else if (pc.code == '[') {
            Token set{Token::SET, {}, {}, false};
            size_t j = pc.next;
            if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) {
                set.negated = true;
                ++j;
            }
            bool closed = false, first = true;
            while (j < pattern.size()) {
                const PatternChar lo = CharAt(pattern, j);
                if (lo.code == ']' && !lo.escaped && !first) {
                    closed = true;
                    j = lo.next;
                    break;
                }
                first = false;
                j = lo.next;
                char32_t hi = lo.code;
                if (j + 1 < pattern.size() && pattern[j] == '-' && pattern[j + 1] != ']') {
                    const PatternChar end = CharAt(pattern, j + 1);
                    if (end.code < lo.code) {
                        error = {PatternError::BAD_WILDCARDS,
                                 "Range out of order in a character set: " +
                                     std::string(pattern.substr(i, end.next - i))};
                        return std::nullopt;
                    }
                    hi = end.code;
                    j = end.next;
                }
                set.ranges.push_back({lo.code, hi});
            }
            if (!closed) {  // a [ that nothing closes is a character
                addLiteral('[');
                i = pc.next;
                continue;
            }
            if (!matchCase) {
                // A folded text holds only folded letters: the set takes the
                // folded form of each of its letters too.
                const size_t own = set.ranges.size();
                for (char32_t c : CodePointsThatFold()) {
                    for (size_t r = 0; r < own; ++r) {
                        if (c >= set.ranges[r].lo && c <= set.ranges[r].hi) {
                            const char32_t f = FoldCodePoint(c);
                            set.ranges.push_back({f, f});
                            break;
                        }
                    }
                }
            }
            std::sort(set.ranges.begin(), set.ranges.end(),
                      [](const Range& a, const Range& b) { return a.lo < b.lo; });
            std::vector<Range> merged;
            for (const Range& r : set.ranges) {
                if (!merged.empty() && r.lo <= merged.back().hi + 1) {
                    merged.back().hi = std::max(merged.back().hi, r.hi);
                } else {
                    merged.push_back(r);
                }
            }
            set.ranges = std::move(merged);
            w.tokens_.push_back(std::move(set));
            i = j;
        } else {
            addLiteral(pc.code);
            i = pc.next;
        }
    }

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

bool WildcardPattern::InSet(const Token& t, char32_t c) const {
    const auto it = std::upper_bound(t.ranges.begin(), t.ranges.end(), c,
                                     [](char32_t v, const Range& r) { return v < r.lo; });
    const bool in = it != t.ranges.begin() && c <= std::prev(it)->hi;
    return in != t.negated;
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
    if (t.kind == Token::SET && !InSet(t, u.code)) return false;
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
