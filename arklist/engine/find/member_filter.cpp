/*
 * Turns a MemberFilter into a test that can be repeated for many members. The constructor
 * normalizes the pattern and compiles it into one of three NamePattern kinds; a test then checks
 * the member's size, date and encryption, next its name and last, if asked for, its archive's
 * path.
 */
#include "arklist/engine/find/member_filter.h"

#include "arklist/engine/find/regex_pattern.h"
#include "arklist/engine/find/wildcard_pattern.h"
#include "arklist/platform/unicode_normalization.h"
#include "arklist/text/case_fold.h"

namespace {

// Finds a plain substring. The needle is folded once, here, when case is ignored, and is then
// looked for in the folded text.
class TextPattern : public NamePattern {
  public:
    TextPattern(std::string_view pattern, bool matchCase)
        : matchCase_(matchCase), needle_(matchCase ? std::string(pattern) : Folded(pattern)) {
        required_.emplace_back(needle_);
        inFolded_ = !matchCase;
        requiredSuffices_ = true;
    }
    bool Matches(std::string_view text, std::string_view folded) const override {
        return (matchCase_ ? text : folded).find(needle_) != std::string_view::npos;
    }

  private:
    bool matchCase_;
    std::string needle_;
};

}  // namespace

// A missing bound becomes the widest value, so the range test needs no special case. `dated_`
// still records that a bound was given, because a lower bound of 0 looks the same as none.
MemberMatcher::MemberMatcher(const MemberFilter& filter)
    : archivePath_(filter.archivePath),
      minSize_(filter.minSize.value_or(0)),
      maxSize_(filter.maxSize.value_or(UINT64_MAX)),
      minStamp_(filter.minStamp.value_or(0)),
      maxStamp_(filter.maxStamp.value_or(UINT32_MAX)),
      dated_(filter.minStamp.has_value() || filter.maxStamp.has_value()),
      encryptedOnly_(filter.encryptedOnly) {
    // A null pattern_ with no error stands for a filter that passes every name.
    if (filter.pattern.empty()) return;
    // Matched in the form the index holds its texts in.
    const std::string pattern = platform::NfcOf(filter.pattern);
    switch (filter.kind) {
        case PatternKind::TEXT:
            pattern_ = std::make_unique<TextPattern>(pattern, filter.matchCase);
            break;
        case PatternKind::WILDCARDS:
            // On failure pattern_ stays null as well, and the error alone tells this apart from an
            // empty pattern.
            if (auto w = WildcardPattern::Compile(pattern, filter.matchCase, error_)) {
                pattern_ = std::make_unique<WildcardPattern>(std::move(*w));
            }
            break;
        case PatternKind::REGEX:
            if (auto r = RegexPattern::Compile(pattern, filter.matchCase, error_)) {
                pattern_ = std::make_unique<RegexPattern>(std::move(*r));
            }
            break;
    }
}

MemberMatcher::MemberMatcher(MemberMatcher&&) noexcept = default;
MemberMatcher& MemberMatcher::operator=(MemberMatcher&&) noexcept = default;
MemberMatcher::~MemberMatcher() = default;

// Ok() has to come first: without it, a pattern that failed to compile would pass every name.
bool MemberMatcher::Matches(const MemberIndex& index, uint32_t member) const {
    if (!Ok() || !PassesFields(index, member)) return false;
    if (!pattern_) return true;
    if (pattern_->Matches(index.MatchName(member), index.FoldedName(member))) return true;
    const uint32_t archive = index.ArchiveOf(member);
    return archivePath_ &&
           pattern_->Matches(index.MatchArchivePath(archive), index.FoldedArchivePath(archive));
}
