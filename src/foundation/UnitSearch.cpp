#include "foundation/UnitSearch.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

qsizetype UnitSearch::indexOf(std::u16string_view text, std::u16string_view word, qsizetype from) {
    const size_t n = text.size();
    const size_t m = word.size();
    if (m == 0 || from < 0 || size_t(from) + m > n)
        return -1;
    const char16_t *data = text.data();
    const char16_t first = word.front();
    const char16_t last = word.back();
    // Whether the units between the first and the last are the word's too.
    const auto middleEquals = [&](size_t at) {
        return m <= 2 || std::memcmp(data + at + 1, word.data() + 1, (m - 2) * sizeof(char16_t)) == 0;
    };
    size_t i = size_t(from);
#ifdef __SSE2__
    // Eight candidate positions at once: the first unit there and the last unit m - 1 further on
    // both match before the middle is compared.
    const __m128i firsts = _mm_set1_epi16(short(first));
    const __m128i lasts = _mm_set1_epi16(short(last));
    for (; i + m - 1 + 8 <= n; i += 8) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(atFirst, firsts), _mm_cmpeq_epi16(atLast, lasts))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            const size_t at = i + bit / 2;
            if (middleEquals(at))
                return qsizetype(at);
            mask &= ~(3u << bit);
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (data[i] == first && data[i + m - 1] == last && middleEquals(i))
            return qsizetype(i);
    }
    return -1;
}
