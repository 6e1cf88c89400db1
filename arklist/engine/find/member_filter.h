// The filter of the Find window: what the user asks for (MemberFilter), and
// the same compiled once for any number of tests (MemberMatcher).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "arklist/engine/find/member_index.h"
#include "arklist/engine/find/name_pattern.h"

enum class PatternKind {
    TEXT,       // a substring of the name, anywhere in it
    WILDCARDS,  // the whole name, wildcard_pattern.h
    REGEX,      // a regular expression found in the name, regex_pattern.h
};

struct MemberFilter {
    std::string pattern;  // UTF-8; empty passes every name
    PatternKind kind = PatternKind::TEXT;
    bool matchCase = false;  // false: upper and lower case are alike
    // A member whose name does not match passes all the same when its
    // archive's path matches the pattern.
    bool archivePath = false;
    std::optional<uint64_t> minSize, maxSize;  // uncompressed bytes, both bounds included
    // DosStamp, both bounds included. With either bound, a member whose
    // stamp names no real moment (DosStampNamesAMoment) is outside the range.
    std::optional<uint32_t> minStamp, maxStamp;
    bool encryptedOnly = false;
};

class MemberMatcher {
  public:
    // Compiles the filter's pattern; Error() tells whether that failed.
    explicit MemberMatcher(const MemberFilter& filter);
    MemberMatcher(MemberMatcher&&) noexcept;
    MemberMatcher& operator=(MemberMatcher&&) noexcept;
    ~MemberMatcher();

    bool Ok() const { return error_.code == PatternError::NONE; }
    const PatternError& Error() const { return error_; }

    // Whether member `member` of `index` passes the whole filter; false for
    // every member when the pattern did not compile. Safe to call from
    // several threads at once.
    bool Matches(const MemberIndex& index, uint32_t member) const;

    // The parts of the test, for the scan that runs the filter over a whole
    // index: the pattern (null when it is empty), whether archive paths take
    // part, and the tests of size, date and encryption.
    const NamePattern* Pattern() const { return pattern_.get(); }
    bool ArchivePath() const { return archivePath_; }
    bool PassesFields(const MemberIndex& index, uint32_t member) const {
        const uint64_t size = index.SizeOf(member);
        const uint32_t stamp = index.StampOf(member);
        return size >= minSize_ && size <= maxSize_ && stamp >= minStamp_ && stamp <= maxStamp_ &&
               (!dated_ || DosStampNamesAMoment(stamp)) &&
               (!encryptedOnly_ || index.Encrypted(member));
    }

  private:
    std::unique_ptr<NamePattern> pattern_;
    PatternError error_;
    bool archivePath_ = false;
    uint64_t minSize_ = 0, maxSize_ = UINT64_MAX;
    uint32_t minStamp_ = 0, maxStamp_ = UINT32_MAX;
    bool dated_ = false;
    bool encryptedOnly_ = false;
};
