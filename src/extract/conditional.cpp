// Conditional compilation: branch codes, compatibility, expressions.
// See conditional.h.
#include "extract/conditional.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/word_lists.h"
#include "extract/cc_condition.h"
#include "text/collate.h"
#include "text/numeric.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr auto npos = std::string_view::npos;

// ---------------------------------------------------------------------------
// Directive lines

// The directives by their position in this list: 1 #Const, 8 #If,
// 12 #Elseif, 20 #Else, 26 #End.
constexpr std::string_view kDirectives = " #Const #If #Elseif #Else #End ";
enum DirectiveAt { kConstAt = 1, kIfAt = 8, kElseIfAt = 12, kElseAt = 20, kEndAt = 26 };

// The first word of a directive line ends at "(", a blank or a tab.
constexpr std::string_view kWordDelimiters = "(\t ";

int DirectivePosition(std::string_view word) {
  std::string probe = " ";
  probe.append(word);
  probe += ' ';
  size_t at = FindNoCase(kDirectives, probe);
  return at == npos ? 0 : static_cast<int>(at) + 1;
}

std::string TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

struct DirectiveWord {
  std::string word;
  int after = 0;        // NextToken's position after the word (0: end of line)
  int hash_after = 0;   // for a lone "#": the position after it, else 0
};

// The directive word of a line; a lone "#" is joined with the word after it.
DirectiveWord ReadDirectiveWord(std::string_view line) {
  DirectiveWord result;
  int pos = 1;
  result.word = NextToken(pos, line, kWordDelimiters);
  if (result.word == "#" && pos > 0) {
    result.hash_after = pos;
    result.word += NextToken(pos, line, kWordDelimiters);
  }
  result.after = pos;
  return result;
}

// "Not Win16" is "Win32" and "Not Win32" is "Win16".
std::string Normalised(std::string condition) {
  if (EqualsNoCase(condition, "Not Win16")) return "Win32";
  if (EqualsNoCase(condition, "Not Win32")) return "Win16";
  return condition;
}

// The condition of an #If or #ElseIf line: the line up to its last "Then"
// (all of it without one), trimmed, from its first blank on, trimmed.
std::string IfCondition(std::string_view line) {
  int then_at = FindLast(line, "Then");
  std::string head = TrimBlanks(then_at > 0 ? line.substr(0, then_at - 1) : line);
  size_t blank = head.find(' ');
  return TrimBlanks(blank == npos ? std::string_view(head) : std::string_view(head).substr(blank + 1));
}

// The condition of an #Else line: the negation of the block's conditions.
std::string ElseCondition(const CcBlock& block) {
  if (block.Conditions.size() == 1) return "Not " + block.Conditions[0];
  std::string joined;
  for (const std::string& condition : block.Conditions) {
    if (!joined.empty()) joined += " OR ";
    joined += condition;
  }
  return "Not (" + joined + ")";
}

int ConditionCode(App& app, Host& host, Project& project, std::string_view condition) {
  return IsOnTable(app, host, project.CompileConstantTable, project.CompileConstantCount, condition);
}

std::string Wrapped(const std::string& condition) {
  return condition.find(' ') == std::string::npos ? condition : "(" + condition + ")";
}

// Whether a condition must be put in parentheses before "And" joins it: it
// holds an operator that binds more loosely.
bool NeedsParentheses(std::string_view condition) {
  std::vector<std::string_view> words;
  SplitWords(condition, words);
  for (std::string_view word : words)
    for (std::string_view loose : {"Or", "Xor", "Eqv", "Imp"})
      if (EqualsNoCase(word, loose)) return true;
  return false;
}

// The condition of a branch inside the branch of code outer.
std::string Joined(const Project& project, int outer, const std::string& branch) {
  if (outer == 0) return branch;
  std::string outside(CcConditionText(project, outer));
  if (outside.empty()) return branch;
  auto part = [](const std::string& c) { return NeedsParentheses(c) ? "(" + c + ")" : c; };
  return part(outside) + " And " + part(branch);
}

// ---------------------------------------------------------------------------
// Numbers as text

