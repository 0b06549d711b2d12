// Standard output through one large buffer of the program's own.
//
// The console needs no more than this: the echo of a long script goes out in
// a few large writes, and the program never includes <iostream>, whose start-up
// builds the eight standard streams and their locale. Nothing is written to
// standard error, so nothing else on the console can overtake what waits in
// the buffer: a diagnostic follows the echo in order, and everything is out
// once the sink is flushed at the end.
#pragma once

#include "common/text_sink.h"
#include "driver/host_files.h"

namespace veldor::driver {

class StdoutSink final : public TextSink {
 public:
  // The buffer here is the only one: each block goes straight out, as bytes,
  // and its lines end as console text ends them on the host.
  StdoutSink() : TextSink(buffer_, sizeof buffer_, ConsoleLineEnd()) {}
  ~StdoutSink() { Flush(); }

 private:
  bool Deliver(std::string_view bytes) override { return WriteStandardOutput(bytes); }

  // Not cleared: only what has been written is delivered.
  char buffer_[1 << 16];
};

}  // namespace veldor::driver
