/* The floor of echoing a script: the file to standard output with its CRs
 * dropped, as the echo's lines are, and no more. It reads 64 KiB blocks, the
 * most that a run may hold of it, finds the CRs 16 bytes at a time (SSE2),
 * stores the bytes around them in whole 16-byte stores, and writes 64 KiB
 * at a time.
 *
 *   echo_floor FILE */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC */

#include <emmintrin.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 16, kPiece = 16 };

static _Alignas(64) char block[kBlock + 2 * kPiece];
/* A block's echo after what is left of the one before, which is less than a
 * write, and room for the stores that reach past it. */
static char out[2 * kBlock + 2 * kPiece];

/* The CRs among the 16 bytes at `at`, one bit each. */
static uint32_t CarriageReturns(const char* at) {
  return (uint32_t)_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_load_si128((const __m128i*)at), _mm_set1_epi8('\r')));
}

/* The 16 bytes at `from` without the CRs that `crs` marks, to `to`; gives
 * where they end. A piece of one CR or none, by far the most common, takes
 * two stores and no branch: the bytes after the CR are stored again one
 * place down. */
static char* DropCarriageReturns(char* to, const char* from, uint32_t crs) {
  _mm_storeu_si128((__m128i*)to, _mm_loadu_si128((const __m128i*)from));
  if ((crs & (crs - 1)) != 0) {
    for (int i = 0; i < kPiece; ++i) {
      *to = from[i];
      to += ((crs >> i) & 1) == 0;
    }
    return to;
  }
  const unsigned cr = (unsigned)__builtin_ctz(crs | 1u << kPiece);
  _mm_storeu_si128((__m128i*)(to + cr), _mm_loadu_si128((const __m128i*)(from + cr + 1)));
  return to + kPiece - (crs != 0);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  char* to = out;
  ssize_t filled;
  while ((filled = read(file, block, kBlock)) > 0) {
    const ssize_t whole = filled / kPiece * kPiece;
    for (ssize_t at = 0; at < whole; at += kPiece)
      to = DropCarriageReturns(to, block + at, CarriageReturns(block + at));
    if (whole < filled) { /* the last piece of a short block, its CRs alone */
      const ssize_t rest = filled - whole;
      memset(block + filled, 0, kPiece);
      to = DropCarriageReturns(to, block + whole,
                               CarriageReturns(block + whole) & ((1u << rest) - 1)) -
           (kPiece - rest);
    }
    if (to - out >= kBlock) {
      if (write(1, out, kBlock) != kBlock) return 1;
      memcpy(out, out + kBlock, (size_t)(to - out - kBlock));
      to -= kBlock;
    }
  }
  if (to > out && write(1, out, (size_t)(to - out)) != to - out) return 1;
  return filled < 0;
}
