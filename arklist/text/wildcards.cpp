#include "arklist/text/wildcards.h"

#include <algorithm>
#include <cstdint>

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

std::vector<WildcardRange> Merged(std::vector<WildcardRange> ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const WildcardRange& a, const WildcardRange& b) { return a.lo < b.lo; });
    std::vector<WildcardRange> merged;
    for (const WildcardRange& r : ranges) {
        if (!merged.empty() && r.lo <= merged.back().hi + 1) {
            merged.back().hi = std::max(merged.back().hi, r.hi);
        } else {
            merged.push_back(r);
        }
    }
    return merged;
}

bool InRanges(const std::vector<WildcardRange>& ranges, char32_t c) {
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                     [](char32_t v, const WildcardRange& r) { return v < r.lo; });
    return it != ranges.begin() && c <= std::prev(it)->hi;
}

// What a regular expression can hold of a character: a byte that is not
// well-formed UTF-8 is U+FFFD there, as in the exported texts.
char32_t Writable(char32_t c) { return c >= INVALID_BYTE_BASE ? 0xFFFD : c; }

bool IsAsciiPunctuation(char32_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

void AppendClassMember(std::string& re, char32_t c) {
    // Inside brackets only these are special to either syntax.
    if (c == ']' || c == '\\' || c == '^' || c == '-' || c == '[') re.push_back('\\');
    AppendUtf8(re, c);
}

void AppendClass(std::string& re, const std::vector<WildcardRange>& ranges, bool negated) {
    re.push_back('[');
    if (negated) re.push_back('^');
    for (const WildcardRange& r : ranges) {
        AppendClassMember(re, r.lo);
        if (r.hi == r.lo) continue;
        if (r.hi > r.lo + 1) re.push_back('-');
        AppendClassMember(re, r.hi);
    }
    re.push_back(']');
}

// Every code point whose folded form is in `ranges`, with the ranges
// themselves.
std::vector<WildcardRange> WithEveryCase(std::vector<WildcardRange> ranges) {
    const std::vector<WildcardRange> own = ranges;
    for (const char32_t c : CodePointsThatFold())
        if (InRanges(own, FoldCodePoint(c))) ranges.push_back({c, c});
    return Merged(std::move(ranges));
}

// One character of literal text: ASCII punctuation escaped; letters,
// digits, spaces and everything else as they are (a backslash before a
// letter or digit would make a class such as \d). Where case is ignored, a
// letter with other cases is the class of them all.
void AppendLiteral(std::string& re, char32_t c, bool matchCase) {
    c = Writable(c);
    if (!matchCase) {
        const char32_t folded = FoldCodePoint(c);
        std::vector<char32_t> cases = OtherCasesOf(folded);
        if (!cases.empty()) {
            std::vector<WildcardRange> ranges{{folded, folded}};
            for (const char32_t k : cases) ranges.push_back({k, k});
            AppendClass(re, Merged(std::move(ranges)), false);
            return;
        }
    }
    if (IsAsciiPunctuation(c)) re.push_back('\\');
    AppendUtf8(re, c);
}

}  // namespace

std::optional<std::vector<WildcardToken>> ParseWildcards(std::string_view pattern, bool matchCase,
                                                         std::string& error) {
    std::vector<WildcardToken> tokens;
    const auto fold = [&](char32_t c) { return matchCase ? c : FoldCodePoint(c); };
    const auto addLiteral = [&](char32_t c) {
        if (tokens.empty() || tokens.back().kind != WildcardToken::LITERAL) {
            tokens.push_back({WildcardToken::LITERAL, {}, {}, false});
        }
        AppendUtf8(tokens.back().literal, fold(c));
    };

    size_t i = 0;
    while (i < pattern.size()) {
        const PatternChar pc = CharAt(pattern, i);
        if (pc.escaped) {
            addLiteral(pc.code);
            i = pc.next;
        } else if (pc.code == '*') {
            if (tokens.empty() || tokens.back().kind != WildcardToken::STAR) {
                tokens.push_back({WildcardToken::STAR, {}, {}, false});
            }
            i = pc.next;
        } else if (pc.code == '?') {
            tokens.push_back({WildcardToken::ANY, {}, {}, false});
            i = pc.next;
        } else if (pc.code == '[') {
            WildcardToken set{WildcardToken::SET, {}, {}, false};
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
                        error = "Range out of order in a character set: " +
                                std::string(pattern.substr(i, end.next - i));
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
            set.ranges = Merged(std::move(set.ranges));
            tokens.push_back(std::move(set));
            i = j;
        } else {
            addLiteral(pc.code);
            i = pc.next;
        }
    }
    return tokens;
}

bool InWildcardSet(const WildcardToken& set, char32_t c) {
    return InRanges(set.ranges, c) != set.negated;
}

std::optional<std::string> WildcardsToRegex(std::string_view pattern, bool matchCase,
                                            std::string& error) {
    const auto tokens = ParseWildcards(pattern, matchCase, error);
    if (!tokens) return std::nullopt;
    std::string re = "^";
    for (const WildcardToken& t : *tokens) {
        switch (t.kind) {
            case WildcardToken::STAR:
                re.append(".*");
                break;
            case WildcardToken::ANY:
                re.push_back('.');
                break;
            case WildcardToken::LITERAL:
                re += TextToRegex(t.literal, matchCase);
                break;
            case WildcardToken::SET: {
                std::vector<WildcardRange> ranges;
                for (const WildcardRange& r : t.ranges)
                    ranges.push_back({Writable(r.lo), Writable(r.hi)});
                // A case-blind set holds folded forms, which the folded
                // character of a text is compared with: it stands for every
                // character whose folded form it holds.
                if (!matchCase) ranges = WithEveryCase(Merged(std::move(ranges)));
                AppendClass(re, Merged(std::move(ranges)), t.negated);
                break;
            }
        }
    }
    re.push_back('$');
    return re;
}

std::string TextToRegex(std::string_view text, bool matchCase) {
    std::string re;
    for (size_t i = 0; i < text.size();) {
        const Utf8Char u = DecodeUtf8At(text, i);
        AppendLiteral(re, u.code, matchCase);
        i += u.length;
    }
    return re;
}
