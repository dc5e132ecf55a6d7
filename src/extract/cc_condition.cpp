// Conditions of #If lines: whether they can hold. See cc_condition.h.
//
// The text is parsed once into a small tree (a vector of nodes, children by
// index); the named constants get slots, and the tree is evaluated for each
// combination of the values worth trying. Anything unexpected (a string, an
// unknown character, unbalanced parentheses, division by zero) makes the
// answer "may hold".
#include "extract/cc_condition.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "text/collate.h"
#include "text/numeric.h"

namespace tlx {

namespace {

enum class Op { Number, Name, Neg, Not, BitNot, Pow, Mul, Div, IntDiv, Mod, Add, Sub,
                Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Eqv, Imp };

struct Node {
  Op op = Op::Number;
  double value = 0;  // Number
  int slot = 0;      // Name
  int left = -1, right = -1;
};

struct Token {
  enum Kind { End, Number, Word, Symbol } kind = End;
  std::string text;
  double value = 0;
};

bool IsNameChar(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c >= 0x80; }

// The tokens of a condition; nullopt for a character no condition holds.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (std::isdigit(c) != 0 || c == '.' ||
               (c == '&' && i + 1 < text.size() && (text[i + 1] == 'H' || text[i + 1] == 'h' ||
                                                    text[i + 1] == 'O' || text[i + 1] == 'o'))) {
      size_t start = i++;
      while (i < text.size() && (IsNameChar(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                                 ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'E' || text[i - 1] == 'e'))))
        ++i;
      if (i < text.size() && (text[i] == '&' || text[i] == '#' || text[i] == '!' || text[i] == '@')) ++i;
      tokens.push_back({Token::Number, std::string(text.substr(start, i - start)), Val(text.substr(start, i - start))});
    } else if (IsNameChar(c) || c == '[') {
      size_t start = i;
      if (c == '[') {
        size_t close = text.find(']', i);
        if (close == std::string_view::npos) return std::nullopt;
        tokens.push_back({Token::Word, std::string(text.substr(i + 1, close - i - 1)), 0});
        i = close + 1;
        continue;
      }
      while (i < text.size() && IsNameChar(static_cast<unsigned char>(text[i]))) ++i;
      // A Not written in the condition carries its mark.
      if (i < text.size() && text[i] == kBitNot.back() && i - start == 3) ++i;
      tokens.push_back({Token::Word, std::string(text.substr(start, i - start)), 0});
    } else if (c == '<' || c == '>') {
      size_t length = i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>')) ? 2 : 1;
      tokens.push_back({Token::Symbol, std::string(text.substr(i, length)), 0});
      i += length;
    } else if (std::string_view("()=+-*/\\^").find(static_cast<char>(c)) != std::string_view::npos) {
      tokens.push_back({Token::Symbol, std::string(1, static_cast<char>(c)), 0});
      ++i;
    } else {
      return std::nullopt;  // a string, a date, "&" ...
    }
  }
  tokens.push_back({});
  return tokens;
}

