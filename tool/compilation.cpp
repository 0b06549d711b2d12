/*
 * Runs the compiler in memory and gathers what it reports on the way. Compile passes a Recorder as
 * the run's observer; its callbacks fill the Compilation that Compile returns, with `Kept`
 * deciding which events are stored. The final bytes and the success flag are taken from the run's
 * result once it is over.
 */
#include "tool/compilation.h"

#include <algorithm>
#include <cstring>

#include "driver/in_process.h"

namespace veldor::tool {

namespace {

// Scripts hold a token in every six bytes or so, and a statement in every
// fourteen; room for somewhat more spares the copies of a growing vector.
constexpr std::size_t kBytesPerToken = 4;
constexpr std::size_t kBytesPerStatement = 8;

class Recorder final : public source::Observer {
 public:
  // Label definitions are told whatever the tokens kept: they are counted.
  Recorder(Compilation& compilation, Kept kept)
      : Observer(kept.tokens | source::TokenKinds{source::TokenKind::kLabelDefinition}),
        compilation_(compilation),
        kept_(kept) {}

  void OnToken(const source::Token& token) override {
    // Counting comes before the filter, so the label count holds even for a caller that keeps no
    // label tokens.
    if (token.kind == source::TokenKind::kLabelDefinition) ++compilation_.labelCount;
    if (!kept_.tokens.Contains(token.kind)) return;
    SeenToken& seen = compilation_.tokens.emplace_back(
        SeenToken{token.kind, token.value, token.range, token.number, {}});
    // Most tokens have no text of their own.
    if (!token.text.empty()) seen.text = compilation_.texts.Keep(token.text);
  }
  void OnStretch(const source::Stretch& stretch) override {
    if (kept_.stretches) compilation_.stretches.push_back(stretch);
  }
  void OnStatement(const source::CompiledStatement& statement) override {
    if (kept_.statements) compilation_.statements.push_back(statement);
  }
  void OnFixUp(const source::FixUp& fixUp) override {
    if (kept_.fixUps) compilation_.fixUps.push_back(fixUp);
  }
  // Stored whatever `kept_` says; the related ranges are copied into a vector of their own.
  void OnDiagnostic(const source::DiagnosticPlace& place) override {
    compilation_.diagnostic = SeenDiagnostic{
        place.diagnostic, place.range, {place.related.begin(), place.related.end()}};
  }

 private:
  Compilation& compilation_;
  Kept kept_;
};

}  // namespace

// Packs texts one after another into blocks that are never resized, so the views handed out
// earlier stay valid while the store grows.
std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  // A text that does not fit starts a new block and leaves the old one's remainder unused; one
  // longer than kBlockSize gets a block of exactly its size.
  if (blocks_.empty() || text.size() > room_) {
    lastSize_ = std::max(kBlockSize, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(lastSize_));
    room_ = lastSize_;
  }
  // The used part is the size less the room: with 100 bytes and 70 left, the text goes in at 30.
  char* const kept = blocks_.back().get() + (lastSize_ - room_);
  std::memcpy(kept, text.data(), text.size());
  room_ -= text.size();
  return {kept, text.size()};
}

Compilation Compile(std::string_view script, Kept kept) {
  Compilation compilation;
  // Only a guess at capacity: a 1200-byte script gets room for 300 tokens and 150 statements.
  if (!kept.tokens.Empty()) compilation.tokens.reserve(script.size() / kBytesPerToken);
  if (kept.statements) compilation.statements.reserve(script.size() / kBytesPerStatement);
  Recorder recorder(compilation, kept);
  driver::InProcessResult result = driver::RunInProcess(
      script, {.mode = driver::Mode::kIntegrated, .observer = &recorder});
  compilation.adventure = std::move(result.adventure);
  compilation.succeeded = result.exitStatus == driver::kExitSuccess;
  return compilation;
}

}  // namespace veldor::tool
