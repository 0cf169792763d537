#include "model/formula_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/special_functions.h"
#include "platform/inline_exp.h"
#include "platform/math_faults.h"

namespace {

using enum FormulaOp;
using Vars = ExpressionVariables;
constexpr Extended Vars::*kVariables[] = {&Vars::X, &Vars::Y, &Vars::A,
                                          &Vars::B, &Vars::C, &Vars::D};
constexpr Byte kFirstParameter = 2;  // A; X and Y vary from one evaluation to the next

constexpr Extended kLn10 = 2.302585092994045684017991454684364208L;
constexpr int kLocalStack = 64;

template <int kLanes>
using Lanes = std::array<Extended, kLanes>;
template <int kLanes>
using LaneVariables = std::array<const Vars*, kLanes>;

bool IsPush(FormulaOp op) { return op == kPushConstant || op == kPushVariable; }
bool IsBinary(FormulaOp op) { return op >= kAdd && op <= kPowerRaise; }

// The form of a binary operation that takes the pushed constant or variable as operand.
FormulaOp WithOperand(FormulaOp binary, FormulaOp push) {
  const int form = push == kPushConstant ? 5 : 10;
  return static_cast<FormulaOp>(static_cast<int>(binary) + form);
}
static_assert(static_cast<int>(kAddConstant) == static_cast<int>(kAdd) + 5);
static_assert(static_cast<int>(kPowerRaiseVariable) == static_cast<int>(kPowerRaise) + 10);

// Runs steps [begin, end) for kLanes sets of variables at once, with the tops of the
// stack held apart from the rest: each lane computes what a run with its own variables
// alone would, and one dispatch serves them all. Checked runs (one lane) test the flags
// after every step, so the fault raised is the one the first faulting step met.
template <int kLanes, bool kChecked>
[[gnu::noinline]] Lanes<kLanes> Run(const FormulaStep* begin, const FormulaStep* end,
                                    const LaneVariables<kLanes>& vars, Lanes<kLanes>* stack) {
  static_assert(kLanes == 1 || (kLanes == 2 && !kChecked));
  Lanes<kLanes>* rest = stack;  // the elements below the tops, rest[-1] the nearest
  Extended top0 = 0, top1 = 0;  // scalars, so that the compiler keeps them in registers
  const FormulaStep* s = begin;
  auto each = [&top0, &top1](auto f) {
    top0 = f(top0, 0);
    if constexpr (kLanes == 2) top1 = f(top1, 1);
  };
  auto variable = [&vars, &s](int l) { return vars[l]->*kVariables[s->Variable]; };
  auto push = [&] {
    (*rest)[0] = top0;
    if constexpr (kLanes == 2) (*rest)[1] = top1;
    ++rest;
  };
  auto pop = [&rest]() -> const Lanes<kLanes>& { return *--rest; };
  if (s != end && IsPush(s->Op)) {
    // The first push leaves the starting tops (0) below: written as zero bytes, cheaper
    // than x87 stores. Nothing computes with them; an ignored argument moves them only.
    std::memset(static_cast<void*>(rest++), 0, sizeof(Lanes<kLanes>));
    each([&](Extended, int l) { return s->Op == kPushConstant ? s->Constant : variable(l); });
    if constexpr (kChecked) RaiseEvaluationFaults();
    ++s;
  }
  for (; s != end; ++s) {
    switch (s->Op) {
      case kPushConstant:
        push();
        each([s](Extended, int) { return s->Constant; });
        break;
      case kPushVariable:
        push();
        each([&](Extended, int l) { return variable(l); });
        break;
      case kDiscard:
        each([&r = pop()](Extended, int l) { return r[l]; });
        break;
      case kNegate:
        each([](Extended t, int) { return -t; });
        break;
      case kAdd:
        each([&r = pop()](Extended t, int l) { return r[l] + t; });
        break;
      case kSubtract:
        each([&r = pop()](Extended t, int l) { return r[l] - t; });
        break;
      case kMultiply:
        each([&r = pop()](Extended t, int l) { return r[l] * t; });
        break;
      case kDivide:
        each([&r = pop()](Extended t, int l) { return r[l] / t; });
        break;
      case kPowerRaise:
        each([&r = pop()](Extended t, int l) { return InlineExp(r[l] * t); });
        break;
      case kAddConstant:
        each([s](Extended t, int) { return t + s->Constant; });
        break;
      case kSubtractConstant:
        each([s](Extended t, int) { return t - s->Constant; });
        break;
      case kMultiplyConstant:
        each([s](Extended t, int) { return t * s->Constant; });
        break;
      case kDivideConstant:
        each([s](Extended t, int) { return t / s->Constant; });
        break;
      case kPowerRaiseConstant:
        each([s](Extended t, int) { return InlineExp(t * s->Constant); });
        break;
      case kAddVariable:
        each([&](Extended t, int l) { return t + variable(l); });
        break;
      case kSubtractVariable:
        each([&](Extended t, int l) { return t - variable(l); });
        break;
      case kMultiplyVariable:
        each([&](Extended t, int l) { return t * variable(l); });
        break;
      case kDivideVariable:
        each([&](Extended t, int l) { return t / variable(l); });
        break;
      case kPowerRaiseVariable:
        each([&](Extended t, int l) { return InlineExp(t * variable(l)); });
        break;
      case kPowerConstant:
        each([s](Extended t, int) { return InlineExp(std::log(t) * s->Constant); });
        break;
      case kPowerVariable:
        each([&](Extended t, int l) { return InlineExp(std::log(t) * variable(l)); });
        break;
      case kPowerBase:
        each([](Extended t, int) { return std::log(t); });
        break;
      case kAbs:
        each([](Extended t, int) { return std::fabs(t); });
        break;
      case kSqrt:
        each([](Extended t, int) { return std::sqrt(std::fabs(t)); });
        break;
      case kSqr:
        each([](Extended t, int) { return t * t; });
        break;
      case kSin:
        each([](Extended t, int) { return std::sin(t); });
        break;
      case kCos:
        each([](Extended t, int) { return std::cos(t); });
        break;
      case kArctan:
        each([](Extended t, int) { return std::atan(t); });
        break;
      case kLn:
        each([](Extended t, int) { return t > 0 ? std::log(t) : 0.01L; });
        break;
      case kLog:
        each([](Extended t, int) { return t == 0 ? 0.01L : std::log(t) / kLn10; });
        break;
      case kExp:
        each([](Extended t, int) { return InlineExp(t); });
        break;
      case kFact:
        each([](Extended t, int) { return Factorial(t); });
        break;
    }
    if constexpr (kChecked) RaiseEvaluationFaults();
  }
  if constexpr (kLanes == 2) return {top0, top1};
  return {top0};
}

// Finds the largest parts of Steps that read no X or Y (an ignored argument counts), and
// are more than a single push.
std::vector<ParameterPart> FindParameterParts(const std::vector<FormulaStep>& steps) {
  struct Value {
    std::size_t Begin;
    bool Fixed;
  };
  std::vector<Value> values;
  std::vector<ParameterPart> parts;
  auto keep = [&](const Value& v, std::size_t end) {
    if (v.Fixed && end - v.Begin > 1) parts.push_back({v.Begin, end, 0});
  };
  std::size_t ignoredBegin = 0;
  bool ignoredFixed = true, afterDiscard = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const FormulaStep& s = steps[i];
    if (IsPush(s.Op)) {
      const bool fixed = s.Op == kPushConstant || s.Variable >= kFirstParameter;
      if (!afterDiscard) {
        values.push_back({i, fixed});
        continue;
      }
      if (!fixed) keep({ignoredBegin, ignoredFixed}, i - 1);  // the argument alone
      values.push_back({ignoredBegin, ignoredFixed && fixed});
      afterDiscard = false;
    } else if (s.Op == kDiscard) {
      ignoredBegin = values.back().Begin, ignoredFixed = values.back().Fixed;
      values.pop_back();
      afterDiscard = true;
    } else if (IsBinary(s.Op)) {
      const Value right = values.back();
      values.pop_back();
      Value& left = values.back();
      if (left.Fixed != right.Fixed) {
        keep(left, right.Begin);
        keep(right, i);
      }
      left.Fixed = left.Fixed && right.Fixed;
    }  // a function of one value changes neither where its value begins nor what it reads
  }
  if (!values.empty()) keep(values.back(), steps.size());
  std::sort(parts.begin(), parts.end(),
            [](const ParameterPart& a, const ParameterPart& b) { return a.Begin < b.Begin; });
  return parts;
}

