/* The floor of reading a script of remarks: what a line reader must do at
 * the least, and no more. It reads the file in 64 KiB blocks and finds every
 * line's CR and its first non-blank byte with 64-byte masks (SSE2), and
 * prints how many lines there are and how many of them are remarks (their
 * first non-blank byte is ';'), so that none of the work can be left out.
 *
 *   line_floor FILE */
#define _POSIX_C_SOURCE 200809L  /* O_CLOEXEC */

#include <emmintrin.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

enum { kBlock = 1 << 16, kWidth = 64 };

static _Alignas(64) char block[kBlock + kWidth];

/* The masks of one step: a bit for each of its 64 bytes. */
struct Masks {
  uint64_t cr, blank, semicolon;
};

static struct Masks MasksAt(const char* at) {
  const __m128i cr = _mm_set1_epi8('\r'), space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'),
                lf = _mm_set1_epi8('\n'), semicolon = _mm_set1_epi8(';');
  struct Masks masks = {0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_load_si128((const __m128i*)(at + 16 * part));
    /* The LF of a CR LF counts as a blank of the next line. */
    const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)),
                                       _mm_cmpeq_epi8(x, lf));
    masks.cr |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr)) << (16 * part);
    masks.blank |= (uint64_t)(uint32_t)_mm_movemask_epi8(blank) << (16 * part);
    masks.semicolon |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(x, semicolon))
                       << (16 * part);
  }
  return masks;
}

/* The bits set in `bits`, without the POPCNT instruction, which the SSE2
 * baseline lacks: a call into the compiler's library otherwise. */
static uint64_t BitCount(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ull;
  bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (bits * 0x0101010101010101ull) >> 56;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  uint64_t lines = 0, remarks = 0;
  /* A line starts at the step's first byte: the last step ended on a CR, or
   * on a line that has shown nothing but blanks so far. */
  uint64_t startsHere = 1;
  ssize_t filled;
  while ((filled = read(file, block, kBlock)) > 0) {
    const ssize_t scanned = (filled + kWidth - 1) / kWidth * kWidth;
    for (ssize_t i = filled; i < scanned; ++i) block[i] = ' ';
    for (ssize_t base = 0; base < scanned; base += kWidth) {
      const struct Masks masks = MasksAt(block + base);
      const uint64_t starts = masks.cr << 1 | startsHere;
      /* A line start's carry runs through the blanks after it and lands on
       * the line's first non-blank byte, or runs off into the next step. */
      uint64_t sum;
      const int carried = __builtin_add_overflow(masks.blank, starts, &sum);
      const uint64_t first = sum & ~masks.blank;
      lines += BitCount(masks.cr);
      remarks += BitCount(first & masks.semicolon);
      startsHere = (masks.cr >> 63) | (uint64_t)carried;
    }
  }
  printf("%llu lines, %llu remarks\n", (unsigned long long)lines, (unsigned long long)remarks);
  return filled < 0;
}
