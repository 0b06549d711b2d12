/* The floor of echoing a script: the file to standard output with its CRs
 * dropped, as the echo's lines are, and no more. It reads 64 KiB blocks,
 * finds the CRs 16 bytes at a time (SSE2), stores the bytes around them
 * in whole 16-byte stores, and writes 64 KiB at a time.
 *
 *   echo_floor FILE */
#define _POSIX_C_SOURCE 200809L  /* O_CLOEXEC */

#include <emmintrin.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

enum { kBlock = 1 << 16, kWidth = 16 };

static _Alignas(64) char block[kBlock + 2 * kWidth];
static char out[kBlock + 2 * kWidth];

/* The 16 bytes at `from` to `to` without their CRs; gives how many are
 * left. A step of one CR or none, by far the most common, takes two stores
 * and no branch: the bytes after the CR are stored again one place down. */
static size_t DropCarriageReturns(char* to, const char* from, uint32_t crs) {
  _mm_storeu_si128((__m128i*)to, _mm_loadu_si128((const __m128i*)from));
  if ((crs & (crs - 1)) != 0) {
    size_t kept = 0;
    for (size_t i = 0; i < 16; ++i) {
      to[kept] = from[i];
      kept += from[i] != '\r';
    }
    return kept;
  }
  const size_t cr = (size_t)__builtin_ctz(crs | 1u << 16);
  _mm_storeu_si128((__m128i*)(to + cr), _mm_loadu_si128((const __m128i*)(from + cr + 1)));
  return 16 - (crs != 0);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (file < 0) return 1;
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  size_t used = 0;
  ssize_t filled;
  while ((filled = read(file, block, kBlock)) > 0) {
    memset(block + filled, 0, 16);
    for (ssize_t base = 0; base < filled; base += 16) {
      const char* at = block + base;
      const uint32_t crs = (uint32_t)_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_load_si128((const __m128i*)at), carriageReturn));
      const size_t size = filled - base < 16 ? (size_t)(filled - base) : 16;
      used += DropCarriageReturns(out + used, at, crs) - (16 - size);
      if (used >= kBlock) {
        if (write(1, out, kBlock) != kBlock) return 1;
        used -= kBlock;
        memcpy(out, out + kBlock, used);
      }
    }
  }
  if (used > 0 && write(1, out, used) != (ssize_t)used) return 1;
  return filled < 0;
}
