/*
 * Checks QML source text, without running it, against the schema of the view it is bound to, and
 * checks that controls acting on a tap have a name for screen readers. Strip comes first and
 * blanks comments and string contents without moving any offset, so a position found in one copy
 * fits the other and gives the file's line. ParseObjects then turns the bare text into a flat list
 * of nodes, which Checker uses to match delegates with list columns. CheckTapTargets needs the set
 * that ButtonTypes gathers over the components. Problems come back as "file:line: text", and an
 * empty list means none was found.
 */
#include "qml_binding_check.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>

namespace torv::shell::testing {
namespace {

// The cast matters: std::isalnum is undefined for the negative values a plain char may have for
// non-ASCII bytes.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// The file twice, with the same length and line breaks: `code` without comments, `bare`
// also without the contents of string literals (their quotes stay), so a name inside a
// string never reads as a use.
struct Source {
  std::string code;
  std::string bare;
};

// Walks the text once, keeping track of whether it is in code, a comment or a string. Both copies
// start as the full text and are merely overwritten with spaces. From `a: "x{" // b`, code keeps
// "x{" while bare keeps just the quotes, so a brace in a string cannot upset the nesting in
// ParseObjects.
Source Strip(const std::string& qml) {
  Source s{qml, qml};
  enum class In { Code, LineComment, BlockComment, String } in = In::Code;
  // The quote that opened the string. The other two kinds are ordinary content until it comes
  // again, as in "it's".
  char quote = 0;
  auto blank = [&s](std::size_t i, bool alsoCode) {
    // Line breaks stay even inside comments, because LineOf counts them.
    if (s.bare[i] == '\n') return;
    s.bare[i] = ' ';
    if (alsoCode) s.code[i] = ' ';
  };
  for (std::size_t i = 0; i < qml.size(); ++i) {
    const char c = qml[i];
    const char next = i + 1 < qml.size() ? qml[i + 1] : '\0';
    switch (in) {
      case In::Code:
        if (c == '/' && next == '/') {
          in = In::LineComment;
          blank(i, true);
        } else if (c == '/' && next == '*') {
          in = In::BlockComment;
          blank(i, true);
          blank(++i, true);
        } else if (c == '"' || c == '\'' || c == '`') {
          in = In::String;
          quote = c;
        }
        break;
      case In::LineComment:
        if (c == '\n') {
          in = In::Code;
        } else {
          blank(i, true);
        }
        break;
      case In::BlockComment:
        if (c == '*' && next == '/') {
          blank(i, true);
          // Takes the closing slash too; otherwise, with another slash after it, it would be read
          // as the start of a line comment.
          blank(++i, true);
          in = In::Code;
        } else {
          blank(i, true);
        }
        break;
      case In::String:
        if (c == '\\' && next != '\0') {
          blank(i, false);
          // The character after a backslash is passed over unread, so an escaped quote does not
          // end the string.
          blank(++i, false);
        } else if (c == quote) {
          in = In::Code;
        } else {
          blank(i, false);
        }
        break;
    }
  }
  return s;
}

// Lines count from 1. The offset may be at most the length of the text.
int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Line breaks count as space, so a colon or brace on the next line is still found. The result may
// be the length of the text; test it before indexing.
std::size_t SkipSpace(const std::string& text, std::size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// Gives an empty string when no name starts at i. i may equal the length of the text, but beyond
// it substr throws.
std::string ReadIdent(const std::string& text, std::size_t i) {
  std::size_t end = i;
  while (end < text.size() && IsIdentChar(text[end])) ++end;
  return text.substr(i, end - i);
}

// The dotted word that ends just before `end` (exclusive), and where it starts.
std::pair<std::string, std::size_t> WordBefore(const std::string& text, std::size_t end) {
  // Space between the word and `end` is skipped first. If no word stands there, the text is empty
  // and the start is where the search stopped. Calling it again from the returned start reads the
  // line backwards: scale, on, Behavior.
  std::size_t i = end;
  while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1]))) --i;
  std::size_t stop = i;
  while (i > 0 && (IsIdentChar(text[i - 1]) || text[i - 1] == '.')) --i;
  return {text.substr(i, stop - i), i};
}