// Precedence climbing over the tokens, lowest level first.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::vector<Node>& nodes, std::vector<std::string>& names)
      : tokens_(tokens), nodes_(nodes), names_(names) {}

  // The root node, or -1 when the text is no expression.
  int Parse() {
    int root = Binary(0);
    return ok_ && tokens_[at_].kind == Token::End ? root : -1;
  }

 private:
  const std::vector<Token>& tokens_;
  std::vector<Node>& nodes_;
  std::vector<std::string>& names_;
  size_t at_ = 0;
  bool ok_ = true;
  int depth_ = 0;

  struct Level {
    std::string_view words[6];
    Op ops[6];
  };
  // The binary operators by level, loosest first; Not sits between And and
  // the comparisons, unary minus between * / and ^.
  static constexpr Level kLevels[] = {
      {{"Imp"}, {Op::Imp}},
      {{"Eqv"}, {Op::Eqv}},
      {{"Xor"}, {Op::Xor}},
      {{"Or"}, {Op::Or}},
      {{"And"}, {Op::And}},
      {{"=", "<>", "<", ">", "<=", ">="}, {Op::Eq, Op::Ne, Op::Lt, Op::Gt, Op::Le, Op::Ge}},
      {{"+", "-"}, {Op::Add, Op::Sub}},
      {{"Mod"}, {Op::Mod}},
      {{"\\"}, {Op::IntDiv}},
      {{"*", "/"}, {Op::Mul, Op::Div}},
  };
  static constexpr int kLevelCount = sizeof kLevels / sizeof kLevels[0];
  static constexpr int kNotLevel = 5;  // Not binds here, before the comparisons
  static constexpr int kMaxDepth = 400;  // nested parentheses, signs and Nots

  bool Is(std::string_view word) const {
    const Token& t = tokens_[at_];
    return (t.kind == Token::Word || t.kind == Token::Symbol) && EqualsNoCase(t.text, word);
  }

  int Add(Node node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
  }

  int Fail() {
    ok_ = false;
    return -1;
  }

  int Binary(int level) {
    if (++depth_ > kMaxDepth) return Fail();
    int result;
    if (level == kNotLevel && (Is("Not") || Is(kBitNot))) {
      const Op op = Is("Not") ? Op::Not : Op::BitNot;
      ++at_;
      int operand = Binary(level);
      result = ok_ ? Add({op, 0, 0, operand, -1}) : -1;
    } else if (level == kLevelCount) {
      result = Unary();
    } else {
      result = Binary(level + 1);
      for (bool more = true; ok_ && more;) {
        more = false;
        for (int k = 0; k < 6 && !kLevels[level].words[k].empty(); ++k) {
          if (!Is(kLevels[level].words[k])) continue;
          ++at_;
          int right = Binary(level + 1);
          result = Add({kLevels[level].ops[k], 0, 0, result, right});
          more = true;
          break;
        }
      }
    }
    --depth_;
    return ok_ ? result : -1;
  }

  // A signed power: "-2 ^ 2" is -(2 ^ 2).
  int Unary() {
    if (Is("-") || Is("+")) {
      const bool minus = Is("-");
      ++at_;
      if (++depth_ > kMaxDepth) return Fail();
      int operand = Unary();
      --depth_;
      return !ok_ ? -1 : minus ? Add({Op::Neg, 0, 0, operand, -1}) : operand;
    }
    int base = Primary();
    while (ok_ && Is("^")) {
      ++at_;
      int exponent = Is("-") ? Unary() : Primary();
      base = Add({Op::Pow, 0, 0, base, exponent});
    }
    return ok_ ? base : -1;
  }

  int Primary() {
    const Token& t = tokens_[at_];
    if (t.kind == Token::Number) {
      ++at_;
      return Add({Op::Number, t.value});
    }
    if (Is("(")) {
      ++at_;
      int inner = Binary(0);
      if (!ok_ || !Is(")")) return Fail();
      ++at_;
      return inner;
    }
    if (t.kind != Token::Word) return Fail();
    for (std::string_view reserved : {std::string_view("And"), std::string_view("Or"), std::string_view("Xor"),
                                      std::string_view("Eqv"), std::string_view("Imp"), std::string_view("Not"),
                                      std::string_view("Mod"), kBitNot})
      if (EqualsNoCase(t.text, reserved)) return Fail();
    ++at_;
    if (EqualsNoCase(t.text, "True")) return Add({Op::Number, -1});
    if (EqualsNoCase(t.text, "False")) return Add({Op::Number, 0});
    for (size_t k = 0; k < names_.size(); ++k)
      if (EqualsNoCase(names_[k], t.text)) return Add({Op::Name, 0, static_cast<int>(k)});
    names_.push_back(t.text);
    return Add({Op::Name, 0, static_cast<int>(names_.size()) - 1});
  }
};

std::optional<std::int64_t> Whole(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return std::nullopt;
  return static_cast<std::int64_t>(std::nearbyint(value));
}

// The value of node n under slot values; nullopt when it cannot be computed.
std::optional<double> Evaluate(const std::vector<Node>& nodes, int n, const std::vector<double>& values) {
  const Node& node = nodes[static_cast<size_t>(n)];
  switch (node.op) {
    case Op::Number: return node.value;
    case Op::Name: return values[static_cast<size_t>(node.slot)];
    default: break;
  }
  std::optional<double> l = Evaluate(nodes, node.left, values);
  if (!l) return std::nullopt;
  if (node.op == Op::Neg) return -*l;
  // Not is read as the negation of a truth value: the #Else of "#If c" is
  // written "Not c", and it is taken exactly when c is 0.
  if (node.op == Op::Not) return *l == 0 ? -1.0 : 0.0;
  if (node.op == Op::BitNot) {
    std::optional<std::int64_t> x = Whole(*l);
    if (!x) return std::nullopt;
    return static_cast<double>(~*x);
  }
  std::optional<double> r = Evaluate(nodes, node.right, values);
  if (!r) return std::nullopt;
  const double a = *l, b = *r;
  auto truth = [](bool t) { return t ? -1.0 : 0.0; };
  switch (node.op) {
    case Op::Pow: return std::pow(a, b);
    case Op::Mul: return a * b;
    case Op::Div:
      if (b == 0) return std::nullopt;
      return a / b;
    case Op::Add: return a + b;
    case Op::Sub: return a - b;
    case Op::Eq: return truth(a == b);
    case Op::Ne: return truth(a != b);
    case Op::Lt: return truth(a < b);
    case Op::Gt: return truth(a > b);
    case Op::Le: return truth(a <= b);
    case Op::Ge: return truth(a >= b);
    default: break;
  }
  std::optional<std::int64_t> x = Whole(a), y = Whole(b);
  if (!x || !y) return std::nullopt;
  switch (node.op) {
    case Op::IntDiv:
      if (*y == 0) return std::nullopt;
      return static_cast<double>(*x / *y);
    case Op::Mod:
      if (*y == 0) return std::nullopt;
      return static_cast<double>(*x % *y);
    case Op::And: return static_cast<double>(*x & *y);
    case Op::Or: return static_cast<double>(*x | *y);
    case Op::Xor: return static_cast<double>(*x ^ *y);
    case Op::Eqv: return static_cast<double>(~(*x ^ *y));
    case Op::Imp: return static_cast<double>(~*x | *y);
    default: return std::nullopt;
  }
}

