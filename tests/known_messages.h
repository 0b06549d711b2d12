// Every message with which the compiler can end a run, written out once for
// all the tests and the fuzz target. Plain C++, so that libFuzzer can use it
// as well as GoogleTest.
//
// The texts are the test's own, not taken from the compiler: a test that
// checks the compiler's message table against this list finds a message that
// changed or one that was added without its row here.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/errors.h"

namespace veldor::testing {

// A fixed message and the code that carries it.
struct KnownMessage {
  ErrorCode code;
  std::string_view text;
};

// The fixed messages with which the compile of a script can end.
inline constexpr KnownMessage kScriptMessages[] = {
    {ErrorCode::kIfWithoutEndif, "If without endif"},
    {ErrorCode::kUnknownStatement, "Unknown statement"},
    {ErrorCode::kUnexpectedEnd, "Unexpected end of file"},
    {ErrorCode::kUnknownVariable, "Unknown variable"},
    {ErrorCode::kBadConstant, "Error in constant"},
    {ErrorCode::kUnknownOperator, "Unknown operator"},
    {ErrorCode::kUnknownCondition, "Unknown condition"},
    {ErrorCode::kUnusableKey, "This key cannot be used"},
    {ErrorCode::kEndifWithoutIf, "Endif without if"},
    {ErrorCode::kDuplicateLabel, "Duplicate label"},
    {ErrorCode::kElseWithoutIf, "Else without if"},
    {ErrorCode::kTooManyElses, "Too many else statements"},
    {ErrorCode::kSyntaxError, "Syntax error"},
    {ErrorCode::kAdventureFileTooLarge, "Adventure file too large"},
    {ErrorCode::kTooManyLabels, "Too many labels"},
    {ErrorCode::kTooManyForwardRefs, "Too many forward references"},
    {ErrorCode::kTooManyNestedIfs, "Too many nested ifs"},
};

// The fixed messages about the files: the script could not be read or was
// saved with LF line ends, the AdventureFile could not be created or stored,
// or an output names an input.
inline constexpr KnownMessage kFileMessages[] = {
    {ErrorCode::kReadFailed, "Error while reading input file"},
    {ErrorCode::kWriteFailed, "Error while writing output file"},
    {ErrorCode::kAdventureOverwritesScript, "AdventureFile would overwrite the script"},
    {ErrorCode::kAdventureOverwritesResult, "AdventureFile would overwrite RES.TMP"},
    {ErrorCode::kLineEndsLfOnly, "Line ends are LF only: save the script with CR LF line ends"},
    {ErrorCode::kCannotCreateOutput, "Cannot create output file"},
};

// The characters that a statement can expect and report as "'c' expected".
inline constexpr std::string_view kExpectedCharacters = "()\",:=]";

// The longest message; "Label ... not found" is cut to it.
inline constexpr std::size_t kMaxMessageLength = 255;

// "Label " + name + " not found", cut to 255 characters, which may cut into
// the " not found". The name is an upper-cased word: no blank, quote,
// parenthesis, comma, ';', line end, Ctrl-Z or a to z.
constexpr bool IsLabelNotFound(std::string_view message) {
  constexpr std::string_view kPrefix = "Label ";
  constexpr std::string_view kSuffix = " not found";
  if (!message.starts_with(kPrefix) || message.size() > kMaxMessageLength) return false;
  const std::string_view rest = message.substr(kPrefix.size());
  const std::string_view name = rest.substr(0, rest.find(' '));
  const std::string_view tail = rest.substr(name.size());
  if (message.size() < kMaxMessageLength ? tail != kSuffix : !kSuffix.starts_with(tail))
    return false;
  if (name.empty()) return false;
  for (char ch : name)
    if (std::string_view("\t\"(),;\r\x1A").find(ch) != std::string_view::npos ||
        (ch >= 'a' && ch <= 'z'))
      return false;
  return true;
}

// "'c' expected" for one of the characters a statement expects.
constexpr bool IsExpectedCharacter(std::string_view message) {
  return message.size() == 12 && message[0] == '\'' && message.substr(2) == "' expected" &&
         kExpectedCharacters.find(message[1]) != std::string_view::npos;
}

// True for every message with which the compile of a script can end.
constexpr bool IsScriptMessage(std::string_view message) {
  for (const KnownMessage& known : kScriptMessages)
    if (message == known.text) return true;
  return IsExpectedCharacter(message) || IsLabelNotFound(message);
}

}  // namespace veldor::testing
