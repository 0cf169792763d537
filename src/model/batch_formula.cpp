/*
 * Turns the text of a formula into a flat list of nodes, its parameter names and its x column
 * count, or into one error with a byte offset. ReadBatchFormula hands the text to a Reader, whose
 * rules call one another from the loosest operator to the tightest and pass nodes by index. The
 * first fault is thrown as a ReadFailure and caught in ReadBatchFormula, so no rule returns an
 * error. Parameter numbers are provisional until the whole text has been read. The last two
 * functions turn a byte offset into what a reader sees: a character number and a caret.
 */
#include "model/batch_formula.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numbers>
#include <optional>

#include "text/number_text.h"

namespace {

constexpr int kMaxDepth = 200;  // nested groups and signs, far beyond any real model
constexpr int kMaxXColumn = kMaxBatchXColumns;
constexpr std::size_t kQuotedLength = 20;  // a quoted token is cut to this length

// In the order of BatchFunction: FunctionNamed casts the index found here straight to that enum.
constexpr std::string_view kFunctionNames[] = {"ABS",    "SQRT", "SQR", "SIN", "COS",
                                               "ARCTAN", "LN",   "LOG", "EXP", "FACT"};

// Both ^ and ** give kPower, and both kinds of bracket share kOpen and kClose; the text tells
// which one it was.
enum class TokenKind : Byte {
  kEnd,
  kNumber,
  kName,
  kPlus,
  kMinus,
  kStar,
  kSlash,
  kPower,
  kOpen,
  kClose,
  kBad,
};

// Byte offsets [Begin, End). Next starts at the End of the token before, so a default Token makes
// it start at the beginning of the text.
struct Token {
  TokenKind Kind = TokenKind::kEnd;
  std::size_t Begin = 0, End = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast is needed because isalpha is undefined for a negative char, which a byte above 127 can
// be.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Compares the whole name, so SQRTX is not a function and goes on to be an ordinary name.
std::optional<BatchFunction> FunctionNamed(const std::string& upper) {
  for (std::size_t i = 0; i < std::size(kFunctionNames); ++i)
    if (upper == kFunctionNames[i]) return static_cast<BatchFunction>(i);
  return std::nullopt;
}

// The column number (from 1) of x, x1, x2, ...: x and x1 are 1; -1 for any other name.
// A number too long to be a column gives kMaxXColumn + 1.
long XColumnNumber(const std::string& upper) {
  if (upper == "X") return 1;
  // The first digit must be 1 to 9, so X0 and X01 are not columns and become parameters.
  if (upper.size() < 2 || upper[0] != 'X' || upper[1] < '1' || upper[1] > '9') return -1;
  if (!std::all_of(upper.begin() + 1, upper.end(), IsDigit)) return -1;
  // The length is tested before the conversion, so stol sees at most three digits: X100 gives 100,
  // and X1000 gives kMaxXColumn + 1. Both are above the limit, which the caller reports.
  return upper.size() > 4 ? kMaxXColumn + 1 : std::stol(upper.substr(1));
}

// Compares names as text, case ignored, with runs of digits compared as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
      // For a run of zeros only, find_first_not_of gives npos; min then removes the whole run and
      // 0 is compared as an empty string.
      na.remove_prefix(std::min(na.find_first_not_of('0'), na.size()));
      nb.remove_prefix(std::min(nb.find_first_not_of('0'), nb.size()));
      // Without leading zeros the longer run is the larger number, so no conversion is needed and
      // none can overflow: B2 comes before B10 because 1 digit is fewer than 2.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei, j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i, ++j;
  }
  // The name that ends first comes first: B before B1.
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;  // equal as numbers: 01 before 1
}

// What Fail throws. It only carries the error up to ReadBatchFormula.
struct ReadFailure {
  BatchFormulaError Error;
};

