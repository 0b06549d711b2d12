/* The least program that does a run's file work, to time `veldor` against:
 * it makes the same system calls for the same script, in the same order,
 * and compiles nothing.
 *
 *   file_work ADVENTURE_BYTES SCRIPT ADVENTURE [KEY]
 *
 * With KEY (integrated mode) it checks that RES.TMP is not the script,
 * creates RES.TMP without emptying it, checks that the AdventureFile is
 * neither of them, reads the script and writes ADVENTURE_BYTES bytes into
 * the AdventureFile and a 105-byte result into RES.TMP, each cut to its
 * length only when an earlier run left it longer. Without KEY it echoes the
 * script's lines through one 64 KiB buffer instead, with LF line ends, and
 * prints the summary. The script is read as `veldor` reads it: 16 KiB at a
 * time for its first 128 KiB, then 64 KiB. */
#define _POSIX_C_SOURCE 200809L  /* O_CLOEXEC, futimens */

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 1 << 16, kSmallRead = kBlock / 4, kSmallScript = 2 * kBlock, kResult = 105 };

static char block[kBlock];
static char console[kBlock + kBlock];
static unsigned char adventure[65536];
static unsigned char result[kResult];
static size_t consoleUsed;

static void Flush(void) {
  if (consoleUsed > 0 && write(1, console, consoleUsed) < 0) exit(1);
  consoleUsed = 0;
}

/* The bytes with the CRs left out, as the echo's lines are. */
static void Echo(const char* bytes, size_t size) {
  while (size > 0) {
    const char* cr = memchr(bytes, '\r', size);
    const size_t length = cr != NULL ? (size_t)(cr - bytes) : size;
    memcpy(console + consoleUsed, bytes, length);
    consoleUsed += length;
    if (consoleUsed >= kBlock) Flush();
    if (cr == NULL) return;
    size -= length + 1;
    bytes = cr + 1;
  }
}

static int SameRegularFile(const struct stat* a, const struct stat* b) {
  return S_ISREG(a->st_mode) && S_ISREG(b->st_mode) && a->st_dev == b->st_dev &&
         a->st_ino == b->st_ino;
}

static int Create(const char* name) {
  struct stat status;
  const int descriptor = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0 || fstat(descriptor, &status) != 0) exit(1);
  return descriptor;
}

static void Store(int descriptor, const unsigned char* bytes, size_t size) {
  struct stat status;
  if ((size > 0 && write(descriptor, bytes, size) != (ssize_t)size) || fstat(descriptor, &status) != 0)
    exit(1);
  if (status.st_size > (off_t)size && ftruncate(descriptor, (off_t)size) != 0) exit(1);
  /* A file that nothing was written to is still marked modified. */
  static const struct timespec kModifiedNow[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  if (size == 0 && futimens(descriptor, kModifiedNow) != 0) exit(1);
  if (close(descriptor) != 0) exit(1);
}

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  const size_t adventureBytes = strtoul(argv[1], NULL, 10);
  const int integrated = argc == 5;
  struct stat scriptStatus, resultStatus, adventureStatus, own;
  const int script = open(argv[2], O_RDONLY | O_CLOEXEC);
  if (script < 0 || fstat(script, &scriptStatus) != 0 || adventureBytes > sizeof adventure)
    return 1;
  int resultFile = -1;
  if (integrated) {
    const int resultFound = stat("RES.TMP", &resultStatus) == 0;
    if (stat(argv[2], &own) == 0 && resultFound && SameRegularFile(&resultStatus, &own)) return 1;
    resultFile = Create("RES.TMP");
  }
  const int adventureFound = stat(argv[3], &adventureStatus) == 0;
  if (fstat(script, &own) == 0 && adventureFound && SameRegularFile(&adventureStatus, &own))
    return 1;
  if (integrated && fstat(resultFile, &own) == 0 && adventureFound &&
      SameRegularFile(&adventureStatus, &own))
    return 1;
  const int adventureFile = Create(argv[3]);

  size_t offset = 0;
  while (1) {
    const size_t want = offset < kSmallScript ? kSmallRead : kBlock;
    size_t filled = 0;
    ssize_t count = 0;
    while (filled < want && (count = read(script, block + filled, want - filled)) > 0)
      filled += (size_t)count;
    if (count < 0) return 1;
    if (!integrated) Echo(block, filled);
    offset += filled;
    if (filled < want) break;
  }
  Store(adventureFile, adventure, adventureBytes);
  if (integrated) {
    Store(resultFile, result, sizeof result);
  } else {
    static const char kSummary[] =
        "\nTotal length (bytes) : 65535\nNumber of labels : 1\nCompilation Successful\n";
    memcpy(console + consoleUsed, kSummary, sizeof kSummary - 1);
    consoleUsed += sizeof kSummary - 1;
    Flush();
  }
  close(script);
  return 0;
}
