// Console text for a stream: a long output leaves in pieces of one small
// buffer rather than being held whole first.
#pragma once

#include <ostream>
#include <string_view>

#include "common/text_sink.h"

namespace veldor::tool {

class StreamSink final : public TextSink {
 public:
  explicit StreamSink(std::ostream& out) : TextSink(buffer_, sizeof buffer_), out_(out) {}
  ~StreamSink() { Flush(); }

 private:
  bool Deliver(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !out_.fail();
  }

  std::ostream& out_;
  char buffer_[16384];
};

}  // namespace veldor::tool
