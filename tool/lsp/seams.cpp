#include "tool/lsp/seams.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "source/numbers.h"

namespace veldor::tool::lsp {

namespace {

bool EncodesTo(const std::string& text, codegen::FixedPoint stored) {
  const std::optional<double> value = source::ParseReal(text);
  if (!value || !codegen::FitsFixedPoint(*value)) return false;
  const codegen::FixedPoint encoded = codegen::EncodeFixedPoint(*value);
  return encoded.fraction == stored.fraction && encoded.integer == stored.integer;
}

}  // namespace

std::string FixedPointText(codegen::FixedPoint stored) {
  // The fraction word holds a positive fraction, or a negative one in two's
  // complement; the integer word the low 16 bits of the integer part. Each
  // reading is tried, with ever more decimals, the plainest first.
  const double positive = stored.fraction / 65534.0;
  const double negative = static_cast<std::int16_t>(stored.fraction) / 65534.0;
  const double integer = static_cast<std::int16_t>(stored.integer);
  const double readings[] = {integer + positive, integer + negative, stored.integer + positive,
                             stored.integer + negative};
  for (int decimals = 0; decimals <= 12; ++decimals) {
    for (const double reading : readings) {
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", decimals, reading);
      if (EncodesTo(text, stored)) return text;
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", readings[0]);
  return text;
}

}  // namespace veldor::tool::lsp
