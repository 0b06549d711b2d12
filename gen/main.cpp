// veldor_gen: writes the parts of the docs and the editor files that come from
// the compiler's tables, or checks that the copies in the source tree are
// current.
//
//   veldor_gen --check SOURCE_DIR   lists every stale file; exit status 1 if any
//   veldor_gen --write SOURCE_DIR   rewrites the stale files
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codemirror.h"
#include "emacs_mode.h"
#include "lexicon.h"
#include "markdown.h"
#include "regions.h"
#include "textmate.h"
#include "vim_syntax.h"

namespace {

namespace fs = std::filesystem;
using namespace veldor::gen;

// The package version in the three parts that an editor extension needs.
std::string ExtensionVersion() {
  std::string version = VELDOR_PACKAGE_VERSION;
  while (std::count(version.begin(), version.end(), '.') < 2) version += ".0";
  return version;
}

struct Output {
  std::string path;  // relative to the source directory
  std::string text;  // what the file should hold
};

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// The language reference with its generated regions filled in.
std::optional<Output> LanguageReference(const fs::path& source) {
  const std::string path = "docs/language.md";
  const std::optional<std::string> text = ReadFile(source / path);
  if (!text) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  RegionResult filled = FillRegions(*text, LanguageReferenceRegions());
  if (filled.error) {
    std::cerr << path << ": " << *filled.error << '\n';
    return std::nullopt;
  }
  return Output{path, std::move(filled.text)};
}

// The Emacs mode with its word lists filled in.
std::optional<Output> EmacsMode(const fs::path& source) {
  const std::string path = "editors/emacs/veldor-mode.el";
  const std::optional<std::string> text = ReadFile(source / path);
  if (!text) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  RegionResult filled = FillRegions(*text, {{"words", EmacsWords(TheLexicon())}});
  if (filled.error) {
    std::cerr << path << ": " << *filled.error << '\n';
    return std::nullopt;
  }
  return Output{path, std::move(filled.text)};
}

// The extension's manifest with the package version.
std::optional<Output> ExtensionManifest(const fs::path& source) {
  const std::string path = "editors/vscode/package.json";
  const std::optional<std::string> text = ReadFile(source / path);
  std::optional<std::string> versioned;
  if (text)
    versioned =
        ReplaceLine(*text, "  \"version\": ", "  \"version\": \"" + ExtensionVersion() + "\",");
  if (!versioned) {
    std::cerr << path << ": cannot be read, or holds no \"version\" line\n";
    return std::nullopt;
  }
  return Output{path, std::move(*versioned)};
}

// Every generated file with the text it should hold; nothing when one of
// them cannot be made.
std::optional<std::vector<Output>> Outputs(const fs::path& source) {
  const Lexicon& lexicon = TheLexicon();
  std::vector<Output> outputs = {
      {"editors/vim/syntax/veldor.vim", VimSyntax(lexicon)},
      {"editors/vscode/syntaxes/veldor.tmLanguage.json", TextMateGrammar(lexicon)},
      {"web/playground/src/highlight-patterns.js", CodeMirrorPatterns(lexicon)},
  };
  for (auto make : {LanguageReference, EmacsMode, ExtensionManifest}) {
    std::optional<Output> output = make(source);
    if (!output) return std::nullopt;
    outputs.push_back(std::move(*output));
  }
  return outputs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.size() != 2 || (arguments[0] != "--check" && arguments[0] != "--write")) {
    std::cerr << "usage: veldor_gen --check|--write SOURCE_DIR\n";
    return 2;
  }
  const bool write = arguments[0] == "--write";
  const fs::path source(arguments[1]);

  const std::optional<std::vector<Output>> outputs = Outputs(source);
  if (!outputs) return 2;
  int stale = 0;
  for (const Output& output : *outputs) {
    if (ReadFile(source / output.path) == output.text) continue;
    ++stale;
    if (!write) {
      std::cout << output.path << " is out of date: build the regenerate target\n";
    } else if (WriteFile(source / output.path, output.text)) {
      std::cout << "Wrote " << output.path << '\n';
    } else {
      std::cerr << output.path << ": cannot be written\n";
      return 2;
    }
  }
  if (!write && stale == 0)
    std::cout << "All " << outputs->size() << " generated files are current\n";
  return write || stale == 0 ? 0 : 1;
}
