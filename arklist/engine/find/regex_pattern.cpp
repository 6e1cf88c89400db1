#include "arklist/engine/find/regex_pattern.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <string>
#include <vector>

#include "arklist/text/case_fold.h"

namespace {

// Enough for the automaton of any expression a person types into a filter;
// a larger one is refused rather than let grow.
constexpr int64_t MAX_REGEX_MEMORY = 32 << 20;

// Of the required substrings, as many as are worth a scan each.
constexpr size_t MAX_ALTERNATIVES = 4;

// Whether the expression could match differently in a run of texts than in
// each text alone, line feeds apart: \A and \z (the run's ends, not the
// text's), \C (any byte, a line feed too) and a flag group that turns
// multi-line off. A backslash that is itself escaped, or a flag group
// inside \Q...\E, makes the answer yes too: the run search is only a way
// to be quicker.
bool TellsARunFromOneText(std::string_view p) {
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '\\' && i + 1 < p.size()) {
            if (p[i + 1] == 'A' || p[i + 1] == 'z' || p[i + 1] == 'C') return true;
            ++i;
        } else if (p.substr(i, 2) == "(?") {
            bool off = false;
            for (size_t j = i + 2;
                 j < p.size() && std::string_view("imsU-").find(p[j]) != std::string_view::npos;
                 ++j) {
                if (p[j] == '-') off = true;
                if (p[j] == 'm' && off) return true;
            }
        }
    }
    return false;
}

RE2::Options OptionsFor(bool matchCase) {
    RE2::Options o;
    o.set_encoding(RE2::Options::EncodingUTF8);
    o.set_case_sensitive(matchCase);
    o.set_log_errors(false);
    o.set_max_mem(MAX_REGEX_MEMORY);
    return o;
}

}  // namespace

RegexPattern::RegexPattern() = default;
RegexPattern::RegexPattern(RegexPattern&&) noexcept = default;
RegexPattern& RegexPattern::operator=(RegexPattern&&) noexcept = default;
RegexPattern::~RegexPattern() = default;

std::optional<RegexPattern> RegexPattern::Compile(std::string_view pattern, bool matchCase,
                                                  PatternError& error) {
    const RE2::Options options = OptionsFor(matchCase);
    RegexPattern r;
    r.pattern_ = pattern;
    r.matchCase_ = matchCase;
    r.re_ = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!r.re_->ok()) {
        if (r.re_->error_code() == RE2::ErrorPatternTooLarge) {
            error = {PatternError::REGEX_TOO_LARGE, "Regular expression too large"};
        } else {
            error = {PatternError::BAD_REGEX, "Invalid regular expression: " + r.re_->error()};
        }
        return std::nullopt;
    }

    if (!TellsARunFromOneText(pattern)) {
        RE2::Options runOptions = options;
        runOptions.set_never_nl(true);
        r.run_ = std::make_unique<RE2>("(?m)" + std::string(pattern), runOptions);
        if (!r.run_->ok()) r.run_.reset();
    }

    // RE2's prefilter names the strings ("atoms") that a matching text holds
    // in lowercase, joined by AND and OR. Asking it which atoms it cannot do
    // without (all others present, the expression still fails) finds the one
    // to scan for; failing that, a few atoms of which one must be there. An
    // atom is looked for in the folded text, folded itself: a letter and its
    // lowercase fold alike (case_fold.h), so a text that holds an atom in
    // lowercase holds it folded in its folded form.
    re2::FilteredRE2 filter(1);
    int id = 0;
    if (filter.Add(re2::StringPiece(pattern.data(), pattern.size()), options, &id) !=
        RE2::NoError) {
        return r;
    }
    std::vector<std::string> atoms;
    filter.Compile(&atoms);
    std::vector<int> present, passing;
    filter.AllPotentials(present, &passing);
    if (atoms.empty() || !passing.empty()) return r;  // no atom needed

    const std::string* best = nullptr;
    for (size_t i = 0; i < atoms.size(); ++i) {
        present.clear();
        for (size_t j = 0; j < atoms.size(); ++j) {
            if (j != i) present.push_back(static_cast<int>(j));
        }
        filter.AllPotentials(present, &passing);
        if (passing.empty() && (!best || atoms[i].size() > best->size())) best = &atoms[i];
    }
    if (best) {
        r.required_.emplace_back(Folded(*best));
    } else if (atoms.size() <= MAX_ALTERNATIVES) {
        for (const std::string& a : atoms) r.required_.emplace_back(Folded(a));
    }
    r.inFolded_ = true;
    return r;
}

bool RegexPattern::Matches(std::string_view text, std::string_view) const {
    return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

size_t RegexPattern::FindInRun(std::string_view run, size_t from) const {
    const re2::StringPiece text(run.data(), run.size());
    re2::StringPiece match;
    if (!run_->Match(text, from, text.size(), RE2::UNANCHORED, &match, 1)) {
        return std::string_view::npos;
    }
    return static_cast<size_t>(match.data() - run.data());
}

std::unique_ptr<NamePattern> RegexPattern::CopyForThread() const {
    // RE2 keeps the automaton it builds while matching under a lock, which
    // threads sharing one object take in turn for every text.
    PatternError error;
    auto copy = Compile(pattern_, matchCase_, error);
    return copy ? std::make_unique<RegexPattern>(std::move(*copy)) : nullptr;
}