bool IsTypeName(const std::string& word) {
  if (word.empty()) return false;
  std::size_t dot = word.rfind('.');
  const char first = word[dot == std::string::npos ? 0 : dot + 1];
  return std::isupper(static_cast<unsigned char>(first)) != 0;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::vector<std::string> ColumnNames(const std::vector<ui::Column>& columns) {
  std::vector<std::string> names;
  for (const auto& c : columns) names.push_back(c.name);
  return names;
}

// The pointer leads into the given vector, so it holds just as long as the schema is left alone.
// Null means there is no such column.
const ui::Column* FindColumn(const std::vector<ui::Column>& columns, const std::string& name) {
  for (const auto& c : columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Whether a property of this QML type takes what the bridge hands over for the kind: text,
// a number, a bool, an image URL, a colour, an array of points, a list model.
bool TypeTakes(const std::string& type, ui::FieldKind kind) {
  if (type == "var" || type == "variant") return true;
  switch (kind) {
    case ui::FieldKind::Text:
    case ui::FieldKind::Localized: return type == "string";
    case ui::FieldKind::Number: return type == "real" || type == "double" || type == "int";
    case ui::FieldKind::Bool: return type == "bool";
    case ui::FieldKind::Image: return type == "string" || type == "url";
    case ui::FieldKind::Color: return type == "color";
    case ui::FieldKind::Series: return type == "list<point>";
    case ui::FieldKind::List: return type == "QtObject" || type == "ItemListModel";
  }
  return false;
}

// Names that Qt Quick's views supply to a delegate themselves, so no column has to exist for them.
bool IsBuiltInRole(const std::string& name) { return name == "index" || name == "modelData" || name == "model"; }

// `required property string title` gives type string and name title, with `at` pointing to the
// name.
struct RequiredProperty {
  std::string type;
  std::string name;
  std::size_t at;
};

// One QML object. Nodes lie in one vector in the order they open, so a parent comes before its
// children. Links are indexes because pointers would break when the vector grows.
struct Node {
  std::string type;
  std::string boundTo;  // "delegate" for `delegate: Type {`, empty for a default child
  bool definesComponent = false;  // `component Name: Type {`
  std::set<std::string> bindings;  // names bound directly in it: `text`, `Accessible.name`, `onClicked`
  std::size_t at = 0;              // where its type is written
  std::size_t begin = 0;
  // The closing brace. It stays npos if the text ends first, so the object then reaches to the end
  // of the text.
  std::size_t end = std::string::npos;
  int parent = -1;
  std::vector<int> children;
  std::vector<RequiredProperty> required;
  std::optional<std::pair<std::string, std::size_t>> model;  // the expression and where
  // As a delegate: what its rows are.
  bool isDelegate = false;
  // The rows are the points of a series field. For a resolved delegate, either this is true or
  // columns is set, not both.
  bool overSeries = false;
  // Borrowed from the schema, which has to outlive the nodes.
  const std::vector<ui::Column>* columns = nullptr;
  // How messages name the rows: `view.items`, or `view.items.tags` for a list held in a cell.
  std::string label;
};

// Expects the bare text from Strip. Each opening brace puts a frame on the stack, for an object or
// a JavaScript block, so each closing brace takes off the frame it belongs to.
std::vector<Node> ParseObjects(const std::string& bare) {
  std::vector<Node> nodes;
  struct Frame {
    int node;  // -1 for a JavaScript block
  };
  std::vector<Frame> stack;
  // -1 stands both for the top level and for a JavaScript block; neither can own a binding.
  auto current = [&]() -> int { return stack.empty() ? -1 : stack.back().node; };
  for (std::size_t i = 0; i < bare.size(); ++i) {
    const char c = bare[i];
    if (c == '{') {
      auto [word, wordAt] = WordBefore(bare, i);
      std::string type;
      // The word before the brace decides. `Row {` is an object, while `onClicked: {` and
      // `function f() {` have no word there and become blocks, as does a group such as `anchors
      // {`.
      if (IsTypeName(word)) {
        type = word;
      } else if (!word.empty()) {
        // `Behavior on scale {`
        auto [on, onAt] = WordBefore(bare, wordAt);
        if (on == "on") {
          auto [t, tAt] = WordBefore(bare, onAt);
          if (IsTypeName(t)) {
            type = t;
            // Moves the start back to Behavior, so the look for a colon in front and the reported
            // line begin at the type and not at the animated property.
            wordAt = tAt;
          }
        }
      }
      // Only objects directly inside objects (or the root) are objects; a `Type {` inside a
      // JavaScript block is not QML.
      if (type.empty() || (!stack.empty() && stack.back().node < 0)) {
        // Whatever opens inside a block becomes a block too, until the block closes.
        stack.push_back({-1});
        continue;
      }
      Node node;
      node.type = type;
      node.begin = i;
      node.parent = current();
      std::size_t before = wordAt;
      while (before > 0 && std::isspace(static_cast<unsigned char>(bare[before - 1]))) --before;
      // A colon in front means the object is bound to a name. `delegate: Row {` gives boundTo
      // "delegate"; `component Tag: Row {` gives "Tag" and, with component before that, marks a
      // definition. Either way boundTo is filled, so DelegateOf does not take the object for a
      // default child.
      if (before > 0 && bare[before - 1] == ':') {
        auto [bound, boundAt] = WordBefore(bare, before - 1);
        node.boundTo = bound;
        node.definesComponent = WordBefore(bare, boundAt).first == "component";
      }
      node.at = wordAt;
      nodes.push_back(node);
      const int index = static_cast<int>(nodes.size()) - 1;
      if (node.parent >= 0) nodes[node.parent].children.push_back(index);
      stack.push_back({index});
      continue;
    }
    if (c == '}') {
      // A closing brace with no open one is passed over.
      if (!stack.empty()) {
        if (stack.back().node >= 0) nodes[stack.back().node].end = i;
        stack.pop_back();
      }
      continue;
    }
    // Declarations and bindings written directly in an object.
    const int owner = current();
    // Goes on only at the start of a whole word written directly in an object. The test for a dot
    // keeps the second half of `Accessible.name` from being taken as a word of its own, and words
    // inside a handler's block belong to no object.
    if (owner < 0 || !IsIdentStart(c) || (i > 0 && (IsIdentChar(bare[i - 1]) || bare[i - 1] == '.'))) continue;
    const std::string word = ReadIdent(bare, i);
    const std::size_t after = SkipSpace(bare, i + word.size());
    // A binding written directly in the object, dotted names whole (`Accessible.name:`).
    {
      // Extends the word part by part: from Accessible over .name up to the colon, so the binding
      // is stored as "Accessible.name".
      std::size_t end = i + word.size();
      while (end + 1 < bare.size() && bare[end] == '.' && IsIdentStart(bare[end + 1])) end += 1 + ReadIdent(bare, end + 1).size();
      const std::size_t colon = SkipSpace(bare, end);
      if (colon < bare.size() && bare[colon] == ':') nodes[owner].bindings.insert(bare.substr(i, end - i));
    }
    if (word == "required") {
      std::size_t p = SkipSpace(bare, i + word.size());
      if (ReadIdent(bare, p) == "property") {
        // 8 is the length of "property".
        p = SkipSpace(bare, p + 8);
        // The type runs up to the next white space and not just over name characters, so
        // `list<point>` is read whole, as TypeTakes expects it.
        std::size_t typeEnd = p;
        while (typeEnd < bare.size() && !std::isspace(static_cast<unsigned char>(bare[typeEnd]))) ++typeEnd;
        const std::string type = bare.substr(p, typeEnd - p);
        const std::size_t nameAt = SkipSpace(bare, typeEnd);
        nodes[owner].required.push_back({type, ReadIdent(bare, nameAt), nameAt});
      }
    } else if (word == "model" && after < bare.size() && bare[after] == ':') {
      // The expression ends at the line break or semicolon: `model: view.items; width: 3` gives
      // "view.items" once trimmed. An empty one matches no pattern in ResolveModel.
      std::size_t end = bare.find_first_of("\n;", after);
      if (end == std::string::npos) end = bare.size();
      std::string expr = bare.substr(after + 1, end - after - 1);
      const auto first = expr.find_first_not_of(" \t");
      const auto last = expr.find_last_not_of(" \t\r");
      expr = first == std::string::npos ? "" : expr.substr(first, last - first + 1);
      nodes[owner].model = std::make_pair(expr, i);
    }
    // Stops on the word's last character, and the loop steps past it. The value after the colon is
    // still scanned, so objects opening there are found.
    i += word.size() - 1;
  }
  return nodes;
}

// Works for one file and one schema. The text is copied by Strip, but the schema is held by
// reference and must outlive the object. Problems add up in mProblems, so an object is meant for a
// single Run.
class Checker {
 public:
  Checker(std::string fileName, const std::string& qml, const ui::ViewSchema& schema)
      : mFile(std::move(fileName)), mSource(Strip(qml)), mSchema(schema) {}

  std::vector<std::string> Run() {
    CheckViewUses();
    CheckDelegates();
    return mProblems;
  }

 private:
  // The same message for the same line is kept once, so a wrong name used twice on a line is
  // reported once.
  void Report(std::size_t at, const std::string& what) {
    std::string line = mFile + ":" + std::to_string(LineOf(mSource.bare, at)) + ": " + what;
    if (std::find(mProblems.begin(), mProblems.end(), line) == mProblems.end()) mProblems.push_back(line);
  }

  std::vector<std::string> FieldAndListNames() const {
    std::vector<std::string> names;
    for (const auto& f : mSchema.fields) names.push_back(f.name);
    for (const auto& l : mSchema.lists) names.push_back(l.name);
    return names;
  }

  void CheckViewUses() {
    const std::string& bare = mSource.bare;
    for (std::size_t p = bare.find("view."); p != std::string::npos; p = bare.find("view.", p + 1)) {
      // Leaves out longer names such as `preview.title`. `root.view.title` is still checked, since
      // a dot is no name character.
      if (p > 0 && IsIdentChar(bare[p - 1])) continue;
      const std::size_t nameAt = p + 5;
      const std::string name = ReadIdent(bare, nameAt);
      if (name.empty()) continue;
      if (name == "invoke") {
        CheckInvoke(p, nameAt + name.size());
        continue;
      }
      if (!mSchema.FindField(name) && !mSchema.FindList(name)) {
        Report(p, "view." + name + " is no field or list of " + mSchema.component + " (it has: " +
                      Join(FieldAndListNames()) + ")");
      }
    }
  }

  // Finds its way in bare but reads the action's name from code, because bare has it blanked.
  // `view.invoke("open", [id, 2])` gives the action open with two arguments.
  void CheckInvoke(std::size_t at, std::size_t afterName) {
    const std::string& bare = mSource.bare;
    const std::string& code = mSource.code;
    std::size_t p = SkipSpace(bare, afterName);
    // Without a parenthesis it is a mention of invoke and not a call.
    if (p >= bare.size() || bare[p] != '(') return;
    p = SkipSpace(bare, p + 1);
    if (p >= bare.size() || (bare[p] != '"' && bare[p] != '\'')) {
      Report(at, "invoke() names its action by a computed value, which no check can follow; write the name out");
      return;
    }
    // With the contents blanked, the next quote of the same kind is the closing one, even if the
    // name held escaped quotes.
    const std::size_t close = bare.find(bare[p], p + 1);
    if (close == std::string::npos) return;
    const std::string action = code.substr(p + 1, close - p - 1);
    const ui::ActionSchema* declared = mSchema.FindAction(action);
    if (!declared) {
      std::vector<std::string> names;
      for (const auto& a : mSchema.actions) names.push_back(a.name);
      Report(at, "invoke(\"" + action + "\") calls no action of " + mSchema.component + " (it has: " + Join(names) + ")");
      return;
    }
    // The number of arguments, when they are written out as an array.
    std::optional<std::size_t> count;
    p = SkipSpace(bare, close + 1);
    if (p < bare.size() && bare[p] == ')') {
      count = 0;
    } else if (p < bare.size() && bare[p] == ',') {
      p = SkipSpace(bare, p + 1);
      // Arguments handed over in a variable leave count unset, and their number is not compared.
      if (p < bare.size() && bare[p] == '[') count = CountElements(p);
    }
    if (count && *count != declared->args.size()) {
      Report(at, "invoke(\"" + action + "\") passes " + std::to_string(*count) + " argument(s); " + action + " takes " +
                     ui::DescribeArgs(declared->args));
    }
  }

  // `open` must be the position of the opening bracket. Only commas at depth 1 separate elements:
  // `[a, f(b, c)]` gives 2. `any` tells `[]`, which is 0, from `[x]`, which is 1.
  std::optional<std::size_t> CountElements(std::size_t open) const {
    const std::string& bare = mSource.bare;
    int depth = 0;
    std::size_t commas = 0;
    bool any = false;
    for (std::size_t i = open; i < bare.size(); ++i) {
      const char c = bare[i];
      if (c == '[' || c == '(' || c == '{') {
        // A bracket inside the outermost one is content itself, so `[[]]` holds one element.
        if (depth++ > 0) any = true;
      } else if (c == ']' || c == ')' || c == '}') {
        if (--depth == 0) return any ? commas + 1 : 0;
      } else if (c == ',' && depth == 1) {
        ++commas;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        any = true;
      }
    }
    // The array is not closed, so there is no number to compare.
    return std::nullopt;
  }

  // What the rows of a view's model are, for its delegate.
  void ResolveModel(std::vector<Node>& nodes, int view, Node& delegate) {
    // The caller has made sure that the view has a model.
    const auto& [expr, at] = *nodes[view].model;
    // Matches `view.items` as well as `root.view.items` and captures the last name. The pattern
    // below takes other dotted paths. An expression with a call or an operator fits neither, and
    // its delegate stays unchecked.
    static const std::regex kViewMember(R"(^(?:[A-Za-z_$][\w$]*\.)*view\.([A-Za-z_$][\w$]*)$)");
    static const std::regex kPath(R"(^(?:[A-Za-z_$][\w$]*\.)*([A-Za-z_$][\w$]*)$)");
    std::smatch m;
    if (std::regex_match(expr, m, kViewMember)) {
      const std::string name = m[1];
      if (const ui::Column* list = mSchema.FindList(name)) {
        delegate.isDelegate = true;
        delegate.columns = &list->columns;
        delegate.label = "view." + name;
      } else if (const ui::FieldSchema* field = mSchema.FindField(name); field && field->kind == ui::FieldKind::Series) {
        delegate.isDelegate = true;
        delegate.overSeries = true;
        delegate.label = "view." + name;
      }
      // A name missing from the schema leaves the delegate unmarked here; CheckViewUses reports
      // it.
      return;
    }
    if (!std::regex_match(expr, m, kPath)) return;
    // A list a cell of the enclosing delegate holds, named by its role.
    for (int up = nodes[view].parent; up >= 0; up = nodes[up].parent) {
      // The nearest enclosing delegate decides, and the search goes no further out than that.
      if (!nodes[up].isDelegate) continue;
      if (!nodes[up].columns) return;
      const ui::Column* column = FindColumn(*nodes[up].columns, m[1]);
      // The name may be an ordinary property of the file, so this is not reported.
      if (!column) return;
      if (column->kind != ui::FieldKind::List) {
        Report(at, "model: " + expr + " is the " + ui::KindName(column->kind) + " column " + column->name + " of " +
                       nodes[up].label + ", not a list");
        return;
      }
      delegate.isDelegate = true;
      delegate.columns = &column->columns;
      delegate.label = nodes[up].label + "." + column->name;
      return;
    }
  }

  // An object bound to `delegate` comes first, looking through a Component wrapper to the object
  // inside. Otherwise the first default child counts, as in a Repeater with a Text written in it.
  // -1 means there is no delegate to check.
  int DelegateOf(const std::vector<Node>& nodes, int view) const {
    for (int child : nodes[view].children) {
      if (nodes[child].boundTo != "delegate") continue;
      if (nodes[child].type == "Component" && !nodes[child].children.empty()) return nodes[child].children.front();
      return child;
    }
    for (int child : nodes[view].children) {
      if (nodes[child].boundTo.empty()) return child;
    }
    return -1;
  }

  // `type` is null for a use such as `model.title`, which declares none; then just the column's
  // existence is checked. The delegate must have been resolved, since its columns are read without
  // a null test.
  void CheckRole(const Node& delegate, const std::string& name, const std::string* type, std::size_t at) {
    if (IsBuiltInRole(name)) return;
    if (delegate.overSeries) {
      Report(at, "the delegate of " + delegate.label + " asks for " + name +
                     "; a series gives each delegate its point as modelData");
      return;
    }
    const ui::Column* column = FindColumn(*delegate.columns, name);
    if (!column) {
      Report(at, "the delegate of " + delegate.label + " asks for role " + name + ", which is no column (it has: " +
                     Join(ColumnNames(*delegate.columns)) + ")");
      return;
    }
    if (type && !TypeTakes(*type, column->kind)) {
      Report(at, "the delegate of " + delegate.label + " takes role " + name + " as " + *type + ", but the column is " +
                     ui::KindName(column->kind));
    }
  }

  // Takes two passes. The first marks the delegates and the second checks them, because
  // InsideInnerDelegate needs the inner ones marked already.
  void CheckDelegates() {
    std::vector<Node> nodes = ParseObjects(mSource.bare);
    // Going up the list resolves an outer delegate before the views inside it, and ResolveModel
    // relies on that to look up a nested list's columns.
    for (int v = 0; v < static_cast<int>(nodes.size()); ++v) {
      if (!nodes[v].model) continue;
      const int d = DelegateOf(nodes, v);
      if (d < 0) continue;
      ResolveModel(nodes, v, nodes[d]);
    }
    for (int d = 0; d < static_cast<int>(nodes.size()); ++d) {
      const Node& delegate = nodes[d];
      if (!delegate.isDelegate) continue;
      for (const auto& r : delegate.required) CheckRole(delegate, r.name, &r.type, r.at);
      // `model.<role>` within the delegate, leaving out the delegates inside it.
      const std::string& bare = mSource.bare;
      for (std::size_t p = bare.find("model.", delegate.begin); p != std::string::npos && p < delegate.end;
           p = bare.find("model.", p + 1)) {
        // `root.model.title` belongs to some other object, and a longer name that ends in model is
        // not this one.
        if (p > 0 && (IsIdentChar(bare[p - 1]) || bare[p - 1] == '.')) continue;
        if (InsideInnerDelegate(nodes, d, p)) continue;
        CheckRole(delegate, ReadIdent(bare, p + 6), nullptr, p);
      }
    }
  }

  // Nodes lie in source order, so those inside `outer` follow it directly, and the search can stop
  // at the first that opens after its end.
  static bool InsideInnerDelegate(const std::vector<Node>& nodes, int outer, std::size_t at) {
    for (int i = outer + 1; i < static_cast<int>(nodes.size()); ++i) {
      const Node& n = nodes[i];
      if (n.begin > nodes[outer].end) break;
      if (n.isDelegate && n.begin < at && at < n.end) return true;
    }
    return false;
  }

  std::string mFile;
  Source mSource;
  const ui::ViewSchema& mSchema;
  std::vector<std::string> mProblems;
};

}  // namespace

// Repeats until a pass adds nothing, because a component may be built on one that comes later in
// the map. If A is a B and B is a ButtonBase, the first pass adds B, the second adds A and the
// third ends the loop.
std::set<std::string> ButtonTypes(const std::map<std::string, std::string>& filesByComponent) {
  std::set<std::string> buttons{"ButtonBase"};
  static const std::regex kInline(R"(\bcomponent\s+([A-Z][\w$]*)\s*:\s*([A-Z][\w$.]*)\s*\{)");
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [component, qml] : filesByComponent) {
      const std::string bare = Strip(qml).bare;
      const std::vector<Node> nodes = ParseObjects(bare);
      // The first node is the file's root object, whose type the component extends.
      if (!nodes.empty() && buttons.count(nodes.front().type) && buttons.insert(component).second) grew = true;
      // Inline definitions count too: `component Pill: ButtonBase {` adds Pill.
      for (std::sregex_iterator m(bare.begin(), bare.end(), kInline), end; m != end; ++m) {
        if (buttons.count((*m)[2]) && buttons.insert((*m)[1]).second) grew = true;
      }
    }
  }
  return buttons;
}