// Recursive descent with one token of look-ahead, reading tokens as it goes so that the
// first fault in reading order is the one reported. Each rule appends its node after
// those of its operands.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Called once per Reader, since it moves formula_ out. Next must run first: the rules expect the
  // token they start with to be loaded already.
  BatchFormula Read() {
    Next();
    if (token_.Kind == TokenKind::kEnd) Fail(token_.Begin, "the formula is empty");
    Expression();
    // The end of the text is excluded here, which FailAfterOperand needs when it is given no open
    // bracket.
    if (token_.Kind != TokenKind::kEnd) FailAfterOperand(nullptr);
    NumberParameters();
    formula_.Text = std::string(text_);
    return std::move(formula_);
  }

 private:
  // An opening bracket still to be closed: its character decides what may close it, and its offset
  // goes into the message.
  struct Open {
    std::size_t At;
    char Bracket;
  };

  [[noreturn]] static void Fail(std::size_t offset, std::string message) {
    throw ReadFailure{{offset, std::move(message)}};
  }

  std::string_view TokenText(const Token& t) const {
    return text_.substr(t.Begin, t.End - t.Begin);
  }
  std::string Quoted(const Token& t) const {
    return "\"" + std::string(TokenText(t).substr(0, kQuotedLength)) + "\"";
  }
  std::string At(std::size_t offset) const {
    return "character " + std::to_string(CharacterPosition(text_, offset));
  }

  // Replaces token_ by the one that follows it. A caller that still needs the old token must copy
  // it first.
  void Next() {
    std::size_t i = token_.End;
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    // At the end of the text this empty token stays, so an error there points just past the last
    // character, trailing blanks included.
    token_ = {TokenKind::kEnd, i, i};
    if (i == text_.size()) return;
    token_.End = i + 1;
    switch (text_[i]) {
      case '+':
        token_.Kind = TokenKind::kPlus;
        return;
      case '-':
        token_.Kind = TokenKind::kMinus;
        return;
      case '/':
        token_.Kind = TokenKind::kSlash;
        return;
      case '^':
        token_.Kind = TokenKind::kPower;
        return;
      case '*':
        // Takes the longest match: ** is one power sign, and *** is a power followed by a
        // multiplication.
        token_.Kind =
            i + 1 < text_.size() && text_[i + 1] == '*' ? TokenKind::kPower : TokenKind::kStar;
        token_.End = token_.Kind == TokenKind::kPower ? i + 2 : i + 1;
        return;
      case '(':
      case '[':
        token_.Kind = TokenKind::kOpen;
        return;
      case ')':
      case ']':
        token_.Kind = TokenKind::kClose;
        return;
      default:
        return LongToken(i);
    }
  }

  // A number, a name, or a character that is not part of any token.
  void LongToken(std::size_t i) {
    const char c = text_[i];
    if (IsNameStart(c)) {
      while (token_.End < text_.size() && IsNameChar(text_[token_.End])) ++token_.End;
      token_.Kind = TokenKind::kName;
    } else if (IsDigit(c) || (c == '.' && i + 1 < text_.size() && IsDigit(text_[i + 1]))) {
      token_.End = NumberEnd(i);
      token_.Kind = TokenKind::kNumber;
    } else {
      // Not a failure yet. The rules report it when they reach it, so that a fault earlier in the
      // text is reported first.
      token_.Kind = TokenKind::kBad;
    }
  }

  // Digits with an optional point, then an exponent if e or E is followed by digits
  // (with a sign or without).
  std::size_t NumberEnd(std::size_t i) const {
    auto digits = [this](std::size_t k) {
      while (k < text_.size() && IsDigit(text_[k])) ++k;
      return k;
    };
    i = digits(i);
    if (i < text_.size() && text_[i] == '.') i = digits(i + 1);
    // Without digits after it the e is left for the next token: 1e-3 is one number, but 2e is the
    // number 2 and the name e, which then fails for a missing operator.
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      std::size_t k = i + 1;
      if (k < text_.size() && (text_[k] == '+' || text_[k] == '-')) ++k;
      if (k < text_.size() && IsDigit(text_[k])) i = digits(k);
    }
    return i;
  }

  // Gives the index of the new node. Rules keep indices and not references, because push_back may
  // move the nodes.
  int Add(BatchNode node) {
    formula_.Nodes.push_back(node);
    return static_cast<int>(formula_.Nodes.size()) - 1;
  }
  const BatchNode& Node(int index) const { return formula_.Nodes[static_cast<std::size_t>(index)]; }

  // The span runs from the start of the left operand to the end of the right one, with their
  // brackets, which Group has already counted in.
  int Binary(BatchNodeKind kind, int left, int right, std::size_t at) {
    return Add({.Kind = kind,
                .Left = left,
                .Right = right,
                .At = at,
                .Begin = Node(left).Begin,
                .End = Node(right).End});
  }

  int Expression() {
    int left = Term();
    while (token_.Kind == TokenKind::kPlus || token_.Kind == TokenKind::kMinus) {
      const auto kind =
          token_.Kind == TokenKind::kPlus ? BatchNodeKind::kAdd : BatchNodeKind::kSubtract;
      const std::size_t at = token_.Begin;
      Next();
      // The tree so far becomes the left operand, which groups to the left: a-b-c is (a-b)-c.
      left = Binary(kind, left, Term(), at);
    }
    return left;
  }

  // The operands are read by Unary, so a sign may follow an operator: 2*-3 is 2 times the node for
  // -3.
  int Term() {
    int left = Unary();
    while (token_.Kind == TokenKind::kStar || token_.Kind == TokenKind::kSlash) {
      const auto kind =
          token_.Kind == TokenKind::kStar ? BatchNodeKind::kMultiply : BatchNodeKind::kDivide;
      const std::size_t at = token_.Begin;
      Next();
      left = Binary(kind, left, Unary(), at);
    }
    return left;
  }

  // A sign applies to everything up to the next * / + or -: -a^2 is -(a^2).
  int Unary() {
    if (token_.Kind != TokenKind::kPlus && token_.Kind != TokenKind::kMinus) return Power();
    const auto kind =
        token_.Kind == TokenKind::kPlus ? BatchNodeKind::kPlus : BatchNodeKind::kNegate;
    const std::size_t at = token_.Begin;
    Next();
    // Each sign in a row is a recursive call, so signs count toward the same limit as brackets.
    Deeper(at);
    const int operand = Unary();
    --depth_;
    return Add({.Kind = kind, .Left = operand, .At = at, .Begin = at, .End = Node(operand).End});
  }

  // The exponent may have a sign, and a power in it: a^b^c is a^(b^c).
  int Power() {
    const int base = Primary();
    if (token_.Kind != TokenKind::kPower) return base;
    const std::size_t at = token_.Begin;
    Next();
    // Reading the exponent with Unary allows 2^-1 and groups to the right, since Unary comes back
    // to Power for b^c in a^b^c. It stops before a *, so a^b*c is (a^b)*c.
    return Binary(BatchNodeKind::kPower, base, Unary(), at);
  }

  // Enters one level; the caller leaves it with --depth_ after reading what is inside. Level 200
  // is accepted, level 201 fails. A failure needs no count restored, because reading ends there.
  void Deeper(std::size_t at) {
    if (++depth_ > kMaxDepth)
      Fail(at, "the formula nests deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  int Primary() {
    switch (token_.Kind) {
      case TokenKind::kNumber:
        return Number();
      case TokenKind::kName:
        return Named();
      case TokenKind::kOpen:
        return Group();
      default:
        // Does not return, so the switch needs no value here.
        FailOperandExpected();
    }
  }

  int Number() {
    // A copy, since Next overwrites token_ before the node is built.
    const Token t = token_;
    const std::optional<Extended> value = ConvertReal(TokenText(t));
    if (!value) Fail(t.Begin, "the number " + Quoted(t) + " is out of range");
    Next();
    return Add({.Value = *value, .At = t.Begin, .Begin = t.Begin, .End = t.End});
  }

  // Brackets add no node. The inner node is marked as grouped and its span widened to take in the
  // brackets, once more for each further pair, as in ((a)).
  int Group() {
    const Open open{token_.Begin, text_[token_.Begin]};
    Deeper(open.At);
    Next();
    const int inner = Expression();
    const std::size_t end = Close(open);
    --depth_;
    BatchNode& node = formula_.Nodes[static_cast<std::size_t>(inner)];
    node.Grouped = true;
    node.Begin = open.At;
    node.End = end;
    return inner;
  }

  // Takes the ) or ] that closes open; its end offset.
  std::size_t Close(const Open& open) {
    // The kinds must agree: both sides of the comparison are true for ( ) and both false for [ ],
    // while (a] fails.
    const bool matches =
        token_.Kind == TokenKind::kClose && (text_[token_.Begin] == ')') == (open.Bracket == '(');
    if (!matches) FailAfterOperand(&open);
    // Saved before Next moves on to the token after the bracket.
    const std::size_t end = token_.End;
    Next();
    return end;
  }

  int Named() {
    const Token name = token_;
    const std::string upper = Upper(TokenText(name));
    // Looks past the name first, because what follows decides: a function needs a bracket, and
    // other names must not have one.
    Next();
    if (const auto function = FunctionNamed(upper)) return Call(name, *function);
    if (upper == "Y") {
      Fail(name.Begin,
           "y is the measured value, which the model gives: write only the right-hand side of "
           "y = ...");
    }
    if (token_.Kind == TokenKind::kOpen) {
      const std::string written(TokenText(name));
      // The advice to write a multiplication is given for parameters only, not for PI or an x
      // column.
      const bool parameter = upper != "PI" && XColumnNumber(upper) < 0;
      Fail(token_.Begin, written + " is not a function" +
                             (parameter ? " (write " + written + "*(...) to multiply)" : ""));
    }
    return Add(NameNode(name, upper));
  }

  // PI, an x column or a parameter.
  BatchNode NameNode(const Token& name, const std::string& upper) {
    // Kind stays kNumber by default, which is what PI needs.
    BatchNode node{.At = name.Begin, .Begin = name.Begin, .End = name.End};
    if (upper == "PI") {
      node.Value = std::numbers::pi_v<Extended>;
      return node;
    }
    const long column = XColumnNumber(upper);
    if (column < 0) {
      node.Kind = BatchNodeKind::kParameter;
      node.Index = ParameterNumber(upper, TokenText(name));
      return node;
    }
    if (column > kMaxXColumn)
      Fail(name.Begin, Quoted(name) + ": the x columns go up to x" + std::to_string(kMaxXColumn));
    node.Kind = BatchNodeKind::kVariable;
    node.Index = static_cast<int>(column) - 1;
    // The largest column counts, not how many are used: a formula with x3 alone needs 3 columns.
    formula_.Variables = std::max(formula_.Variables, static_cast<int>(column));
    return node;
  }

  int Call(const Token& name, BatchFunction function) {
    if (token_.Kind != TokenKind::kOpen) {
      const std::string written(TokenText(name));
      Fail(token_.Begin, written + " takes its argument in parentheses: " + written + "(...)");
    }
    const Open open{token_.Begin, text_[token_.Begin]};
    Deeper(open.At);
    Next();
    const int argument = Expression();
    // The brackets belong to the call, so the argument is marked as grouped but its span is not
    // widened, unlike in Group.
    formula_.Nodes[static_cast<std::size_t>(argument)].Grouped = true;
    const std::size_t end = Close(open);
    --depth_;
    return Add({.Kind = BatchNodeKind::kFunction,
                .Function = function,
                .Left = argument,
                .At = name.Begin,
                .Begin = name.Begin,
                .End = end});
  }

  // Parameters are numbered as met here, and renumbered in natural order at the end.
  int ParameterNumber(const std::string& upper, std::string_view written) {
    // The size is taken before the insertion, so the numbers run 0, 1, 2 and match the places in
    // Parameters. A later spelling in another case finds the first one's number.
    const auto [it, added] = seen_.try_emplace(upper, static_cast<int>(seen_.size()));
    if (added) formula_.Parameters.emplace_back(written);
    return it->second;
  }

  // order gives the old number at each new place, and number is its inverse. If c, a, b were met
  // as 0, 1, 2, order is 1, 2, 0 and number is 2, 0, 1, so the nodes of c change from 0 to 2.
  void NumberParameters() {
    std::vector<int> order(formula_.Parameters.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const auto& names = formula_.Parameters;
    std::sort(order.begin(), order.end(), [&names](int a, int b) {
      return NaturalLess(Upper(names[static_cast<std::size_t>(a)]),
                         Upper(names[static_cast<std::size_t>(b)]));
    });
    std::vector<int> number(order.size());
    std::vector<std::string> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
      number[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
      sorted.push_back(names[static_cast<std::size_t>(order[i])]);
    }
    // Only now may the old list go: names refers to it, and both the sort and the copy read it.
    formula_.Parameters = std::move(sorted);
    for (BatchNode& node : formula_.Nodes)
      if (node.Kind == BatchNodeKind::kParameter)
        node.Index = number[static_cast<std::size_t>(node.Index)];
  }

  [[noreturn]] void FailBadCharacter() const {
    const char c = text_[token_.Begin];
    if (c == '=') Fail(token_.Begin, "\"=\": write only the model, the right-hand side of y = ...");
    // Only printable ASCII is quoted; a control character, or one byte of a longer character,
    // would not show as itself.
    if (c > ' ' && c < 127)
      Fail(token_.Begin, "\"" + std::string(1, c) + "\" cannot be read in a formula");
    Fail(token_.Begin, "this character cannot be read in a formula");
  }

  [[noreturn]] void FailOperandExpected() const {
    if (token_.Kind == TokenKind::kBad) FailBadCharacter();
    if (token_.Kind == TokenKind::kEnd)
      Fail(token_.Begin, "the formula ends where a number, a name or \"(\" should follow");
    Fail(token_.Begin, Quoted(token_) + " where a number, a name or \"(\" should stand");
  }

  // After a whole operand: what stands there is neither an operator nor the bracket that
  // closes open (none at the top level).
  [[noreturn]] void FailAfterOperand(const Open* open) const {
    switch (token_.Kind) {
      case TokenKind::kBad:
        FailBadCharacter();
      case TokenKind::kEnd:
        // open is not null here: Read does not call this at the end of the text, and Close passes
        // its bracket.
        Fail(token_.Begin,
             "the \"" + std::string(1, open->Bracket) + "\" at " + At(open->At) + " is not closed");
      case TokenKind::kClose:
        if (!open) Fail(token_.Begin, Quoted(token_) + " closes no \"(\"");
        Fail(token_.Begin, Quoted(token_) + " does not close the \"" +
                               std::string(1, open->Bracket) + "\" at " + At(open->At));
      default:
        Fail(token_.Begin, "an operator is missing before " + Quoted(token_));
    }
  }

  // The caller's text, not a copy; it must stay alive while the Reader works. Read copies it into
  // the result.
  std::string_view text_;
  Token token_;
  BatchFormula formula_;
  std::map<std::string, int> seen_;  // parameter names in upper case, numbered as met
  // Signs and brackets open at this point of the reading, counted together.
  int depth_ = 0;
};

}  // namespace

// On failure Read stays false and Formula stays empty, as the assignment is never reached.
BatchFormulaReading ReadBatchFormula(std::string_view text) {
  BatchFormulaReading reading;
  try {
    reading.Formula = Reader(text).Read();
    reading.Read = true;
  } catch (const ReadFailure& failure) {
    reading.Error = failure.Error;
  }
  return reading;
}

std::size_t CharacterPosition(std::string_view text, std::size_t offset) {
  std::size_t position = 1;
  // Counts the bytes before offset that are not UTF-8 continuation bytes (10xxxxxx). After a
  // two-byte character at the start, offset 2 gives position 2. An offset at the end of the text
  // gives one past the last character.
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
  return position;
}

std::string BatchFormulaErrorText(std::string_view text, const BatchFormulaError& error) {
  std::string caret = "  ";
  for (std::size_t i = 0; i < error.Offset && i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // One column for each character, not for each byte. A tab is repeated as a tab so that the
    // caret lines up with the formula above it.
    if ((c & 0xC0) != 0x80) caret += c == '\t' ? '\t' : ' ';
  }
  return "character " + std::to_string(CharacterPosition(text, error.Offset)) + ": " +
         error.Message + "\n  " + std::string(text) + "\n" + caret + "^";
}
