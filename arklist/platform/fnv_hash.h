// The 64-bit FNV-1a hash, for short names that stand for a longer text (a
// program's path, a boot and namespace). Not for anything that must resist
// a chosen collision.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace platform