// A double as text with 15 significant digits, the precision the program's
// numbers keep when they are written and read again.
std::string NumberText(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

// value rounded to a 32-bit integer, halves to even; nullopt on overflow.
std::optional<std::int32_t> RoundToLong(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double rounded = std::nearbyint(value);
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return CIntRound(value);
}

// ---------------------------------------------------------------------------
// The expression evaluator

struct OperatorEntry {
  std::string_view text;
  int precedence;
};

constexpr OperatorEntry kOperators[] = {
    {";", 0},  {")", 1},  {"(", 2},  {"=", 3},   {"<", 4},   {"<=", 4},  {">", 4},
    {">=", 4}, {"==", 4}, {"<>", 4}, {"AND", 4}, {"OR", 4},  {"XOR", 4}, {"+", 5},
    {"-", 5},  {"MOD", 6}, {"\\", 7}, {"/", 8},  {"*", 8},   {"^", 9},   {"NOT", 9}};

constexpr int kMaxOperations = 20;
constexpr size_t kMaxStackEntries = 100;

// Characters that stand apart from their neighbours (see Spaced).
constexpr std::string_view kSpacedChars = ",)(^*/\\+-=><;@";

bool IsSpaced(char c) { return kSpacedChars.find(c) != npos; }

// A blank on either side of every operator character, except where a blank
// is already there or the neighbour is an operator character itself (a
// ")" before or a "(" after still gets its blank). So "<=" and "<>" stay
// whole, and so does "(-".
std::string Spaced(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!IsSpaced(c)) {
      out += c;
      continue;
    }
    if (i > 0) {
      char before = text[i - 1];
      if (before != ' ' && !(IsSpaced(before) && before != ')')) out += ' ';
    }
    out += c;
    if (i + 1 < text.size()) {
      char after = text[i + 1];
      if (after != ' ' && !(IsSpaced(after) && after != '(')) out += ' ';
    }
  }
  return out;
}

struct Token {
  std::string text;
  bool is_operator = false;
  int precedence = 0;
};

// A number (or "0") is an operand; else a word of the operator table is an
// operator; anything else is an operand that reads as 0.
void Classify(Token& token) {
  token.is_operator = false;
  token.precedence = 0;
  if (Val(token.text) != 0 || token.text == "0") return;
  for (const OperatorEntry& op : kOperators) {
    if (EqualsNoCase(token.text, op.text)) {
      token.is_operator = true;
      token.precedence = op.precedence;
      return;
    }
  }
}

struct StackEntry {
  std::string text;
  int precedence = 0;
};

struct Operation {
  std::string op, left, right;
};

class Evaluator {
 public:
  std::optional<double> Run(std::string_view expression) {
    std::vector<Token> tokens = Tokens(expression);
    JoinSigns(tokens);

    stack_.push_back({";", 0});
    for (const Token& token : tokens) {
      stack_.push_back({token.text, token.is_operator ? token.precedence : 0});
      if (stack_.size() > kMaxStackEntries) return std::nullopt;
      if (!token.is_operator || token.text == "(") continue;
      for (;;) {
        size_t top = stack_.size() - 1;
        if (top < 2) return std::nullopt;
        size_t d = top - 2;
        if (stack_[d].precedence < stack_[top].precedence) break;
        if (!stack_[d].text.empty() && stack_[d].text[0] == '(') {
          // A pair of parentheses and the operator that closed them go.
          stack_[d] = stack_[top - 1];
          stack_.resize(d + 1);
          break;
        }
        if (stack_.size() == 3 && stack_[2].text == ";" && stack_[0].text == ";") return Evaluate();
        if (d < 1 || operations_.size() == kMaxOperations) return std::nullopt;
        operations_.push_back({stack_[d].text, stack_[d - 1].text, stack_[top - 1].text});
        stack_[d - 1].text = "T" + std::to_string(operations_.size());
        stack_[d] = stack_[top];
        stack_.resize(d + 1);
      }
    }
    return std::nullopt;  // the tokens ran out before the expression closed
  }

 private:
  std::vector<StackEntry> stack_;
  std::vector<Operation> operations_;
  std::vector<std::string> results_;  // by operation number; 0 stays empty

  static std::vector<Token> Tokens(std::string_view expression) {
    std::string text = TrimBlanks(expression);
    if (text.empty() || text.back() != ';') text += ';';
    text = Spaced(text);
    std::vector<Token> tokens;
    int pos = 1;
    while (pos > 0) {
      std::string word(NextToken(pos, text, " \t"));
      if (word.empty()) continue;
      Token token{word};
      Classify(token);
      tokens.push_back(std::move(token));
    }
    return tokens;
  }

