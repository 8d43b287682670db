#pragma once

#include <QtGlobal>

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvenex::plain_bytes {

// Per byte: 1 when it is plain ASCII text as the writer writes it (0x20 to 0x7E, not the
// backslash), 3 when it is that and not '='.
inline constexpr std::array<uchar, 256> kPlain = [] {
  std::array<uchar, 256> bytes{};
  for (int c = 0x20; c < 0x7F; ++c) bytes[c] = c == '\\' ? 0 : c == '=' ? 1 : 3;
  return bytes;
}();

// The first byte at or after `p` that is not plain (a control character, a backslash, DEL or
// a byte beyond ASCII), or with `stop_at_equals` is '='; `end` when there is none. Nearly all
// of a line is passed over sixteen bytes a step.
inline const uchar* Skip(const uchar* p, const uchar* end, bool stop_at_equals) {
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i sign = _mm_set1_epi8(stop_at_equals ? '=' : 0x7F);
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // As signed bytes, those beyond ASCII are below the space too.
    const __m128i look =
        _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, sign)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, del)));
    const int mask = _mm_movemask_epi8(look);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  const uchar stop = stop_at_equals ? 2 : 1;
  while (p < end && (kPlain[*p] & stop) != 0) ++p;
  return p;
}

}  // namespace quorvenex::plain_bytes
