#include "model/formula_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/math_faults.h"

namespace {

using enum FormulaOp;
using Vars = ExpressionVariables;
constexpr Extended Vars::*kVariables[] = {&Vars::X, &Vars::Y, &Vars::A,
                                          &Vars::B, &Vars::C, &Vars::D};
constexpr Byte kFirstParameter = 2;  // A; X and Y vary from one evaluation to the next

constexpr Extended kLn10 = 2.302585092994045684017991454684364208L;
constexpr int kLargestFactorial = 1754;  // 1755! exceeds the extended range
constexpr int kLocalStack = 64;

bool IsPush(FormulaOp op) { return op == kPushConstant || op == kPushVariable; }
bool IsBinary(FormulaOp op) { return op >= kAdd && op <= kPowerRaise; }

// The form of a binary operation that takes the pushed constant or variable as operand.
FormulaOp WithOperand(FormulaOp binary, FormulaOp push) {
  const int form = push == kPushConstant ? 5 : 10;
  return static_cast<FormulaOp>(static_cast<int>(binary) + form);
}
static_assert(static_cast<int>(kAddConstant) == static_cast<int>(kAdd) + 5);
static_assert(static_cast<int>(kPowerRaiseVariable) == static_cast<int>(kPowerRaise) + 10);

// n! for n = a truncated toward zero; 1 for n <= 0.
Extended Factorial(Extended a) {
  if (!(a < kLargestFactorial + 1)) return OverflowValue();
  const int n = a > 0 ? static_cast<int>(a) : 0;
  Extended r = 1;
  for (int i = 2; i <= n; ++i) r *= i;
  return r;
}

// Runs steps [begin, end) with the top of the stack held apart from the rest. Checked runs
// test the flags after every step, so the fault raised is the one the first faulting
// step met.
template <bool kChecked>
[[gnu::noinline]] Extended Run(const FormulaStep* begin, const FormulaStep* end, const Vars& vars,
                               Extended* stack) {
  Extended* rest = stack;  // the elements below the top, rest[-1] the nearest
  Extended top = 0;
  for (const FormulaStep* s = begin; s != end; ++s) {
    switch (s->Op) {
      case kPushConstant:
        *rest++ = top, top = s->Constant;
        break;
      case kPushVariable:
        *rest++ = top, top = vars.*kVariables[s->Variable];
        break;
      case kDiscard:
        top = *--rest;
        break;
      case kNegate:
        top = -top;
        break;
      case kAdd:
        top = *--rest + top;
        break;
      case kSubtract:
        top = *--rest - top;
        break;
      case kMultiply:
        top = *--rest * top;
        break;
      case kDivide:
        top = *--rest / top;
        break;
      case kPowerRaise:
        top = std::exp(*--rest * top);
        break;
      case kAddConstant:
        top = top + s->Constant;
        break;
      case kSubtractConstant:
        top = top - s->Constant;
        break;
      case kMultiplyConstant:
        top = top * s->Constant;
        break;
      case kDivideConstant:
        top = top / s->Constant;
        break;
      case kPowerRaiseConstant:
        top = std::exp(top * s->Constant);
        break;
      case kAddVariable:
        top = top + vars.*kVariables[s->Variable];
        break;
      case kSubtractVariable:
        top = top - vars.*kVariables[s->Variable];
        break;
      case kMultiplyVariable:
        top = top * vars.*kVariables[s->Variable];
        break;
      case kDivideVariable:
        top = top / vars.*kVariables[s->Variable];
        break;
      case kPowerRaiseVariable:
        top = std::exp(top * vars.*kVariables[s->Variable]);
        break;
      case kPowerConstant:
        top = std::exp(std::log(top) * s->Constant);
        break;
      case kPowerVariable:
        top = std::exp(std::log(top) * vars.*kVariables[s->Variable]);
        break;
      case kPowerBase:
        top = std::log(top);
        break;
      case kAbs:
        top = std::fabs(top);
        break;
      case kSqrt:
        top = std::sqrt(std::fabs(top));
        break;
      case kSqr:
        top = top * top;
        break;
      case kSin:
        top = std::sin(top);
        break;
      case kCos:
        top = std::cos(top);
        break;
      case kArctan:
        top = std::atan(top);
        break;
      case kLn:
        top = top > 0 ? std::log(top) : 0.01L;
        break;
      case kLog:
        top = top == 0 ? 0.01L : std::log(top) / kLn10;
        break;
      case kExp:
        top = std::exp(top);
        break;
      case kFact:
        top = Factorial(top);
        break;
    }
    if constexpr (kChecked) RaiseEvaluationFaults();
  }
  return top;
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

Extended RunSteps(const std::vector<FormulaStep>& steps, const Vars& vars, Extended* stack) {
  return Run<false>(steps.data(), steps.data() + steps.size(), vars, stack);
}

// The same value bit for bit (so -0 differs from 0). Extended values are compared by
// their significant bytes: integer loads are cheaper than x87 loads and compares here.
bool Same(const Extended& a, const Extended& b) {
  constexpr std::size_t kBytes =
      std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof(Extended);
  return std::memcmp(&a, &b, kBytes) == 0;
}

bool SameParameters(const KnownParameters& k, const Vars& v) {
  return k.Valid && Same(k.A, v.A) && Same(k.B, v.B) && Same(k.C, v.C) && Same(k.D, v.D);
}

// Computes the parameter-only parts for the current A to D into Fast. A part that faults
// marks the parameters faulty: Steps is then run as read, to meet its first fault.
void UpdateParameterParts(const FormulaCode& code, const Vars& vars, Extended* stack) {
  const FormulaStep* steps = code.Steps.data();
  for (const ParameterPart& part : code.Parts) {
    code.Fast[part.Target].Constant = Run<false>(steps + part.Begin, steps + part.End, vars, stack);
  }
  code.Known = {true, MathFaultPending(), vars.A, vars.B, vars.C, vars.D};
  ClearMathFlags();
}

// A stack for one run: on the machine stack unless the formula nests very deeply.
class RunStack {
 public:
  explicit RunStack(int depth) {
    if (depth > kLocalStack) large_.resize(depth);
  }
  Extended* data() { return large_.empty() ? local_.data() : large_.data(); }

 private:
  std::array<Extended, kLocalStack> local_;
  std::vector<Extended> large_;
};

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
  code.Known = {};
}

Extended RunFormula(const FormulaCode& code, const ExpressionVariables& vars) {
  RunStack stack(code.MaxDepth);
  ClearMathFlags();
  if (!code.Parts.empty() && !SameParameters(code.Known, vars)) {
    UpdateParameterParts(code, vars, stack.data());
  }
  const auto& steps = code.Known.Faulty ? code.Steps : code.Fast;
  const volatile Extended y = RunSteps(steps, vars, stack.data());
  if (MathFaultPending()) {
    ClearMathFlags();
    Run<true>(code.Steps.data(), code.Steps.data() + code.Steps.size(), vars, stack.data());
    RaiseEvaluationFaults();
  }
  return y;
}

Extended RunFormulaAsRead(const FormulaCode& code, const ExpressionVariables& vars) {
  RunStack stack(code.MaxDepth);
  ClearMathFlags();
  const volatile Extended y = RunSteps(code.Steps, vars, stack.data());
  if (MathFaultPending()) {
    ClearMathFlags();
    Run<true>(code.Steps.data(), code.Steps.data() + code.Steps.size(), vars, stack.data());
    RaiseEvaluationFaults();
  }
  return y;
}

bool PrepareFormula(const FormulaCode& code, const ExpressionVariables& vars,
                    PreparedFormula& prepared) {
  RunStack stack(code.MaxDepth);
  prepared.Steps = code.Fast;
  prepared.MaxDepth = code.MaxDepth;
  ClearMathFlags();
  const FormulaStep* steps = code.Steps.data();
  for (const ParameterPart& part : code.Parts) {
    prepared.Steps[part.Target].Constant =
        Run<false>(steps + part.Begin, steps + part.End, vars, stack.data());
  }
  if (!MathFaultPending()) return true;
  ClearMathFlags();
  return false;
}

Extended RunPreparedFormula(const PreparedFormula& prepared, const ExpressionVariables& vars) {
  RunStack stack(prepared.MaxDepth);
  return RunSteps(prepared.Steps, vars, stack.data());
}