  // A "+" or "-" at the start or after an operator is the sign of the token
  // after it.
  static void JoinSigns(std::vector<Token>& tokens) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      const std::string& t = tokens[i].text;
      if ((t == "+" || t == "-") && (i == 0 || tokens[i - 1].is_operator)) {
        tokens[i].text += tokens[i + 1].text;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        Classify(tokens[i]);
      }
    }
  }

  // The value of an operand: its number, or when that is 0 the result of
  // the operation whose number follows its first character ("T3").
  std::optional<double> Read(const std::string& operand) const {
    double value = Val(operand);
    if (value != 0) return value;
    double number = operand.empty() ? 0 : Val(std::string_view(operand).substr(1));
    std::optional<std::int32_t> index = RoundToLong(number);
    if (!index || *index < 0 || *index > kMaxOperations) return std::nullopt;
    return Val(results_[static_cast<size_t>(*index)]);
  }

  std::optional<double> Evaluate() {
    results_.assign(kMaxOperations + 1, std::string());
    for (size_t n = 0; n < operations_.size(); ++n) {
      std::optional<std::string> result = Apply(operations_[n]);
      if (!result) return std::nullopt;
      results_[n + 1] = *result;
    }
    if (operations_.empty()) return 0.0;
    return Val(results_[operations_.size()]);
  }

  std::optional<std::string> Apply(const Operation& operation) const {
    const std::string op = ToUpperCopy(operation.op);
    if (op == "NOT") {
      std::optional<double> right = Read(operation.right);
      if (!right) return std::nullopt;
      std::optional<std::int32_t> r = RoundToLong(*right);
      if (!r) return std::nullopt;
      return std::to_string(~*r);
    }
    static constexpr std::string_view kKnown[] = {"=",   "<",  "<=",  ">", ">=", "<>", "AND", "OR",
                                                  "XOR", "+",  "-",   "*", "/",  "^",  "MOD", "\\"};
    bool known = false;
    for (std::string_view k : kKnown) known = known || op == k;
    if (!known) return std::string();  // "==" and anything else: no result

    std::optional<double> left = Read(operation.left), right = Read(operation.right);
    if (!left || !right) return std::nullopt;
    double l = *left, r = *right;

    auto truth = [](bool b) { return std::string(b ? "True" : "False"); };
    if (op == "=") return truth(l == r);
    if (op == "<") return truth(l < r);
    if (op == "<=") return truth(l <= r);
    if (op == ">") return truth(l > r);
    if (op == ">=") return truth(l >= r);
    if (op == "<>") return truth(l != r);

    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "^") {
      if (op == "/" && r == 0) return std::nullopt;
      double value = op == "+" ? l + r : op == "-" ? l - r : op == "*" ? l * r : op == "/" ? l / r : std::pow(l, r);
      if (!std::isfinite(value)) return std::nullopt;
      return NumberText(value);
    }

    std::optional<std::int32_t> li = RoundToLong(l), ri = RoundToLong(r);
    if (!li || !ri) return std::nullopt;
    std::int64_t a = *li, b = *ri;
    if (op == "AND") return std::to_string(a & b);
    if (op == "OR") return std::to_string(a | b);
    if (op == "XOR") return std::to_string(a ^ b);
    if (b == 0) return std::nullopt;  // MOD and \ by zero
    if (op == "MOD") return std::to_string(a % b);
    std::int64_t quotient = a / b;
    if (quotient > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return std::to_string(quotient);
  }
};

// ---------------------------------------------------------------------------
// Compatibility

bool Compute(const Project& project, int a, int b) {
  return CcMayHoldTogether(CcConditionText(project, a), CcConditionText(project, b));
}

// Checks memo's text for code against the table; a changed text voids every
// kept result. False when code cannot be kept (outside the table).
bool KeepText(CcCompatibleMemo& memo, const Project& project, int code) {
  if (code < 0 || code > project.CompileConstantCount) return false;
  std::string_view text = CcConditionText(project, code);
  if (memo.Texts.size() <= static_cast<size_t>(code)) {
    memo.Texts.resize(static_cast<size_t>(code) + 1);
    memo.Never.resize(static_cast<size_t>(code) + 1, -1);
  }
  std::optional<std::string>& kept = memo.Texts[static_cast<size_t>(code)];
  if (kept && *kept != text) {
    memo.Results.clear();
    memo.Never.assign(memo.Never.size(), -1);
  }
  if (!kept || *kept != text) kept = std::string(text);
  return true;
}

}  // namespace

