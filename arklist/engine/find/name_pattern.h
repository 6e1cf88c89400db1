// A pattern of the Find filter as the scan sees it: a test of one text (a
// member's full name or an archive's path), and substrings that let the
// scan skip texts without testing them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/find/substring_finder.h"

// Why a pattern cannot be used; code NONE when it can.
struct PatternError {
    enum Code { NONE = 0, BAD_WILDCARDS, BAD_REGEX, REGEX_TOO_LARGE };
    Code code = NONE;
    std::string message;  // for the user, in one line
};

class NamePattern {
  public:
    virtual ~NamePattern() = default;

    // Whether a text matches: `text` as shown, `folded` its folded form
    // (case_fold.h). Safe to call from several threads at once.
    virtual bool Matches(std::string_view text, std::string_view folded) const = 0;

    // Substrings of which every matching text holds at least one, to be
    // looked for in the folded form of texts when InFolded(), else in the
    // texts as shown. Empty when the pattern offers none: then every text
    // has to be tested.
    const std::vector<SubstringFinder>& Required() const { return required_; }
    bool InFolded() const { return inFolded_; }
    // Holding the one required substring is matching: nothing else to test.
    bool RequiredSuffices() const { return requiredSuffices_; }

    // Whether FindInRun serves: a search of many texts at once.
    virtual bool SearchesRuns() const { return false; }
    // In `run`, texts as shown one after the other, each followed by a line
    // feed and none holding one of its own: the position of the first match
    // that starts at or after `from`, or npos. A match lies within one text;
    // an empty one may stand at a text's end, before its line feed.
    virtual size_t FindInRun(std::string_view run, size_t from) const;

    // A copy for another thread, where threads sharing one would wait for
    // each other; null where sharing costs nothing.
    virtual std::unique_ptr<NamePattern> CopyForThread() const { return nullptr; }

  protected:
    std::vector<SubstringFinder> required_;
    bool inFolded_ = true;
    bool requiredSuffices_ = false;
};