// At most this many combinations of values are tried, and a condition of
// more nodes than this is not evaluated (the evaluation recurses over them).
constexpr double kMaxCombinations = 4096;
constexpr std::size_t kMaxNodes = 1000;

// Whether every one of the conditions can be non-zero at once.
bool MayHoldAll(std::initializer_list<std::string_view> texts) {
  std::vector<Node> nodes;
  std::vector<std::string> names;  // shared by all the texts
  std::vector<int> roots;
  for (std::string_view text : texts) {
    std::optional<std::vector<Token>> tokens = Tokens(text);
    if (!tokens) return true;
    int root = Parser(*tokens, nodes, names).Parse();
    if (root < 0) return true;
    roots.push_back(root);
  }
  if (nodes.size() > kMaxNodes) return true;

  // Values worth trying: 0, -1, 1 and each number of the text with its
  // neighbours.
  std::vector<double> tries = {0, -1, 1};
  for (const Node& node : nodes) {
    if (node.op != Op::Number || tries.size() > kMaxCombinations) continue;
    for (double v : {node.value, node.value - 1, node.value + 1}) {
      bool known = false;
      for (double t : tries) known = known || t == v;
      if (!known) tries.push_back(v);
    }
  }

  // Win16 follows Win32 when both are named.
  int win16 = -1, win32 = -1;
  for (size_t k = 0; k < names.size(); ++k) {
    if (EqualsNoCase(names[k], "Win16")) win16 = static_cast<int>(k);
    if (EqualsNoCase(names[k], "Win32")) win32 = static_cast<int>(k);
  }
  const bool tied = win16 >= 0 && win32 >= 0;
  std::vector<int> free_slots;
  for (int k = 0; k < static_cast<int>(names.size()); ++k)
    if (!(tied && k == win16)) free_slots.push_back(k);
  if (std::pow(static_cast<double>(tries.size()), static_cast<double>(free_slots.size())) > kMaxCombinations)
    return true;

  std::vector<double> values(names.size(), 0);
  std::vector<size_t> choice(free_slots.size(), 0);
  for (;;) {
    for (size_t k = 0; k < free_slots.size(); ++k) values[static_cast<size_t>(free_slots[k])] = tries[choice[k]];
    if (tied) values[static_cast<size_t>(win16)] = values[static_cast<size_t>(win32)] != 0 ? 0 : -1;
    bool all = true;
    for (int root : roots) {
      std::optional<double> result = Evaluate(nodes, root, values);
      if (!result) return true;
      std::optional<std::int64_t> whole = Whole(*result);
      if (!whole) return true;
      all = all && *whole != 0;
    }
    if (all) return true;
    size_t k = 0;
    while (k < choice.size() && ++choice[k] == tries.size()) choice[k++] = 0;
    if (k == choice.size()) return false;
  }
}

}  // namespace

std::string WithBitNots(std::string_view condition) {
  std::string out;
  out.reserve(condition.size() + 4);
  bool bracket = false;
  for (std::size_t i = 0; i < condition.size(); ++i) {
    const char c = condition[i];
    if (c == '[') bracket = true;
    if (c == ']') bracket = false;
    out += c;
    const bool word_start = i == 0 || !IsNameChar(static_cast<unsigned char>(condition[i - 1]));
    if (bracket || !word_start || i + 3 > condition.size() || !EqualsNoCase(condition.substr(i, 3), "Not")) continue;
    if (i + 3 < condition.size() && (IsNameChar(static_cast<unsigned char>(condition[i + 3])) ||
                                     condition[i + 3] == kBitNot.back()))
      continue;
    out += condition.substr(i + 1, 2);
    out += kBitNot.back();
    i += 2;
  }
  return out;
}

std::string CcShownText(std::string_view condition) {
  std::string out(condition);
  std::erase(out, kBitNot.back());
  return out;
}

bool CcMayHold(std::string_view condition) { return MayHoldAll({condition}); }

bool CcMayHoldTogether(std::string_view a, std::string_view b) { return MayHoldAll({a, b}); }

}  // namespace tlx
