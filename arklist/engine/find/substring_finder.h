// A byte string searched for in texts, many times over: the search behind
// every filter of the Find window, which scans whole buffers of names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SubstringFinder {
  public:
    // needle may be empty: it is then found at every position.
    explicit SubstringFinder(std::string needle);

    const std::string& Needle() const { return needle_; }

    // The position of the first occurrence that starts at or after `from`
    // (from <= text.size()), or std::string_view::npos.
    size_t Find(std::string_view text, size_t from = 0) const;

  private:
    std::string needle_;
};
