/*
 * Fills the columns of a member table and looks fields up by member number. Fields that each
 * member has lie in vectors indexed by that number; AES fields, comments and missing CRC-32s lie
 * beside ascending lists of member numbers that are searched by halves. The builder numbers
 * members in the order they are added, which keeps those lists sorted without a sort. The index is
 * built apart and joins the table in Build.
 */
#include "arklist/engine/find/member_table.h"

#include <algorithm>

#include "arklist/engine/zip/member_crc.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

std::string_view MemberTable::CommentOf(uint32_t m) const {
    // The place in commented_ is also the comment's number in comments_. With commented_ = {1, 3},
    // member 3 is found at place 1; member 2 lands there too, and the comparison turns it away.
    const auto it = std::lower_bound(commented_.begin(), commented_.end(), m);
    if (it == commented_.end() || *it != m) return {};
    return comments_.Text(static_cast<size_t>(it - commented_.begin()));
}

std::optional<AesField> MemberTable::AesFieldOf(uint32_t m) const {
    const auto it = std::lower_bound(aesMembers_.begin(), aesMembers_.end(), m);
    if (it == aesMembers_.end() || *it != m) return std::nullopt;
    return aesFields_[static_cast<size_t>(it - aesMembers_.begin())];
}

bool MemberTable::CrcKnownOf(uint32_t m) const {
    // CrcKnown judges by method and AES field; the list adds the members whose own record disowns
    // the value.
    return CrcKnown(methods_[m], AesFieldOf(m)) &&
           !std::binary_search(crcNotRecorded_.begin(), crcNotRecorded_.end(), m);
}

std::string MemberTable::MethodNameOf(uint32_t m) const {
    return MethodName(methods_[m], AesFieldOf(m));
}

bool MemberTable::IsFolder(uint32_t m) const {
    const std::string_view name = Name(m);
    // back() on an empty view is undefined, so the empty name is ruled out first.
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

std::string_view MemberTable::StoredName(uint32_t m) const {
    return HasStoredNames() ? storedNames_.Text(m) : std::string_view();
}

size_t MemberTable::MemoryBytes() const {
    // Capacities are counted rather than sizes, so spare room left by growth is included.
    return index_.MemoryBytes() + compressedSizes_.capacity() * sizeof(uint64_t) +
           crcs_.capacity() * sizeof(uint32_t) + methods_.capacity() * sizeof(uint16_t) +
           flags_.capacity() * sizeof(uint16_t) + catalogPos_.capacity() * sizeof(uint64_t) +
           aesMembers_.capacity() * sizeof(uint32_t) + aesFields_.capacity() * sizeof(AesField) +
           crcNotRecorded_.capacity() * sizeof(uint32_t) +
           commented_.capacity() * sizeof(uint32_t) + comments_.MemoryBytes() +
           storedNames_.MemoryBytes() + storedArchivePaths_.MemoryBytes();
}

void MemberTableBuilder::Reserve(size_t members, size_t nameBytes) {
    index_.Reserve(members, nameBytes);
    table_.compressedSizes_.reserve(members);
    table_.crcs_.reserve(members);
    table_.methods_.reserve(members);
    table_.flags_.reserve(members);
    table_.catalogPos_.reserve(members);
}

uint32_t MemberTableBuilder::AddArchive(std::string_view shownPath, std::string_view storedPath) {
    // The stored path and the index's archive are added in step, because StoredArchivePath looks
    // up by the number the index returns.
    table_.storedArchivePaths_.Add(storedPath);
    return index_.AddArchive(shownPath);
}

void MemberTableBuilder::AddMember(uint32_t archive, std::string_view shownName,
                                   const MemberFields& fields, std::string_view shownComment,
                                   std::string_view storedName) {
    // Taken before the push to crcs_, when its size is still the new member's number.
    const auto member = static_cast<uint32_t>(table_.crcs_.size());
    index_.AddMember(archive, shownName, fields.size, DosStamp(fields.dosDate, fields.dosTime),
                     (fields.flags & GPBF_ENCRYPTED) != 0);
    table_.compressedSizes_.push_back(fields.compressedSize);
    table_.crcs_.push_back(fields.crc32);
    table_.methods_.push_back(fields.method);
    table_.flags_.push_back(fields.flags);
    table_.catalogPos_.push_back(fields.catalogPos);
    // Both lists grow together, since AesFieldOf uses a place in one for the other.
    if (fields.method == METHOD_AES && fields.aes) {
        table_.aesMembers_.push_back(member);
        table_.aesFields_.push_back(*fields.aes);
    }
    if (!fields.crcRecorded) table_.crcNotRecorded_.push_back(member);
    if (!shownComment.empty()) {
        table_.commented_.push_back(member);
        table_.comments_.Add(shownComment);
    }
    // Empty names are added too: HasStoredNames needs one entry for each member.
    if (keepStoredNames_) table_.storedNames_.Add(storedName);
}

MemberTable MemberTableBuilder::Build(unsigned threads) {
    MemberTable built = std::move(table_);
    // Assigning a new table makes the moved-from one surely empty, so numbering starts at 0 again.
    table_ = MemberTable();
    built.index_ = index_.Build(threads);
    return built;
}
