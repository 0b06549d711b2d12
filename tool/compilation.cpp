#include "tool/compilation.h"

#include "driver/in_process.h"

namespace veldor::tool {

namespace {

class Recorder final : public source::Observer {
 public:
  explicit Recorder(Compilation& compilation) : compilation_(compilation) {}

  void OnToken(const source::Token& token) override {
    compilation_.tokens.push_back(
        {token.kind, token.range, token.value, token.number, std::string(token.text)});
  }
  void OnStretch(const source::Stretch& stretch) override {
    compilation_.stretches.push_back(stretch);
  }
  void OnStatement(const source::CompiledStatement& statement) override {
    compilation_.statements.push_back(statement);
  }
  void OnFixUp(const source::FixUp& fixUp) override { compilation_.fixUps.push_back(fixUp); }
  void OnDiagnostic(const source::DiagnosticPlace& place) override {
    compilation_.diagnostic = SeenDiagnostic{
        place.diagnostic, place.range, {place.related.begin(), place.related.end()}};
  }

 private:
  Compilation& compilation_;
};

}  // namespace

Compilation Compile(std::string_view script) {
  Compilation compilation;
  Recorder recorder(compilation);
  const driver::InProcessResult result = driver::RunInProcess(
      script, {.mode = driver::Mode::kIntegrated, .observer = &recorder});
  compilation.adventure = result.adventure;
  compilation.succeeded = result.exitStatus == driver::kExitSuccess;
  for (const SeenToken& token : compilation.tokens)
    if (token.kind == source::TokenKind::kLabelDefinition) ++compilation.labelCount;
  return compilation;
}

}  // namespace veldor::tool
