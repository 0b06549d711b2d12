// The line reader: turns the bytes of a script into lines.
//
// A line ends at CR, and an LF directly after that CR belongs to the line end;
// any other LF is an ordinary character. Ctrl-Z ends the script. A line keeps
// its first 255 characters; the rest of it is dropped. A script whose first
// line runs to its end (or a Ctrl-Z) without a CR, and holds an LF, was saved
// with LF line ends: it is refused rather than read as that one line.
//
// The script is read in blocks of 64 KiB (16 KiB through its first 128 KiB,
// so that a short script touches little fresh memory). A block is searched
// once for a Ctrl-Z, and then for the CR of each line in turn, many bytes at
// a time; a line is handed out where it stands in the block, and copied only
// when it runs on into the next block. Lines passed over without being
// handed out are echoed, where an echo is wanted, from the block straight
// into the console's buffer.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text_sink.h"
#include "source/editor_lines.h"
#include "source/script_input.h"

namespace veldor::source {

inline constexpr std::size_t kMaxLineLength = 255;

// The last line of a run of lines passed over, of those that change a
// rule's state: a remark, or a line of two blanks or more.
enum class RunEnd : std::uint8_t { kNothing, kRemark, kBlanks };

enum class LineStatus : std::uint8_t {
  kLine,  // a line was read
  kEndOfScript,
  kReadFailed,  // the read failed; the line holds what came before the failure
  // The first line ran to the end of the script or a Ctrl-Z without a CR,
  // and its bytes (kept or dropped) held an LF: the script's lines end with
  // LF alone. The line is not counted in SourceByteCount.
  kLfOnly,
};

class LineReader {
 public:
  // `editorLines`, when given, is fed every byte read, for the places that
  // observers are told.
  explicit LineReader(ScriptInput& input, EditorLines* editorLines = nullptr)
      : input_(input), editorLines_(editorLines) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line. At the end of the script the last line read stays.
  LineStatus ReadLine() {
    const std::size_t end = NextCarriageReturn();
    if (end < linesEnd_ && end + 1 < filled_) [[likely]] {
      // The CR and the byte after it are in the block: the line is where it stands.
      PassCarriageReturn();
      lineBegin_ = blockOffset_ + next_;
      line_ = {block_.data() + next_, std::min(end - next_, kMaxLineLength)};
      lineInBlock_ = true;
      lineContentEnd_ = blockOffset_ + end;
      next_ = end + 1;
      if (block_[next_] == '\n') ++next_;
      sourceByteCount_ += static_cast<std::uint32_t>(line_.size()) + 2;
      return failed_ ? LineStatus::kReadFailed : LineStatus::kLine;
    }
    return ReadLineAtBlockEnd();
  }

  // Reads lines as `ReadLine` does until one that `passOver(line)` refuses,
  // or the end of the script. The lines passed over count in
  // SourceByteCount, and the last of them is the line read if the script
  // ends. A failed read is reported, never passed over.
  //
  // A rule may pass over every remark (a line whose first non-blank
  // character is ';'), every empty line and every line of blanks alone, each
  // line's effect on the rule depending on its kind alone and replacing
  // that of the lines before it, but for an empty line and a line of one
  // blank, which change nothing. Such a rule says so with `static constexpr
  // bool kPassesRemarks = true`: runs of those lines are then passed over a
  // scan step at a time, without a branch per line, and instead of being
  // asked about each line of a run the rule is told once, with
  // `PassedRun(RunEnd)`, of the last line that mattered.
  template <typename PassOver>
  LineStatus ReadLinePassingOver(PassOver passOver) {
    return PassOverLines<false>(passOver, nullptr);
  }

  // The same, and every line passed over goes to `echo` as one line, as the
  // echo of standalone mode has it; the line that stops the passing over
  // does not.
  template <typename PassOver>
  LineStatus ReadLinePassingOver(PassOver passOver, TextSink& echo) {
    return PassOverLines<true>(passOver, &echo);
  }

  // The last line read, without its line end; empty before the first. The
  // view holds until the next line is read, or the rest of the file.
  std::string_view Line() const { return line_; }

