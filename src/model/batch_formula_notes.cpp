/*
 * Warns where a formula that was read here would mean something else in the full-screen program,
 * or in gnuplot and Python. Notes first links each node to its parent, then walks the nodes once,
 * collecting quoted places by topic. Only after the walk does each topic become one line, since a
 * line lists its places together. The lines are then sorted by their offset in the text and given
 * a character number. The collected state is never reset, so a Notes object serves for one call of
 * All.
 */
#include "model/batch_formula_notes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>

#include "model/formula_parser.h"

namespace {

using Kind = BatchNodeKind;

// The interactive reader's names in the order it tries them, the first match winning.
constexpr std::string_view kInteractiveNames[] = {"ABS", "SQRT", "SQR", "SIN",  "COS", "ARCTAN",
                                                  "LN",  "LOG",  "EXP", "FACT", "X",   "Y",
                                                  "A",   "B",    "C",   "D",    "PI"};
constexpr std::size_t kListed = 5;  // quoted places per warning, then "..."

// What a warning is about; each gets one line, listing the places where it applies.
enum Topic : std::size_t { kStarStar, kChain, kNegatedPower, kTwoSigns, kPlus, kCutNames, kTopics };

// Indexed by Topic, so the order must be the same as in the enum.
constexpr std::string_view kTopicTexts[] = {
    "** is the power here; the full-screen program takes it for two multiplications with a "
    "missing factor between them",
    "powers group from the right here, a^b^c = a^(b^c); the full-screen program computes (a^b)^c",
    "the sign applies to the power here, -a^b = -(a^b); the full-screen program computes (-a)^b",
    "two signs in a row; the full-screen program takes the second for an addition or "
    "subtraction after a missing factor",
    "a + sign; the full-screen program takes it for an addition after a missing factor",
    "",  // CutNames has a text of its own
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsSign(const BatchNode& n) { return n.Kind == Kind::kNegate || n.Kind == Kind::kPlus; }

// Keeps a reference to the formula, which must outlive the object.
class Notes {
 public:
  // Nodes point only down to their operands; this adds the way up. The node of the whole formula
  // keeps -1.
  explicit Notes(const BatchFormula& formula) : f_(formula), parent_(formula.Nodes.size(), -1) {
    for (std::size_t i = 0; i < f_.Nodes.size(); ++i) {
      const BatchNode& n = f_.Nodes[i];
      if (n.Left >= 0) parent_[static_cast<std::size_t>(n.Left)] = static_cast<int>(i);
      if (n.Right >= 0) parent_[static_cast<std::size_t>(n.Right)] = static_cast<int>(i);
    }
  }

  std::vector<std::string> All() {
    // Differences from the full-screen program matter only if it accepts the formula too, so they
    // are noted only when ParseFormula reports no error. The length is tested first, so a longer
    // text is not passed to it. It gets the text in capitals.
    const bool interactive =
        f_.Text.size() <= kMaxFormulaLength && ParseFormula(Upper(f_.Text)).ErrorPos == 0;
    for (std::size_t i = 0; i < f_.Nodes.size(); ++i) {
      if (interactive) InteractiveNotes(static_cast<int>(i));
      PeerNotes(f_.Nodes[i]);
    }
    for (std::size_t t = 0; t < kTopics; ++t) TopicLine(static_cast<Topic>(t));
    // Topic lines were added in the order of Topic, after those of PeerNotes, so they need sorting
    // by place. Lines with the same offset go by their text.
    std::stable_sort(lines_.begin(), lines_.end());
    std::vector<std::string> lines;
    for (auto& [offset, text] : lines_)
      lines.push_back("character " + std::to_string(CharacterPosition(f_.Text, offset)) + ": " +
                      text);
    return lines;
  }

 private:
  // The places of one topic. First is the offset of the first one noted, where the line will
  // point.
  struct Places {
    std::size_t First = 0;
    std::vector<std::string> Quoted;
  };

  // "a", "b" and "c", the first kListed of them.
  static std::string List(const std::vector<std::string>& items) {
    std::string list;
    const std::size_t n = std::min(items.size(), kListed + 1);
    for (std::size_t i = 0; i < n; ++i) {
      // Three items give "a", "b" and "c": a comma before the second and "and" before the last.
      list += i == 0 ? "" : i + 1 == n && n == items.size() ? " and " : ", ";
      list += i < kListed ? items[i] : "...";
    }
    return list;
  }

  const BatchNode& Node(int i) const { return f_.Nodes[static_cast<std::size_t>(i)]; }
  std::string Quoted(std::size_t begin, std::size_t end) const {
    return "\"" + f_.Text.substr(begin, end - begin) + "\"";
  }
  // A node does not store its name, so it is read again from the text at At, as far as letters,
  // digits and _ go. The spelling is the one used at this place.
  std::string Name(const BatchNode& n) const {
    std::size_t end = n.At;
    while (end < f_.Text.size() &&
           (std::isalnum(static_cast<unsigned char>(f_.Text[end])) || f_.Text[end] == '_'))
      ++end;
    return f_.Text.substr(n.At, end - n.At);
  }
  void Note(Topic topic, std::size_t offset, std::string quoted) {
    Places& p = places_[topic];
    if (p.Quoted.empty()) p.First = offset;
    p.Quoted.push_back(std::move(quoted));
  }
  void TopicLine(Topic topic) {
    const Places& p = places_[topic];
    if (p.Quoted.empty()) return;
    if (topic != kCutNames) {
      lines_.emplace_back(p.First, List(p.Quoted) + ": " + std::string(kTopicTexts[topic]));
      return;
    }
    // One name and several names need different wording. readings_ has one entry for each quoted
    // name, in the same order, so the two lists correspond.
    const bool one = p.Quoted.size() == 1;
    lines_.emplace_back(
        p.First, List(p.Quoted) + (one ? " is a name of its own" : " are names of their own") +
                     " here; the full-screen program reads " + (one ? "it" : "them") + " as " +
                     List(readings_) + " (a name and what follows it)");
  }

  // A power written **, which the full-screen program does not read as a power at all.
  bool StarStar(const BatchNode& power) const { return f_.Text.compare(power.At, 2, "**") == 0; }

  // The operand under any signs that are not in brackets.
  const BatchNode& Unsigned(int i) const {
    while (IsSign(Node(i)) && !Node(i).Grouped) i = Node(i).Left;
    return Node(i);
  }
  bool IsChainExponent(int i) const {
    const int p = parent_[static_cast<std::size_t>(i)];
    // Addresses are compared, which identifies the node itself: the base of the same power does
    // not match.
    return p >= 0 && Node(p).Kind == Kind::kPower && &Unsigned(Node(p).Right) == &Node(i);
  }

  void InteractiveNotes(int i) {
    const BatchNode& n = Node(i);
    if (n.Kind == Kind::kPower) return PowerNotes(i);
    if (IsSign(n)) return SignNotes(i);
    if (n.Kind == Kind::kParameter || n.Kind == Kind::kVariable) NameNote(n);
  }

  void PowerNotes(int i) {
    const BatchNode& n = Node(i);
    // The other power notes are skipped, since they assume that the full-screen program sees a
    // power here.
    if (StarStar(n)) return Note(kStarStar, n.At, Quoted(n.Begin, n.End));
    const BatchNode& exponent = Unsigned(n.Right);
    // In brackets the exponent reads the same in both programs, so a^(b^c) is not noted. In
    // a^b^c^d the power b^c^d is itself an exponent, so only the outermost power is noted and the
    // chain is quoted once.
    if (exponent.Kind == Kind::kPower && !exponent.Grouped && !StarStar(exponent) &&
        !IsChainExponent(i))
      Note(kChain, n.At, Quoted(n.Begin, n.End));
  }

  void SignNotes(int i) {
    const BatchNode& n = Node(i);
    const BatchNode& operand = Node(n.Left);
    // Brackets settle the order in both programs: -a^b is noted, -(a^b) is not. This does not end
    // the method, so in --a^b the second sign gets this note and the one for two signs.
    if (n.Kind == Kind::kNegate && operand.Kind == Kind::kPower && !operand.Grouped &&
        !StarStar(operand))
      Note(kNegatedPower, n.At, Quoted(n.Begin, n.End));
    const int p = parent_[static_cast<std::size_t>(i)];
    // Noted at the inner sign but quoted from the outer one, so that both show. In -(-a) the inner
    // sign is grouped and nothing is noted.
    if (p >= 0 && IsSign(Node(p)) && !n.Grouped) {
      Note(kTwoSigns, n.At, Quoted(Node(p).Begin, Node(p).End));
    } else if (n.Kind == Kind::kPlus && !HarmlessPlus(n)) {
      Note(kPlus, n.At, Quoted(n.Begin, n.End));
    }
  }

  // A + that begins the formula, a bracket's content or the term after a + reads the same
  // as the full-screen program's addition of a missing factor, 0.
  bool HarmlessPlus(const BatchNode& n) const {
    // Looks at the text before the sign, past blanks. In a + +b the sign follows a + and is
    // harmless; in 2*+a it follows a * and is noted.
    std::size_t i = n.At;
    while (i > 0 && (f_.Text[i - 1] == ' ' || f_.Text[i - 1] == '\t')) --i;
    return i == 0 || f_.Text[i - 1] == '(' || f_.Text[i - 1] == '+';
  }

  // x1 is the full-screen program's X, as it is here.
  void NameNote(const BatchNode& n) {
    const std::string name = Name(n), upper = Upper(name);
    // A single letter has nothing to cut off. The set keeps each name to one mention, whatever its
    // case.
    if (name.size() < 2 || upper == "X1" || !cutNames_.insert(upper).second) return;
    for (const std::string_view cut : kInteractiveNames) {
      // Takes the first name that the text begins with: alpha is read as A lpha, b1 as B 1 and
      // sqrtx as SQRT x, because SQRT stands before SQR and the single letters come last but for
      // PI.
      if (upper.compare(0, cut.size(), cut) != 0) continue;
      readings_.push_back(std::string(cut) + " " + name.substr(cut.size()));
      return Note(kCutNames, n.At, "\"" + name + "\"");
    }
  }

  // Runs for every formula, also for one that the full-screen program cannot read. Each of the two
  // notes is given once, at the first node it applies to.
  void PeerNotes(const BatchNode& n) {
    if (n.Kind == Kind::kFunction && n.Function == BatchFunction::kLog && !notedLog_) {
      notedLog_ = true;
      lines_.emplace_back(n.At,
                          "LOG is the logarithm to base 10 here, as in the full-screen program; "
                          "gnuplot and Python read log as the natural logarithm, which is LN here");
    }
    // Only the name e by itself, in either case; e1 or energy is not mistaken for Euler's number.
    if (n.Kind == Kind::kParameter && Upper(Name(n)) == "E" && !notedE_) {
      notedE_ = true;
      lines_.emplace_back(n.At,
                          "\"e\" is a parameter here, not Euler's number (that is EXP(1)); the "
                          "\"+ e\" that ends a model line such as NIST's stands for the error "
                          "and is no part of the model");
    }
  }

  const BatchFormula& f_;
  std::vector<int> parent_;
  std::array<Places, kTopics> places_;
  std::vector<std::pair<std::size_t, std::string>> lines_;  // by offset
  std::set<std::string> cutNames_;                          // in capitals
  std::vector<std::string> readings_;  // how the full-screen program reads each of them
  bool notedLog_ = false, notedE_ = false;
};

}  // namespace

std::vector<std::string> BatchFormulaWarnings(const BatchFormula& formula) {
  // A new object for each call, so the flags and lists start empty.
  return Notes(formula).All();
}
