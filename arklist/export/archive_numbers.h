// Numbers the archives of one catalog as its rows name them: 1, 2, ... in
// order of first appearance, an archive being its path and stored bytes.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "arklist/export/member_row.h"

class ArchiveNumbers {
  public:
    // The number of the row's archive; `isNew` tells whether this row is
    // the first of it. Rows of one archive mostly come together, so the
    // archive of the previous row is tried first.
    size_t Of(const MemberRow& row, bool& isNew) {
        isNew = false;
        if (last_ && lastPath_ == row.archivePath && lastBytes_ == row.archivePathBytes)
            return last_;
        std::string key = row.archivePath;
        key.push_back('\0');
        key.append(row.archivePathBytes);
        const auto [it, added] = numbers_.try_emplace(std::move(key), numbers_.size() + 1);
        isNew = added;
        lastPath_ = row.archivePath;
        lastBytes_ = row.archivePathBytes;
        last_ = it->second;
        return last_;
    }

    size_t count() const { return numbers_.size(); }

    void Clear() {
        numbers_.clear();
        last_ = 0;
    }

  private:
    std::unordered_map<std::string, size_t> numbers_;
    size_t last_ = 0;  // 0 before the first row
    std::string lastPath_, lastBytes_;
};