  // Script bytes read so far, each line counted as its length + 2 (its CR LF).
  // Only its low 16 bits are ever reported, so it may wrap.
  std::uint32_t SourceByteCount() const { return sourceByteCount_; }

  // File offsets of the last line read: its first byte, and the byte at which
  // its content ended (its CR, a Ctrl-Z, or the end of the file).
  std::uint64_t LineBegin() const { return lineBegin_; }
  std::uint64_t LineContentEnd() const { return lineContentEnd_; }

  // The file offset of the next byte not yet read: at the end of the script,
  // the Ctrl-Z or the end of the file.
  std::uint64_t Offset() const { return blockOffset_ + next_; }

  // The diagnostic for a read that failed.
  ErrorCode ReadFailure() const { return input_.Failure(); }

  // Reads whatever follows the end of the script (a Ctrl-Z and the bytes
  // after it) without compiling it; gives the size of the file.
  std::uint64_t ReadToEndOfFile();

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
  static constexpr std::size_t kScanWidth = 64;  // bytes looked at in one step

  // The echo of the lines passed over in a block, written straight into the
  // sink's buffer a whole scan step at a time: a line is followed in the
  // block by its line end, and the block by kScanWidth bytes of room, so
  // the bytes copied past the line's end are there to be read, and they
  // land where the next line or nothing delivered goes.
  class BlockEcho {
   public:
    explicit BlockEcho(TextSink* sink)
        : sink_(*sink), droppedCarriageReturns_(sink->LineEnd() == "\n" ? ~std::uint64_t{0} : 0) {
      Renew();
    }
    void Line(const char* line, std::size_t length) {
      if (next_ > last_) [[unlikely]] {
        sink_.Commit(next_);
        Renew();
      }
      for (std::size_t copied = 0; copied == 0 || copied < length; copied += kScanWidth)
        std::memcpy(next_ + copied, line + copied, kScanWidth);
      next_ += length;
      sink_.CopyLineEnd(next_);
    }
    // Room for the echo of a run of lines passed over a step at a time:
    // where it goes, and the most bytes of the run that it holds the echo
    // of. A step's echo may store up to kEchoReach bytes past the bytes it
    // keeps, which are corrected once the run has ended (`RunEchoed`).
    std::span<char> RunRoom() {
      if (static_cast<std::size_t>(last_ + kRoom - next_) < kRunRoom) {
        sink_.Commit(next_);
        const std::span<char> room = sink_.Reserve(kRunRoom);
        next_ = room.data();
        last_ = room.data() + (room.size() - kRoom);
      }
      return {next_, static_cast<std::size_t>(last_ + kRoom - next_) - kEchoReach};
    }
    void RunEchoed(char* end) { next_ = end; }
    void Finish() { sink_.Commit(next_); }
    // Which of a run's CRs its echo drops, as a mask over the CRs: all of
    // them for a console whose lines end in a line feed; none where they
    // end in CR LF, since every line of a run ends in the script's CR LF,
    // which is then the console's line end as it stands.
    std::uint64_t DroppedCarriageReturns() const { return droppedCarriageReturns_; }

   private:
    // The most that one line writes: its characters rounded up to whole
    // steps, and the two bytes of its line end within them.
    static constexpr std::size_t kRoom =
        (kMaxLineLength + 2 + kScanWidth - 1) / kScanWidth * kScanWidth;
    // The least room a run's echo starts with, so that it is seldom cut
    // short by the end of the buffer.
    static constexpr std::size_t kRunRoom = std::size_t{1} << 12;
    void Renew() {
      const std::span<char> room = sink_.Reserve(kRoom);
      next_ = room.data();
      last_ = room.data() + (room.size() - kRoom);
    }
    TextSink& sink_;
    const std::uint64_t droppedCarriageReturns_;
    char* next_ = nullptr;
    char* last_ = nullptr;  // the last place from which a line still fits
  };
  // How far past the bytes it keeps the echo of a step may store: a whole
  // step, and the 16 bytes stored from a CR at the end of its last piece.
  static constexpr std::size_t kEchoReach = kScanWidth + 2 * std::size_t{16};