// Appends a step to Fast, merging a push into the binary operation that takes it and
// ln-then-raise into one power step. target is the Fast index of the last parameter part,
// kept up to date when its push moves.
void AppendFast(std::vector<FormulaStep>& fast, FormulaStep step, std::size_t* target) {
  if (IsBinary(step.Op) && !fast.empty() && IsPush(fast.back().Op)) {
    FormulaStep& push = fast.back();
    push.Op = WithOperand(step.Op, push.Op);
    if (push.Op == kPowerRaiseConstant || push.Op == kPowerRaiseVariable) {
      const std::size_t base = fast.size() - 2;
      if (fast[base].Op == kPowerBase) {
        fast[base] = {push.Op == kPowerRaiseConstant ? kPowerConstant : kPowerVariable,
                      push.Variable, push.Constant};
        if (target && *target == base + 1) *target = base;
        fast.pop_back();
      }
    }
    return;
  }
  fast.push_back(step);
}

bool IsCommutative(FormulaOp op) { return op == kAdd || op == kMultiply; }

// Where a + b or a * b has a single push for a, the operation takes that push as its
// operand after b instead (b + a and b * a are the same bit for bit): a is then never
// stored below b. Parameter parts' targets follow their steps.
void MoveLeftPushes(std::vector<FormulaStep>& fast, std::vector<ParameterPart>& parts) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> begins;  // where each value on the stack begins
  std::vector<std::size_t> takes(fast.size(), kNone), takenBy(fast.size(), kNone);
  for (std::size_t i = 0; i < fast.size(); ++i) {
    const FormulaOp op = fast[i].Op;
    if (IsPush(op)) {
      begins.push_back(i);
      continue;
    }
    if (op != kDiscard && !IsBinary(op)) continue;           // no change to where the top begins
    if (begins.size() < (op == kDiscard ? 1U : 2U)) return;  // not a whole formula
    const std::size_t right = begins.back();
    begins.pop_back();
    if (op == kDiscard || !IsCommutative(op)) continue;
    std::size_t next = begins.back() + 1;  // the first step after a's that stays
    while (next < right && takenBy[next] != kNone) ++next;
    if (next == right && IsPush(fast[begins.back()].Op)) {
      takes[i] = begins.back(), takenBy[begins.back()] = i;
      begins.back() = right;
    }
  }
  std::vector<FormulaStep> moved;
  std::vector<std::size_t> newIndex(fast.size());
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (takenBy[i] != kNone) continue;
    newIndex[i] = moved.size();
    FormulaStep step = fast[i];
    if (takes[i] != kNone) {
      const FormulaStep& push = fast[takes[i]];
      step = {WithOperand(step.Op, push.Op), push.Variable, push.Constant};
    }
    moved.push_back(step);
  }
  for (ParameterPart& part : parts) {
    const std::size_t t = part.Target;
    part.Target = newIndex[takenBy[t] != kNone ? takenBy[t] : t];
  }
  fast = std::move(moved);
}

