#include "tool/script/compilation.h"

#include <algorithm>
#include <cstring>

#include "driver/in_process.h"

namespace veldor::tool {

namespace {

// Scripts hold a token in every six bytes or so, and a statement in every
// fourteen; room for somewhat more spares the copies of a growing vector.
constexpr std::size_t kBytesPerToken = 4;
constexpr std::size_t kBytesPerStatement = 8;

// What the recorder is told: what it keeps, label definitions whatever the
// tokens kept, since they are counted, and what the observer beside it asks for.
source::Told ToldFor(Kept kept, const source::Observer* beside) {
  kept.tokens = kept.tokens | source::TokenKinds{source::TokenKind::kLabelDefinition};
  if (beside == nullptr) return kept;
  const source::Told& also = beside->told();
  return {.tokens = kept.tokens | also.tokens,
          .stretches = kept.stretches || also.stretches,
          .statements = kept.statements || also.statements,
          .fixUps = kept.fixUps || also.fixUps,
          .places = kept.places || also.places};
}

class Recorder final : public source::Observer {
 public:
  Recorder(Compilation& compilation, Kept kept, source::Observer* beside)
      : Observer(ToldFor(kept, beside)), compilation_(compilation), kept_(kept), beside_(beside) {}

  void OnToken(const source::Token& token) override {
    if (beside_ != nullptr && beside_->told().tokens.Contains(token.kind)) beside_->OnToken(token);
    if (token.kind == source::TokenKind::kLabelDefinition) ++compilation_.labelCount;
    if (!kept_.tokens.Contains(token.kind)) return;
    SeenToken& seen = compilation_.tokens.emplace_back(
        SeenToken{token.kind, token.value, token.range, token.number, {}});
    // Most tokens have no text of their own.
    if (!token.text.empty()) seen.text = compilation_.texts.Keep(token.text);
  }
  void OnStretch(const source::Stretch& stretch) override {
    if (beside_ != nullptr && beside_->told().stretches) beside_->OnStretch(stretch);
    if (kept_.stretches) compilation_.stretches.push_back(stretch);
  }
  void OnStatement(const source::CompiledStatement& statement) override {
    if (beside_ != nullptr && beside_->told().statements) beside_->OnStatement(statement);
    if (kept_.statements) compilation_.statements.push_back(statement);
  }
  void OnFixUp(const source::FixUp& fixUp) override {
    if (beside_ != nullptr && beside_->told().fixUps) beside_->OnFixUp(fixUp);
    if (kept_.fixUps) compilation_.fixUps.push_back(fixUp);
  }
  void OnDiagnostic(const source::DiagnosticPlace& place) override {
    if (beside_ != nullptr) beside_->OnDiagnostic(place);
    compilation_.diagnostic =
        SeenDiagnostic{place.diagnostic, place.range, {place.related.begin(), place.related.end()}};
  }

 private:
  Compilation& compilation_;
  Kept kept_;
  source::Observer* beside_;
};

}  // namespace

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (blocks_.empty() || text.size() > room_) {
    lastSize_ = std::max(kBlockSize, text.size());
    // Left uninitialised, as make_unique_for_overwrite would (which not every
    // standard library has yet): the text is copied over it at once.
    blocks_.push_back(std::unique_ptr<char[]>(new char[lastSize_]));
    room_ = lastSize_;
  }
  char* const kept = blocks_.back().get() + (lastSize_ - room_);
  std::memcpy(kept, text.data(), text.size());
  room_ -= text.size();
  return {kept, text.size()};
}

Compilation Compile(std::string_view script, Kept kept, source::Observer* beside) {
  Compilation compilation;
  compilation.kept = kept;
  if (!kept.tokens.Empty()) compilation.tokens.reserve(script.size() / kBytesPerToken);
  if (kept.statements) compilation.statements.reserve(script.size() / kBytesPerStatement);
  Recorder recorder(compilation, kept, beside);
  driver::InProcessResult result =
      driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated, .observer = &recorder});
  compilation.adventure = std::move(result.adventure);
  compilation.succeeded = result.exitStatus == driver::kExitSuccess;
  return compilation;
}

}  // namespace veldor::tool