  // The 16 bytes at `from`, without the CRs that `carriageReturns` marks, to
  // `to`; gives where they end there. A piece of one CR or none, by far the
  // most common, takes two stores and no branch: the bytes after the CR
  // are stored again one place down. It loads up to 32 bytes from `from`
  // and stores up to 32 from `to`.
  static char* WithoutCarriageReturns16(char* to, const char* from, std::uint32_t carriageReturns) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    if ((carriageReturns & (carriageReturns - 1)) != 0) [[unlikely]] {
      for (std::size_t i = 0; i < 16; ++i) {
        *to = from[i];
        to += from[i] != '\r';
      }
      return to;
    }
    const auto carriageReturn =
        static_cast<std::size_t>(std::countr_zero(carriageReturns | 0x10000u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + carriageReturn),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + carriageReturn + 1)));
    return to + 16 - (carriageReturns != 0);
#else
    static_cast<void>(carriageReturns);
    for (std::size_t i = 0; i < 16; ++i) {
      *to = from[i];
      to += from[i] != '\r';
    }
    return to;
#endif
  }

  // The same for the kScanWidth bytes at `from`, whose CRs `carriageReturns`
  // marks.
  static char* WithoutCarriageReturns64(char* to, const char* from, std::uint64_t carriageReturns) {
    static_assert(kScanWidth == 64);
    to = WithoutCarriageReturns16(to, from, static_cast<std::uint16_t>(carriageReturns));
    to = WithoutCarriageReturns16(to, from + 16, static_cast<std::uint16_t>(carriageReturns >> 16));
    to = WithoutCarriageReturns16(to, from + 32, static_cast<std::uint16_t>(carriageReturns >> 32));
    return WithoutCarriageReturns16(to, from + 48,
                                    static_cast<std::uint16_t>(carriageReturns >> 48));
  }

  // The CRs among the 16 bytes at `bytes`, one bit each.
  static std::uint32_t CarriageReturns16(const char* bytes) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), _mm_set1_epi8('\r'))));
#else
    std::uint32_t carriageReturns = 0;
    for (std::size_t i = 0; i < 16; ++i) carriageReturns |= std::uint32_t{bytes[i] == '\r'} << i;
    return carriageReturns;
