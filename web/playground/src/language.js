// The script language's highlighting: a line tokenizer over the generated
// patterns. The editor's lines end at CR LF; a lone CR, shown by its stand-in,
// ends the compiler's line inside the editor's, so each pattern is matched
// within the compiler's line alone.
import { StreamLanguage } from "@codemirror/language";
import { patterns } from "./highlight-patterns.js";
import { LONE_CR } from "./bytes.js";

// What each kind of token is highlighted as.
const TAGS = {
  remark: "comment",
  text: "string",
  unclosedText: "invalid",
  labelDefinition: "labelName.definition",
  labelName: "labelName",
  assignment: "definitionOperator",
  operator: "operator",
  strayRemark: "invalid",
  ifWord: "controlKeyword",
  condition: "variableName.function",
  jump: "controlKeyword",
  block: "controlKeyword",
  statement: "keyword",
  memory: "variableName.special",
  variable: "variableName.standard",
  number: "number",
};

// The patterns tried where no statement is under way, first match wins.
const TOP = ["remark", "text", "unclosedText", "labelDefinition", "assignment", "ifWord",
  "jump", "block", "statement", "memory", "variable", "number"];

// The compiler's line around the stream's place: from after the last lone CR
// before it to the next one.
function compilerLine(stream) {
  const line = stream.string;
  const start = line.lastIndexOf(LONE_CR, stream.pos - 1) + 1;
  const end = line.indexOf(LONE_CR, stream.pos);
  return { text: line.slice(start, end < 0 ? line.length : end), at: stream.pos - start };
}

// Matches the named pattern where the stream stands; advances past it.
function match(stream, name) {
  const { text, at } = compilerLine(stream);
  const pattern = patterns[name];
  pattern.lastIndex = at;
  const found = pattern.exec(text);
  if (!found || found[0].length === 0) return false;
  stream.pos += found[0].length;
  return true;
}

function endLine(state) {
  if (!state.carried) state.assignment = false;
}

function token(stream, state) {
  if (stream.sol()) endLine(state);
  if (stream.eat(LONE_CR)) {
    endLine(state);
    return "meta";
  }
  if (stream.eatSpace()) return null;
  state.carried = false;
  if (state.assignment) {
    if (match(stream, "carriedOn")) {
      state.carried = true;
      return TAGS.operator;
    }
    for (const name of ["operator", "memory", "variable"])
      if (match(stream, name)) return TAGS[name];
    if (match(stream, "remark")) return TAGS.strayRemark;
    stream.next();
    return null;
  }
  const expected = state.expected;
  state.expected = null;
  if (expected && match(stream, expected)) return TAGS[expected];
  for (const name of TOP) {
    if (!match(stream, name)) continue;
    if (name === "assignment") state.assignment = true;
    if (name === "ifWord") state.expected = "condition";
    if (name === "jump") state.expected = "labelName";
    return TAGS[name];
  }
  stream.next();
  return null;
}

export const veldorLanguage = StreamLanguage.define({
  name: "veldor",
  startState: () => ({ assignment: false, carried: false, expected: null }),
  copyState: (state) => ({ ...state }),
  token,
  languageData: { commentTokens: { line: ";" } },
});