int CcStateOf(App& app, Host& host, Project& project, CcConditionStack& stack, std::string& line) {
  if (line.empty()) {
    stack.Blocks.clear();
    return stack.Current = stack.Base;
  }

  DirectiveWord directive = ReadDirectiveWord(line);
  if (directive.hash_after > 0) {
    line = "#" + TrimBlanks(std::string_view(line).substr(static_cast<size_t>(directive.hash_after - 1)));
    directive = ReadDirectiveWord(line);
  }

  switch (DirectivePosition(directive.word)) {
    case kConstAt: {
      if (directive.after == 0) return stack.Current;  // no name follows
      int pos = directive.after;
      std::string name(NextToken(pos, line, WhiteSpace));
      if (!name.empty()) ConditionCode(app, host, project, name);
      return stack.Current;
    }
    case kIfAt: {
      // Each level's condition holds every outer one, so the texts grow with
      // the depth: beyond kMaxCcNesting the file is refused rather than read
      // for minutes.
      if (stack.Count() >= kMaxCcNesting)
        throw RunTimeError(28, "Out of stack space: #If blocks nested more than " + std::to_string(kMaxCcNesting) +
                                   " deep");
      std::string condition = WithBitNots(Normalised(IfCondition(line)));
      stack.Blocks.push_back({stack.Current, {Wrapped(condition)}, 0, false});
      return stack.Current = ConditionCode(app, host, project, Joined(project, stack.Blocks.back().Outer, condition));
    }
    case kElseIfAt: {
      if (stack.Count() == 0) return stack.Current;
      CcBlock& block = stack.Blocks.back();
      std::string condition = WithBitNots(Normalised(IfCondition(line)));
      std::string branch = condition;
      // After a condition that holds always, no later branch is taken. Each
      // condition is checked once, when the first #ElseIf after it comes.
      for (; !block.Taken && block.Checked < static_cast<int>(block.Conditions.size()); ++block.Checked)
        block.Taken = !CcMayHold("Not " + block.Conditions[static_cast<size_t>(block.Checked)]);
      if (block.Taken) branch = ElseCondition(block) + " And " + Wrapped(condition);
      block.Conditions.push_back(Wrapped(condition));
      return stack.Current = ConditionCode(app, host, project, Joined(project, block.Outer, branch));
    }
    case kElseAt: {
      if (stack.Count() == 0) return stack.Current;
      const CcBlock& block = stack.Blocks.back();
      return stack.Current =
                 ConditionCode(app, host, project, Joined(project, block.Outer, Normalised(ElseCondition(block))));
    }
    case kEndAt:
      if (stack.Count() == 0) return stack.Current = stack.Base;
      stack.Current = stack.Blocks.back().Outer;
      stack.Blocks.pop_back();
      return stack.Current;
    default:
      return stack.Current;
  }
}

bool IsCcEnd(std::string_view line) { return DirectivePosition(ReadDirectiveWord(line).word) == kEndAt; }

std::string_view CcConditionText(const Project& project, int code) {
  if (code < 0 || code > project.CompileConstantCount) return {};
  if (static_cast<size_t>(code) >= project.CompileConstantTable.Records.size()) return {};
  return project.CompileConstantTable.Records[static_cast<size_t>(code)].Name;
}

bool CcNeverActive(const Project& project, int code) {
  if (code <= 0 || code > project.CompileConstantCount) return false;
  return !CcMayHold(CcConditionText(project, code));
}

bool CcNeverActive(const Project& project, CcCompatibleMemo& memo, int code) {
  if (code <= 0 || !KeepText(memo, project, code)) return false;
  std::int8_t& never = memo.Never[static_cast<size_t>(code)];
  if (never < 0) never = CcNeverActive(project, code) ? 1 : 0;
  return never == 1;
}

bool CcCompatible(const Project& project, int a, int b) {
  if (a == 0 && b == 0) return true;
  if (CcNeverActive(project, a) || CcNeverActive(project, b)) return false;
  if (a == 0 || b == 0 || a == b) return true;
  return Compute(project, a, b);
}

bool CcCompatible(const Project& project, CcCompatibleMemo& memo, int a, int b) {
  if (a == 0 && b == 0) return true;
  if (CcNeverActive(project, memo, a) || CcNeverActive(project, memo, b)) return false;
  if (a == 0 || b == 0 || a == b) return true;
  bool keep_a = KeepText(memo, project, a);
  bool keep_b = KeepText(memo, project, b);
  if (!keep_a || !keep_b) return Compute(project, a, b);
  std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  auto found = memo.Results.find(key);
  if (found != memo.Results.end()) return found->second;
  bool result = Compute(project, a, b);
  memo.Results.emplace(key, result);
  return result;
}

double EvaluateExpression(std::string_view text) {
  Evaluator evaluator;
  return evaluator.Run(text).value_or(0.0);
}

}  // namespace tlx