#endif
  }

  // The `size` bytes at `from` without the CRs that `dropped` keeps of
  // theirs (all or none), to `to`, 16 at a time; gives where they end there.
  // Stores reach up to 32 bytes past that end.
  static char* WithoutCarriageReturns(char* to, const char* from, std::size_t size,
                                      std::uint64_t dropped) {
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16)
      to = WithoutCarriageReturns16(
          to, from + at, CarriageReturns16(from + at) & static_cast<std::uint16_t>(dropped));
    for (; at < size; ++at) {
      *to = from[at];
      to += from[at] != '\r' || dropped == 0;
    }
    return to;
  }

  struct NoEcho {
    explicit NoEcho(TextSink*) {}
    void Line(const char*, std::size_t) {}
    void Finish() {}
  };

  template <bool kEcho, typename PassOver>
  LineStatus PassOverLines(PassOver passOver, TextSink* echo) {
    const LineStatus status = ReadLine();
    if (status != LineStatus::kLine || !passOver(line_)) return status;
    if constexpr (kEcho) echo->WriteLine(line_);
    while (!ReadRefusedLineInBlock<kEcho>(passOver, echo)) {
      const LineStatus next = ReadLineAtBlockEnd();
      if (next != LineStatus::kLine || !passOver(line_)) return next;
      if constexpr (kEcho) echo->WriteLine(line_);
    }
    return LineStatus::kLine;  // no block was read since the last line, so no read failed
  }

  // How much the next block reads: less than a whole block at first.
  std::size_t NextReadSize() const;
  // Reads the next block; false when there is none (the end, or a failure).
  // The last line, if it stands in the block, is kept aside first.
  bool Refill();

  // The first CR of the block not yet passed, before the end of its lines;
  // that end (`linesEnd_`) when there is none. Every line ends at the first
  // CR after its start, so the CRs are passed in their order, one per line.
  std::size_t NextCarriageReturn() {
    while (pendingCarriageReturns_ == 0) {
      if (nextScan_ >= linesEnd_) return linesEnd_;
      pendingCarriageReturns_ = CarriageReturnsAt(nextScan_);
      scanBase_ = nextScan_;
      nextScan_ += kScanWidth;
    }
    const auto first = static_cast<std::size_t>(std::countr_zero(pendingCarriageReturns_));
    return std::min(scanBase_ + first, linesEnd_);
  }

  // Passes the CR that `NextCarriageReturn` gave.
  void PassCarriageReturn() { pendingCarriageReturns_ &= pendingCarriageReturns_ - 1; }

  // The CRs among the kScanWidth bytes from `base`, one bit each.
  std::uint64_t CarriageReturnsAt(std::size_t base) const {
    const char* bytes = block_.data() + base;
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    for (std::size_t part = 0; part < kScanWidth / 16; ++part) {
      const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      const auto bits =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
      mask |= std::uint64_t{bits} << (16 * part);
    }
#else
    for (std::size_t i = 0; i < kScanWidth; ++i) mask |= std::uint64_t{bytes[i] == '\r'} << i;
#endif
    return mask;
  }

  // Among the kScanWidth bytes from `bytes`, one bit each: the blanks, the
  // CRs and ';'s, and the CRs and LFs. The last two tell a CR, an LF and a
  // ';' apart, for a movemask fewer than a mask of each would take.
  struct ScanMasks {
    std::uint64_t blanks = 0;
    std::uint64_t carriageReturnsAndSemicolons = 0;
    std::uint64_t lineEnds = 0;  // CRs and LFs
  };
  static ScanMasks MasksAt(const char* bytes) {
    ScanMasks masks;
#if defined(__SSE2__)
    const auto bitsOf = [](__m128i equal) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(equal)));
    };
    for (std::size_t part = 0; part < kScanWidth / 16; ++part) {
      const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      const int shift = static_cast<int>(16 * part);
      const __m128i carriageReturn = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'));
      masks.blanks |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'))))
                      << shift;
      masks.carriageReturnsAndSemicolons |=
          bitsOf(_mm_or_si128(carriageReturn, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(';')))) << shift;
      masks.lineEnds |=
          bitsOf(_mm_or_si128(carriageReturn, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')))) << shift;
    }
#else
    for (std::size_t i = 0; i < kScanWidth; ++i) {
      const bool carriageReturn = bytes[i] == '\r';
      masks.blanks |= std::uint64_t{bytes[i] == ' ' || bytes[i] == '\t'} << i;
      masks.carriageReturnsAndSemicolons |= std::uint64_t{carriageReturn || bytes[i] == ';'} << i;
      masks.lineEnds |= std::uint64_t{carriageReturn || bytes[i] == '\n'} << i;
    }
#endif
    return masks;
  }

  // Where a run of remarks, empty lines and lines of blanks ends, and what
  // it held.
  struct RemarkRun {
    std::size_t next = 0;   // the start of the first line after it
    std::size_t begin = 0;  // the last line of the run: its start
    std::size_t end = 0;    // and its CR
    RunEnd last = RunEnd::kNothing;
  };

  // Passes over the remarks, empty lines and lines of blanks from `next`,
  // the start of a line, as far as lines end in CR LF before
  // `lastCarriageReturn`, a scan step at a time and without a branch per
  // line. Each step finds the first non-blank byte of each line starting in
  // it at once: a line starts on the LF of the CR LF before it, and that
  // start carries through the LF and the blanks after it, as a binary
  // addition does, and lands on the line's first non-blank byte, or runs on
  // into the next step. The run stops at a line whose first non-blank byte
  // is neither a ';' nor its CR (a lone LF is neither), at a CR without an
  // LF, and before a line that may run past kMaxLineLength: one in which
  // three steps in a row hold no CR (any longer line has three whole steps
  // of its own; a shorter one may, and is then merely read on its own).
  // Where it stops is found once, from the place that stopped it. The
  // caller reads those lines one at a time.
  //
  // With a BlockEcho, the run is echoed as it is passed, each step's bytes
  // without their CRs stored as soon as its masks are found, and the bytes
  // stored past the run's end are taken back once it has ended; the run
  // then also ends where the echo's room does.
  template <typename Echo>
  static RemarkRun PassRemarks(const char* block, std::size_t next, std::size_t lastCarriageReturn,
                               Echo& echo) {
    constexpr std::uint64_t kAll = ~std::uint64_t{0};
    constexpr bool kEchoes = std::is_same_v<Echo, BlockEcho>;
    char* echoAt = nullptr;
    if constexpr (kEchoes) {
      const std::span<char> room = echo.RunRoom();
      echoAt = room.data();
      lastCarriageReturn = std::min(lastCarriageReturn, next + room.size());
    }
    if (next >= lastCarriageReturn) return Ended(block, next, next);
    std::size_t step = next / kScanWidth * kScanWidth;
    if constexpr (kEchoes)  // the first step's, from the run's first byte
      echoAt = WithoutCarriageReturns(echoAt, block + next, step + kScanWidth - next,
                                      echo.DroppedCarriageReturns());
    std::uint64_t fromNext = kAll << (next - step);  // the run's bytes in its first step
    std::uint64_t startsIn = std::uint64_t{1} << (next - step);  // carried into the step
    std::uint64_t carriageReturnIn = 0;  // a CR at the end of the step before
    int stepsWithoutEnd = 0;
    std::size_t stop = 0;  // a byte of the first line not to pass
    const std::size_t firstStep = step;
    while (true) {
      const ScanMasks masks = MasksAt(block + step);
      if constexpr (kEchoes) {
        if (step != firstStep)
          echoAt = WithoutCarriageReturns64(
              echoAt, block + step,
              masks.carriageReturnsAndSemicolons & masks.lineEnds & echo.DroppedCarriageReturns());
      }
      std::uint64_t carriageReturns =
          masks.carriageReturnsAndSemicolons & masks.lineEnds & fromNext;
      std::uint64_t lineFeeds = masks.lineEnds & ~masks.carriageReturnsAndSemicolons & fromNext;
      fromNext = kAll;
      // The last step: its CRs before `lastCarriageReturn`, and the LF
      // after the last of them.
      const bool last = step + kScanWidth > lastCarriageReturn;
      if (last) [[unlikely]] {
        const std::size_t whole = lastCarriageReturn - step;
        carriageReturns &= (std::uint64_t{1} << whole) - 1;
        lineFeeds &= (std::uint64_t{2} << whole) - 1;
      }
      // Where the lines after CRs start: on the LF of a CR LF, passed over
      // as a blank, or right after a lone CR.
      const std::uint64_t afterCarriageReturns = (carriageReturns << 1) | carriageReturnIn;
      const std::uint64_t blanks = masks.blanks | (lineFeeds & afterCarriageReturns);
      std::uint64_t sum = 0;
      const bool carried = __builtin_add_overflow(blanks, afterCarriageReturns | startsIn, &sum);
      const std::uint64_t firsts = sum & ~blanks;
      // Stops at the byte itself: a first non-blank byte that begins a
      // statement (a lone LF among them); and at the byte before: a CR
      // without its LF.
      const std::uint64_t stops = firsts & ~masks.carriageReturnsAndSemicolons;
      const std::uint64_t stopsBefore = afterCarriageReturns & ~lineFeeds;
      stepsWithoutEnd = carriageReturns != 0 ? 0 : stepsWithoutEnd + 1;
      if ((stops | stopsBefore) != 0 || stepsWithoutEnd == 3 || last) [[unlikely]] {
        stop = last                   ? lastCarriageReturn + 1
               : stepsWithoutEnd == 3 ? step
                                      : std::numeric_limits<std::size_t>::max();
        if (stops != 0)
          stop = std::min(stop, step + static_cast<std::size_t>(std::countr_zero(stops)));
        if (stopsBefore != 0)
          stop = std::min(stop, step + static_cast<std::size_t>(std::countr_zero(stopsBefore)) - 1);
        break;
      }
      carriageReturnIn = carriageReturns >> 63;
      startsIn = carriageReturnIn | std::uint64_t{carried};
      step += kScanWidth;
    }
    // Every CR before the stop has its LF: the run ends after the last CR LF
    // before the line that holds the stop.
    std::size_t runEnd = std::max(stop, next);
    while (runEnd > next + 1 && !(block[runEnd - 1] == '\n' && block[runEnd - 2] == '\r')) --runEnd;
    if (runEnd <= next + 1) runEnd = next;
    if constexpr (kEchoes) {
      // What was echoed past the run's end: the rest of the last step.
      const bool dropsCarriageReturns = echo.DroppedCarriageReturns() != 0;
      for (std::size_t at = runEnd; at < step + kScanWidth; ++at)
        echoAt -= block[at] != '\r' || !dropsCarriageReturns;
      echo.RunEchoed(echoAt);
    }
    return Ended(block, next, runEnd);
  }

  // The run from `begin` to `next`, every line of it ending in CR LF: its
  // last line, and of its lines the last that a rule is told of. It is
  // looked for from the end, once per run.
  static RemarkRun Ended(const char* block, std::size_t begin, std::size_t next) {
    RemarkRun run{next, begin, begin, RunEnd::kNothing};
    if (next == begin) return run;
    for (std::size_t lineEnd = next - 2; run.last == RunEnd::kNothing;) {
      std::size_t lineBegin = lineEnd;
      // Within the run, a line begins after a CR LF; a lone LF is a character.
      while (lineBegin > begin && !(lineBegin >= begin + 2 && block[lineBegin - 1] == '\n' &&
                                    block[lineBegin - 2] == '\r'))
        --lineBegin;
      if (lineEnd == next - 2) {
        run.begin = lineBegin;
        run.end = lineEnd;
      }
      const std::string_view line(block + lineBegin, lineEnd - lineBegin);
      const std::size_t first = line.find_first_not_of(" \t");
      if (first != std::string_view::npos)
        run.last = RunEnd::kRemark;  // a line of the run that is not blank is a remark
      else if (line.size() >= 2)
        run.last = RunEnd::kBlanks;
      if (lineBegin == begin) break;
      lineEnd = lineBegin - 2;
    }
    return run;
  }

  template <typename PassOver>
  static constexpr bool PassesRemarks() {
    if constexpr (requires { PassOver::kPassesRemarks; })
      return PassOver::kPassesRemarks;
    else
      return false;
  }

  // Reads on through the lines that stand whole in the block, passing over
  // those that `passOver` accepts; true with the first that it refuses, false
  // when the block holds no further whole line (the next may run on into the
  // next block). Kept out of line: its loop keeps its state in registers of
  // its own rather than in those left over where `ReadLine` is compiled in.
  // With `kEcho`, the lines passed over go to `echo`.
  template <bool kEcho, typename PassOver>
  [[gnu::noinline]] bool ReadRefusedLineInBlock(PassOver passOver, TextSink* echo);

  // `ReadLine` where the block holds no whole line: the block is used up, the
  // script ends, or the line runs on into the next block. Kept out of line,
  // so that `ReadLine` stays small where it is compiled in.
  [[gnu::noinline]] LineStatus ReadLineAtBlockEnd();
  // A line that reaches the end of its block. `lfOnly` tells whether it is
  // the script's first line, ended by the end of the script or a Ctrl-Z
  // rather than a CR, with an LF among its bytes.
  std::string_view ReadLineAcrossBlocks(bool& lfOnly);

  ScriptInput& input_;
  EditorLines* editorLines_;
  std::size_t next_ = 0;      // the next byte of the block not yet read
  std::size_t linesEnd_ = 0;  // where the lines of the block end: its Ctrl-Z, or its end
  std::size_t filled_ = 0;    // the bytes the block holds
  // The CRs not yet passed among the kScanWidth bytes from `scanBase_`, one
  // bit each, and where the next kScanWidth bytes to look at begin.
  std::uint64_t pendingCarriageReturns_ = 0;
  std::size_t scanBase_ = 0;
  std::size_t nextScan_ = 0;
  std::uint64_t blockOffset_ = 0;  // the file offset of block_[0]
  std::uint64_t lineBegin_ = 0;
  std::uint64_t lineContentEnd_ = 0;
  std::uint32_t sourceByteCount_ = 0;
  bool failed_ = false;  // a read of the input has failed
  std::string_view line_;
  bool lineInBlock_ = false;  // `line_` views the block, not a copy
  // The kept part of a line that runs from one block into the next, and the
  // last line as it was before the block it stood in gave way to the next.
  std::array<char, kMaxLineLength> crossing_;
  std::array<char, kMaxLineLength> lastLine_;
  // The block, followed by room to look at a whole kScanWidth past its end.
  // Neither is cleared: only the bytes read are looked at.
  alignas(kScanWidth) std::array<char, kBlockSize + kScanWidth> block_;
};