// One lane: the steps [begin, end) for vars.
template <bool kChecked>
Extended RunOne(const FormulaStep* begin, const FormulaStep* end, const Vars& vars,
                Lanes<1>* stack) {
  return Run<1, kChecked>(begin, end, {&vars}, stack)[0];
}

// The same value bit for bit (so -0 differs from 0). Extended values are compared by
// their significant bytes: integer loads are cheaper than x87 loads and compares here.
bool Same(const Extended& a, const Extended& b) {
  constexpr std::size_t kBytes =
      std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof(Extended);
  return std::memcmp(&a, &b, kBytes) == 0;
}

// A stack for one run: on the machine stack unless the formula nests very deeply.
template <int kLanes = 1>
class RunStack {
 public:
  explicit RunStack(int depth) {
    if (depth > kLocalStack) large_.resize(depth);
  }
  Lanes<kLanes>* data() { return large_.empty() ? local_.data() : large_.data(); }

 private:
  std::array<Lanes<kLanes>, kLocalStack> local_;
  std::vector<Lanes<kLanes>> large_;
};

// True when prepared holds code's steps for vars' A to D. A formula without parameter-only
// parts is the same for all of them.
bool PreparedFor(const FormulaCode& code, const PreparedFormula& prepared, const Vars& vars) {
  if (!prepared.Ready || code.Parts.empty()) return prepared.Ready;
  return Same(prepared.A, vars.A) && Same(prepared.B, vars.B) && Same(prepared.C, vars.C) &&
         Same(prepared.D, vars.D);
}

