/* The floor of reading a script of remarks: what a line reader must do at
 * the least, and no more. It reads the file in 64 KiB blocks, the most that
 * a run may hold of it, and finds every line's CR and its first non-blank
 * byte with 64-byte masks (SSE2): a line ends at a CR, an LF right after it
 * belongs to the line end, and any other LF is a character of the line. It
 * prints how many lines there are and how many of them hold a statement
 * (their first non-blank byte is neither a ';' nor their CR), so that none
 * of the work can be left out.
 *
 *   line_floor FILE */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <emmintrin.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

enum { kBlock = 1 << 16, kWidth = 64 };

static _Alignas(64) char block[kBlock + kWidth];

/* The masks of one step, a bit for each of its 64 bytes: the blanks, the
 * CRs and ';'s, and the CRs and LFs; the last two tell a CR, an LF and a ';'
 * apart, for a movemask fewer than a mask of each would take. The CRs are
 * also counted, a byte lane each, in `crCount`. */
struct Masks {
  uint64_t blank, crOrSemicolon, crOrLf;
};

static struct Masks MasksAt(const char* at, __m128i* crCount) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' '),
                tab = _mm_set1_epi8('\t'), semicolon = _mm_set1_epi8(';');
  struct Masks masks = {0, 0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_load_si128((const __m128i*)(at + 16 * part));
    const __m128i isCr = _mm_cmpeq_epi8(x, cr);
    *crCount = _mm_sub_epi8(*crCount, isCr);
    masks.blank |= (uint64_t)(uint32_t)_mm_movemask_epi8(
                       _mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)))
                   << (16 * part);
    masks.crOrSemicolon |=
        (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_or_si128(isCr, _mm_cmpeq_epi8(x, semicolon)))
        << (16 * part);
    masks.crOrLf |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_or_si128(isCr, _mm_cmpeq_epi8(x, lf)))
                    << (16 * part);
  }
  return masks;
}

/* The CRs counted in the byte lanes of `crCount`, which it empties. */
static uint64_t CarriageReturnsCounted(__m128i* crCount) {
  uint64_t halves[2];
  _mm_storeu_si128((__m128i*)halves, _mm_sad_epu8(*crCount, _mm_setzero_si128()));
  *crCount = _mm_setzero_si128();
  return halves[0] + halves[1];
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  uint64_t lines = 0, statements = 0;
  /* What runs on into the next step: a CR at the end of the step before,
   * and a line start that has met nothing but blanks so far. */
  uint64_t crBefore = 0, startsHere = 1;
  ssize_t filled;
  while ((filled = read(file, block, kBlock)) > 0) {
    const ssize_t scanned = (filled + kWidth - 1) / kWidth * kWidth;
    for (ssize_t i = filled; i < scanned; ++i) block[i] = ' ';
    __m128i crCount = _mm_setzero_si128();
    int counted = 0; /* steps in the lanes, each adding at most 4 to a lane */
    for (ssize_t base = 0; base < scanned; base += kWidth) {
      const struct Masks masks = MasksAt(block + base, &crCount);
      const uint64_t crs = masks.crOrSemicolon & masks.crOrLf;
      const uint64_t lfs = masks.crOrLf & ~masks.crOrSemicolon;
      /* A line starts after its CR, on the LF of a CR LF; such an LF is
       * passed over as a blank. */
      const uint64_t afterCr = crs << 1 | crBefore;
      const uint64_t blanks = masks.blank | (lfs & afterCr);
      /* A line start's carry runs through the blanks after it and lands on
       * the line's first non-blank byte, or runs off into the next step. */
      uint64_t sum;
      const int carried = __builtin_add_overflow(blanks, afterCr | startsHere, &sum);
      const uint64_t others = sum & ~blanks & ~masks.crOrSemicolon;
      if (others != 0) statements += (uint64_t)__builtin_popcountll(others);
      crBefore = crs >> 63;
      startsHere = crBefore | (uint64_t)carried;
      if (++counted == 63) {
        lines += CarriageReturnsCounted(&crCount);
        counted = 0;
      }
    }
    lines += CarriageReturnsCounted(&crCount);
  }
  printf("%llu lines, %llu of them statements\n", (unsigned long long)lines,
         (unsigned long long)statements);
  return filled < 0;
}
