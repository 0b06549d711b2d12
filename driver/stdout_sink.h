// Standard output through one large buffer of the program's own.
//
// The console needs no more than this: the echo of a long script goes out in
// a few large writes, and the program never includes <iostream>, whose start-up
// builds the eight standard streams and their locale. Nothing is written to
// standard error, so nothing else on the console can overtake what waits in
// the buffer: a diagnostic follows the echo in order, and everything is out
// once the sink is flushed at the end.
#pragma once

#include <cstdio>

#include "common/text_sink.h"

namespace veldor::driver {

class StdoutSink final : public TextSink {
 public:
  StdoutSink() : TextSink(buffer_, sizeof buffer_) {
    // The buffer here is the only one: stdio writes each block straight out.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  ~StdoutSink() { Flush(); }

 private:
  bool Deliver(std::string_view bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  }

  // Not cleared: only what has been written is delivered.
  char buffer_[1 << 16];
};

}  // namespace veldor::driver
