/*
 * Turns findings into text or JSON. The text form leaves each finding to RenderFinding; the JSON
 * form builds one array in memory and writes it in one go.
 */
#include "tool/cli/check_output.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace veldor::tool {

namespace {

using Json = nlohmann::ordered_json;

Json PlaceJson(const Place& place) {
  return {{"offset", place.offset}, {"line", place.line}, {"column", place.column}};
}

Json RangeJson(const SourceRange& range) {
  return {{"begin", PlaceJson(range.begin)}, {"end", PlaceJson(range.end)}};
}

Json FindingJson(const FileFinding& entry) {
  const Finding& finding = entry.finding;
  Json json = {{"file", entry.file},
               {"severity", SeverityName(finding.severity)},
               {"message", finding.message}};
  // Only a finding with a warning name gets this key, so readers must expect it to be absent.
  if (!finding.warning.empty()) json["warning"] = finding.warning;
  // Adds "begin" and "end" to the finding's own object, not to a nested range.
  json.update(RangeJson(finding.range));
  // Set even without related places, so the key is always there, as [].
  json["related"] = Json::array();
  for (const RelatedPlace& related : finding.related) {
    Json place = RangeJson(related.range);
    place["message"] = related.message;
    json["related"].push_back(std::move(place));
  }
  return json;
}

}  // namespace

void PrintFindingsText(const std::vector<FileFinding>& entries, FindingStyle style,
                       std::ostream& out) {
  for (const FileFinding& entry : entries)
    out << RenderFinding(entry.file, entry.script, entry.finding, style);
}

void PrintFindingsJson(const std::vector<FileFinding>& entries, std::ostream& out) {
  Json array = Json::array();
  for (const FileFinding& entry : entries) array.push_back(FindingJson(entry));
  // Names and texts are the script's bytes, which need not be UTF-8.
  out << array.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace veldor::tool
