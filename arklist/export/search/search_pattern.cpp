#include "arklist/export/search/search_pattern.h"

#include <re2/re2.h>

#include "arklist/export/export_error.h"
#include "arklist/export/text_encoding.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of code points of clean UTF-8.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (const char c : s) n += !IsContinuation(c);
    return n;
}

// Copies the character (the whole UTF-8 sequence) at `i` to `out`.
size_t CopyCharacter(std::string_view s, size_t i, std::string& out) {
    const size_t start = i++;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    out.append(s.substr(start, i - start));
    return i;
}

bool IsAsciiPunctuation(char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// A literal character in a regular expression: ASCII punctuation escaped;
// letters, digits, spaces and everything else as they are (a backslash
// before a letter or digit would make a class such as \d).
void AppendLiteral(std::string& re, std::string_view s, size_t& i) {
    if (IsAsciiPunctuation(s[i])) {
        re.push_back('\\');
        re.push_back(s[i++]);
    } else {
        i = CopyCharacter(s, i, re);
    }
}

// The bracket expression of a glob starting at `i` (just past the [), as a
// regular-expression bracket expression; false when there is no closing ].
bool AppendBracket(std::string_view g, size_t& i, std::string& re) {
    size_t j = i;
    std::string body;
    bool negate = false;
    if (j < g.size() && (g[j] == '!' || g[j] == '^')) {
        negate = true;
        ++j;
    }
    bool first = true;
    while (j < g.size() && (first || g[j] != ']')) {
        first = false;
        bool escaped = false;
        if (g[j] == '\\' && j + 1 < g.size()) {
            escaped = true;
            ++j;
        }
        if (!escaped && g[j] == '-' && !body.empty() && j + 1 < g.size() && g[j + 1] != ']') {
            body.push_back('-');  // a range between the members on either side
            ++j;
            continue;
        }
        // Inside brackets only these are special to either syntax.
        if (g[j] == ']' || g[j] == '\\' || g[j] == '^' || g[j] == '-' || g[j] == '[')
            body.push_back('\\');
        j = CopyCharacter(g, j, body);
    }
    if (j >= g.size()) return false;
    re.push_back('[');
    if (negate) re.push_back('^');
    re.append(body);
    re.push_back(']');
    i = j + 1;
    return true;
}

// The literal runs of a glob (text between its wildcards and sets).
std::vector<std::string> GlobLiterals(std::string_view g) {
    std::vector<std::string> runs(1);
    size_t i = 0;
    while (i < g.size()) {
        const char c = g[i];
        if (c == '*' || c == '?' || c == '[') {
            runs.emplace_back();
            if (c == '[') {
                std::string ignored;
                size_t j = i + 1;
                if (AppendBracket(g, j, ignored)) {
                    i = j;
                    continue;
                }
                runs.back().push_back('[');  // a lone [ is literal
            }
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < g.size()) ++i;
        i = CopyCharacter(g, i, runs.back());
    }
    return runs;
}

}  // namespace

std::string GlobToRegex(std::string_view glob) {
    std::string re = "^";
    size_t i = 0;
    while (i < glob.size()) {
        const char c = glob[i];
        if (c == '*') {
            re.append(".*");
            ++i;
        } else if (c == '?') {
            re.push_back('.');
            ++i;
        } else if (c == '[') {
            ++i;
            if (!AppendBracket(glob, i, re)) re.append("\\[");
        } else {
            if (c == '\\' && i + 1 < glob.size()) ++i;
            AppendLiteral(re, glob, i);
        }
    }
    re.push_back('$');
    return re;
}

std::string ContainsLikePattern(std::string_view text, char escape) {
    std::string like = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == escape) like.push_back(escape);
        like.push_back(c);
    }
    like.push_back('%');
    return like;
}

SearchPattern::SearchPattern(SearchKind kind, std::string_view pattern) {
    const std::string clean = CleanText(pattern);
    RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    std::string re;
    switch (kind) {
        case SearchKind::Substring:
            options.set_literal(true);
            re = clean;
            literals_.push_back(clean);
            break;
        case SearchKind::Glob:
            options.set_dot_nl(true);
            re = GlobToRegex(clean);
            literals_ = GlobLiterals(clean);
            break;
        case SearchKind::Regex:
            re = clean;
            break;
    }
    std::erase_if(literals_, [](const std::string& s) { return CodePoints(s) < 3; });
    re_ = std::make_unique<RE2>(re, options);
    if (!re_->ok())
        throw ExportError(
            ExportError::Kind::Query,
            std::string(kind == SearchKind::Glob ? "The wildcards" : "The regular expression") +
                " cannot be used: " + re_->error());
}

SearchPattern::~SearchPattern() = default;

bool SearchPattern::Matches(std::string_view text) const {
    return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}
