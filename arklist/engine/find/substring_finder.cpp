#include "arklist/engine/find/substring_finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

SubstringFinder::SubstringFinder(std::string needle) : needle_(std::move(needle)) {}

size_t SubstringFinder::Find(std::string_view text, size_t from) const {
    const size_t n = needle_.size();
    if (from > text.size() || text.size() - from < n) return std::string_view::npos;
    if (n == 0) return from;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
    const char* nd = needle_.data();
    if (n == 1) {
        const void* hit = std::memchr(p, nd[0], static_cast<size_t>(end - p));
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - begin)
                   : std::string_view::npos;
    }
#if defined(__SSE2__)
    // Sixteen places at a time: a place is a candidate when it holds the
    // needle's first byte and n - 1 bytes on its last; only candidates are
    // compared whole. Two bytes of the needle together are rare enough in
    // names that this runs at the speed of memory, where glibc's memmem
    // takes several times longer for needles of two to a few bytes.
    const __m128i first = _mm_set1_epi8(nd[0]);
    const __m128i last = _mm_set1_epi8(nd[n - 1]);
    while (end - p >= static_cast<ptrdiff_t>(n - 1 + 16)) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const int i = __builtin_ctz(mask);
            if (std::memcmp(p + i + 1, nd + 1, n - 2) == 0)
                return static_cast<size_t>(p + i - begin);
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    const void* hit = memmem(p, static_cast<size_t>(end - p), nd, n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - begin)
               : std::string_view::npos;
}