// The state that moves from line to line is kept in locals while lines are
// passed over: the lines are read as chars, which may be the bytes of any
// object, so members would be stored and loaded again for every line.
template <bool kEcho, typename PassOver>
bool LineReader::ReadRefusedLineInBlock(PassOver passOver, TextSink* echo) {
  std::conditional_t<kEcho, BlockEcho, NoEcho> lineEcho(echo);
  // A line stands whole in the block when its CR comes before the end of the
  // lines and has a byte after it, for the LF that may belong to it.
  const std::size_t lastCarriageReturn = std::min(linesEnd_, filled_ - 1);
  const char* const block = block_.data();
  std::size_t next = next_;
  std::uint64_t pending = pendingCarriageReturns_;
  std::size_t scanBase = scanBase_;
  std::size_t nextScan = nextScan_;
  std::uint32_t count = sourceByteCount_;
  const std::size_t first = next;
  std::size_t begin = next;  // the last line read, from `begin` to its CR at `end`
  std::size_t end = next;
  bool refused = false;
  while (true) {
    if constexpr (PassesRemarks<PassOver>()) {
      // Runs of remarks and empty lines, a step at a time.
      const RemarkRun run = PassRemarks(block, next, lastCarriageReturn, lineEcho);
      if (run.next != next) {
        count += static_cast<std::uint32_t>(run.next - next);  // each line counts as its length + 2
        next = run.next;
        begin = run.begin;
        end = run.end;
        // The scan steps go on from the step that holds the next line.
        scanBase = next / kScanWidth * kScanWidth;
        pending = CarriageReturnsAt(scanBase) & (~std::uint64_t{0} << (next - scanBase));
        nextScan = scanBase + kScanWidth;
      }
      if (run.last != RunEnd::kNothing) passOver.PassedRun(run.last);
    }
    // Most scan steps hold a line's CR or more; the next is looked at once
    // the CRs of this one are passed.
    if (pending == 0) [[unlikely]] {
      while (pending == 0 && nextScan < lastCarriageReturn) {
        pending = CarriageReturnsAt(nextScan);
        scanBase = nextScan;
        nextScan += kScanWidth;
      }
      if (pending == 0) break;
    }
    const std::size_t carriageReturn =
        scanBase + static_cast<std::size_t>(std::countr_zero(pending));
    if (carriageReturn >= lastCarriageReturn) break;
    pending &= pending - 1;
    begin = next;
    end = carriageReturn;
    next = end + 1 + (block[end + 1] == '\n');
    const std::size_t length = std::min(end - begin, kMaxLineLength);
    count += static_cast<std::uint32_t>(length) + 2;
    if (!passOver(std::string_view(block + begin, length))) {
      refused = true;
      break;
    }
    lineEcho.Line(block + begin, length);
  }
  lineEcho.Finish();
  next_ = next;
  pendingCarriageReturns_ = pending;
  scanBase_ = scanBase;
  nextScan_ = nextScan;
  sourceByteCount_ = count;
  if (next != first) {
    lineBegin_ = blockOffset_ + begin;
    lineContentEnd_ = blockOffset_ + end;
    line_ = {block + begin, std::min(end - begin, kMaxLineLength)};
    lineInBlock_ = true;
  }
  return refused;
}

}  // namespace veldor::source