// Applies two rules: a MouseArea or TapHandler that handles a tap needs a role and a name, and a
// use of a button type needs a name.
std::vector<std::string> CheckTapTargets(const std::string& fileName, const std::string& qml,
                                         const std::set<std::string>& buttonTypes) {
  static const std::set<std::string> kTapHandlers{"onClicked",       "onPressed",     "onReleased",
                                                  "onDoubleClicked", "onPressAndHold", "onTapped",
                                                  "onSingleTapped",  "onDoubleTapped", "onLongPressed"};
  const std::string bare = Strip(qml).bare;
  const std::vector<Node> nodes = ParseObjects(bare);
  std::vector<std::string> problems;
  auto report = [&](const Node& node, const std::string& what) {
    problems.push_back(fileName + ":" + std::to_string(LineOf(bare, node.at)) + ": " + node.type + " " + what);
  };
  auto has = [](const Node& node, const char* name) { return node.bindings.count(name) > 0; };
  auto declaresRoleAndName = [&](const Node& node) { return has(node, "Accessible.role") && has(node, "Accessible.name"); };
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const Node& node = nodes[n];
    // A screen reader is told to pass it by: it repeats a control the reader reaches elsewhere.
    if (has(node, "Accessible.ignored")) continue;
    if (node.type == "MouseArea" || node.type == "TapHandler") {
      const bool acts = std::any_of(node.bindings.begin(), node.bindings.end(),
                                    [](const std::string& b) { return kTapHandlers.count(b) > 0; });
      // One that only keeps taps from what lies below does nothing a reader could use.
      if (!acts) continue;
      // The declaration may be on the handler or on its direct parent; items further out do not
      // count. Role and name must both be on the same one.
      if (declaresRoleAndName(node) || (node.parent >= 0 && declaresRoleAndName(nodes[node.parent]))) continue;
      report(node, "acts on a tap, but neither it nor its item declares Accessible.role and Accessible.name");
      continue;
    }
    // A button's role comes with its type; its name is the instance's. The file's root and a
    // `component` are definitions, named where they are used.
    if (!buttonTypes.count(node.type) || n == 0 || node.definesComponent) continue;
    // One of the three bindings is enough. Their presence counts; their value is not looked at.
    if (!has(node, "text") && !has(node, "accessibleName") && !has(node, "Accessible.name")) {
      report(node, "is a button without a name: give it text, accessibleName or Accessible.name");
    }
  }
  return problems;
}

// Searches the bare text, so a declaration in a comment or string does not count. The closing word
// boundary keeps out longer names such as viewModel.
bool BindsAView(const std::string& qml) {
  static const std::regex kViewProperty(R"(required\s+property\s+var\s+view\b)");
  return std::regex_search(Strip(qml).bare, kViewProperty);
}

std::vector<std::string> CheckQmlBindings(const std::string& fileName, const std::string& qml,
                                          const ui::ViewSchema& schema) {
  return Checker(fileName, qml, schema).Run();
}

}  // namespace torv::shell::testing