// Runs prepared for vars; when a fault flag was raised, runs code's steps as read with
// the flags tested after every step, which raises the first fault the reading meets.
Extended RunChecked(const FormulaCode& code, const PreparedFormula& prepared, const Vars& vars) {
  ClearMathFlags();
  const volatile Extended y = RunPreparedFormula<1>(prepared, {&vars})[0];
  if (MathFaultPending()) {
    ClearMathFlags();
    RunStack<> stack(code.MaxDepth);
    RunOne<true>(code.Steps.data(), code.Steps.data() + code.Steps.size(), vars, stack.data());
    RaiseEvaluationFaults();
  }
  return y;
}

}  // namespace

void PrepareFastSteps(FormulaCode& code) {
  code.Parts = FindParameterParts(code.Steps);
  code.Fast.clear();
  std::size_t next = 0;
  for (std::size_t i = 0; i < code.Steps.size(); ++i) {
    if (next < code.Parts.size() && code.Parts[next].Begin == i) {
      ParameterPart& part = code.Parts[next++];
      part.Target = code.Fast.size();
      code.Fast.push_back({kPushConstant, 0, 0});
      i = part.End - 1;
      continue;
    }
    AppendFast(code.Fast, code.Steps[i], next > 0 ? &code.Parts[next - 1].Target : nullptr);
  }
  MoveLeftPushes(code.Fast, code.Parts);
}

bool PrepareFormula(const FormulaCode& code, const ExpressionVariables& vars,
                    PreparedFormula& prepared) {
  RunStack<> stack(code.MaxDepth);
  prepared.Steps = code.Fast;
  prepared.MaxDepth = code.MaxDepth;
  ClearMathFlags();
  const FormulaStep* steps = code.Steps.data();
  for (const ParameterPart& part : code.Parts) {
    prepared.Steps[part.Target].Constant =
        RunOne<false>(steps + part.Begin, steps + part.End, vars, stack.data());
  }
  prepared.Faulty = MathFaultPending();
  prepared.Ready = true;
  prepared.A = vars.A, prepared.B = vars.B, prepared.C = vars.C, prepared.D = vars.D;
  if (!prepared.Faulty) return true;
  ClearMathFlags();
  prepared.Steps = code.Steps;
  return false;
}

template <int kLanes>
std::array<Extended, kLanes> RunPreparedFormula(
    const PreparedFormula& prepared, const std::array<const ExpressionVariables*, kLanes>& vars) {
  RunStack<kLanes> stack(prepared.MaxDepth);
  const FormulaStep* steps = prepared.Steps.data();
  return Run<kLanes, false>(steps, steps + prepared.Steps.size(), vars, stack.data());
}
template std::array<Extended, 1> RunPreparedFormula<1>(
    const PreparedFormula&, const std::array<const ExpressionVariables*, 1>&);
template std::array<Extended, 2> RunPreparedFormula<2>(
    const PreparedFormula&, const std::array<const ExpressionVariables*, 2>&);

Extended RunFormula(Formula& formula, const ExpressionVariables& vars) {
  if (!PreparedFor(formula.Code, formula.Prepared, vars)) {
    PrepareFormula(formula.Code, vars, formula.Prepared);
  }
  return RunChecked(formula.Code, formula.Prepared, vars);
}

Extended RunFormulaAsRead(const FormulaCode& code, const ExpressionVariables& vars) {
  const PreparedFormula asRead{code.Steps, code.MaxDepth, true, false};
  return RunChecked(code, asRead, vars);
}
