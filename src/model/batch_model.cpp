/*
 * Turns a formula's node list into steps over numbered slots, then runs the steps forward for
 * values and backward for derivatives. Builder sorts the work into scalar steps, per-point steps
 * and steps whose results can be kept. Values and ValuesAndDerivatives run them chunk by chunk in
 * thread-local scratch, while Value runs a flat copy of the per-point steps on a thread-local
 * state of its own. Faults gather in the floating-point flags, so a run clears the flags first and
 * tests them at its end. If one is set, the formula is evaluated again node by node to find which
 * fault to raise.
 */
#include "model/batch_model.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/math_faults.h"

namespace {

using Source = BatchCode::Source;
using Operand = BatchCode::Operand;
using Step = BatchCode::Step;

// Also the width of a slot's row in the scratch arrays: slot k of the chunk's point i lies at k *
// kChunk + i, even when the chunk holds fewer points.
constexpr std::size_t kChunk = 64;  // points computed together, step by step
// The flags saved before a second evaluation, which clears them, and raised again after it.
// Underflow and inexact results are not among them.
constexpr int kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
// An 80-bit real has 64 digits and 10 bytes of value; the rest of its storage is padding with no
// defined content, which a byte comparison must leave out.
constexpr std::size_t kExtendedBytes =
    std::numeric_limits<Extended>::digits == 64 ? 10 : sizeof(Extended);

Extended ValueOf(BatchOp op, Extended a, Extended b) {
  return WithBatchOp(op, [&](auto k) { return BatchValue<decltype(k)::value>(a, b); });
}

// Relies on BatchOp listing the functions from kAbs on in the same order as BatchFunction; a
// function added to one enum needs the same place in the other.
BatchOp FunctionOp(BatchFunction f) {
  return static_cast<BatchOp>(static_cast<int>(BatchOp::kAbs) + static_cast<int>(f));
}

// Any kind not listed becomes a power, so callers must have dealt with numbers, names, signs and
// functions before.
BatchOp BinaryOp(BatchNodeKind kind) {
  switch (kind) {
    case BatchNodeKind::kAdd:
      return BatchOp::kAdd;
    case BatchNodeKind::kSubtract:
      return BatchOp::kSubtract;
    case BatchNodeKind::kMultiply:
      return BatchOp::kMultiply;
    case BatchNodeKind::kDivide:
      return BatchOp::kDivide;
    default:
      return BatchOp::kPower;
  }
}

// The power with a constant exponent that is computed by multiplying or dividing.
std::optional<BatchOp> SmallPower(Extended exponent) {
  if (exponent == 2) return BatchOp::kSquare;
  if (exponent == 3) return BatchOp::kCube;
  if (exponent == 4) return BatchOp::kFourth;
  if (exponent == -1) return BatchOp::kReciprocal;
  return std::nullopt;
}

// Builds the code node by node. A node of constants alone becomes a constant when it
// computes without a fault flag (otherwise it stays a step, to fault when run).
class Builder {
 public:
  // The first scalar slots are the parameters, so a parameter's index is also its slot number.
  // Constants and computed scalars are appended behind them.
  explicit Builder(const BatchFormula& formula) : formula_(formula) {
    code_.Parameters = formula.Parameters.size();
    code_.Variables = formula.Variables;
    code_.UniformStart.assign(code_.Parameters, 0);
    code_.UniformSlope.assign(code_.Parameters, true);
  }

  // Nodes must come with operands before the nodes that use them and the whole formula last, since
  // Node looks its operands up in built_. PointSlot may be asked only after the loop: its offsets
  // depend on the number of scalar slots, which grows until the last node is built. The code is
  // moved out, so a Builder builds once.
  BatchCode Build() {
    for (const BatchNode& node : formula_.Nodes) built_.push_back(Node(node));
    code_.Result = built_.back().Where;
    code_.PointResult = PointSlot(code_.Result);
    PointSteps();
    KeptParts();
    return std::move(code_);
  }

 private:
  // Where a node's value is found when the code runs, and the value itself if it is already known.
  struct Built {
    Operand Where;
    std::optional<Extended> Constant;
  };

  const Built& Of(int node) const { return built_[static_cast<std::size_t>(node)]; }

  Built Node(const BatchNode& node) {
    switch (node.Kind) {
      case BatchNodeKind::kNumber:
        return Constant(node.Value);
      case BatchNodeKind::kParameter:
        return {{Source::kUniform, static_cast<std::uint32_t>(node.Index)}, std::nullopt};
      case BatchNodeKind::kVariable:
        return {{Source::kColumn, static_cast<std::uint32_t>(node.Index)}, std::nullopt};
      case BatchNodeKind::kPlus:
        // A plus sign costs no step: the node shares its operand's slot.
        return Of(node.Left);
      case BatchNodeKind::kNegate:
        return Operation(BatchOp::kNegate, Of(node.Left), std::nullopt);
      case BatchNodeKind::kFunction:
        return Operation(FunctionOp(node.Function), Of(node.Left), std::nullopt);
      default:
        return BinaryNode(node);
    }
  }

  Built BinaryNode(const BatchNode& node) {
    const Built& left = Of(node.Left);
    const Built& right = Of(node.Right);
    // Only an exponent known now can be replaced by multiplications. With x**2 the step is a
    // square of x alone and the slot of the 2 is left unread; with x**a the general power stays.
    if (node.Kind == BatchNodeKind::kPower && right.Constant) {
      if (const auto small = SmallPower(*right.Constant))
        return Operation(*small, left, std::nullopt);
      if (IsMultipliedExponent(*right.Constant)) return MultipliedOut(left, *right.Constant);
    }
    return Operation(BinaryOp(node.Kind), left, right);
  }

  // base^exponent as BatchPower multiplies it out, step by step.
  Built MultipliedOut(const Built& base, Extended exponent) {
    // The sign is dropped here and restored by a reciprocal at the end: for -5 the base is
    // multiplied out to its fifth power, then inverted. The cast would drop a fraction, so
    // IsMultipliedExponent has to accept the exponent first. A constant base folds at each step,
    // as Operation does the work.
    const Built power = PowerBySquaring(
        base, static_cast<unsigned>(std::fabs(exponent)),
        [this](const Built& a, const Built& b) { return Operation(BatchOp::kMultiply, a, b); },
        [this](const Built& a) { return Operation(BatchOp::kSquare, a, std::nullopt); });
    return exponent > 0 ? power : Operation(BatchOp::kReciprocal, power, std::nullopt);
  }

  // Each constant takes a new scalar slot, without a search for an equal one. Its start value
  // stands in UniformStart and no step writes it.
  Built Constant(Extended value) {
    code_.UniformStart.push_back(value);
    code_.UniformSlope.push_back(false);
    return {{Source::kUniform, static_cast<std::uint32_t>(code_.UniformStart.size() - 1)}, value};
  }

  // Flattens the per-point steps for Value. In ln(x1)*ln(x2) the product takes ln(x2) as the value
  // just computed, but must read ln(x1) from its slot; so the first step keeps its result and the
  // second does not.
  void PointSteps() {
    const std::vector<Step>& steps = code_.VaryingSteps;
    std::vector<bool> read(code_.VaryingSlots, false);  // from its slot, by a later step
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      auto isLast = [&](const Operand& o) {
        return i > 0 && o.From == Source::kVarying && o.Index == steps[i - 1].Out;
      };
      auto note = [&](const Operand& o, bool last) {
        if (o.From == Source::kVarying && !last) read[o.Index] = true;
      };
      const bool binary = IsBinaryBatchOp(s.Op);
      // A function has no right operand and copies its left one, flag included, so that reading
      // the right one is harmless when the step runs.
      const bool leftIsLast = isLast(s.Left), rightIsLast = binary ? isLast(s.Right) : leftIsLast;
      note(s.Left, leftIsLast);
      if (binary) note(s.Right, rightIsLast);
      const std::uint32_t left = PointSlot(s.Left);
      code_.PointSteps.push_back({s.Op, left, binary ? PointSlot(s.Right) : left,
                                  PointSlot({Source::kVarying, s.Out}), leftIsLast, rightIsLast,
                                  true});
    }
    // A second pass, because whether a slot is read is known only after all later steps have been
    // seen. The formula's result is kept too, as Value reads it from its slot.
    for (std::size_t i = 0; i < steps.size(); ++i)
      code_.PointSteps[i].Keep = read[steps[i].Out] || code_.PointSteps[i].Out == code_.PointResult;
  }

  // Splits the per-point steps by whether a parameter enters. In a*ln(x**2) the square and the
  // logarithm become kept steps, but only the logarithm's slot is kept, since no step with a
  // parameter reads the square. The product then reads kept value 0 in its place.
  void KeptParts() {
    const auto withoutParameter = [this](const Step& s) { return !code_.VaryingSlope[s.Out]; };
    // Leaving KeptSlots empty is what tells KeptFor that there is nothing to keep.
    if (std::none_of(code_.VaryingSteps.begin(), code_.VaryingSteps.end(), withoutParameter))
      return;
    std::vector<std::optional<std::uint32_t>> kept(code_.VaryingSlots);
    // Redirects an operand to its kept value, numbering the slot when it is first asked for.
    // Scalars, x columns and slots that depend on a parameter stay as they are.
    const auto keep = [&](Operand& o) {
      if (o.From != Source::kVarying || code_.VaryingSlope[o.Index]) return;
      if (!kept[o.Index]) {
        kept[o.Index] = static_cast<std::uint32_t>(code_.KeptSlots.size());
        code_.KeptSlots.push_back(o.Index);
      }
      o = {Source::kKept, *kept[o.Index]};
    };
    for (const Step& s : code_.VaryingSteps) {
      if (withoutParameter(s)) {
        code_.KeptSteps.push_back(s);
        continue;
      }
      Step step = s;
      keep(step.Left);
      if (IsBinaryBatchOp(step.Op)) keep(step.Right);
      code_.SlopeSteps.push_back(step);
    }
    code_.KeptResult = code_.Result;
    // Needed when the whole formula holds no parameter beside x: its result is then itself a kept
    // value.
    keep(code_.KeptResult);
  }

  // The place of an operand in Value's single array. With 3 scalar slots and 2 x columns, x1 is at
  // 3, x2 at 4 and per-point slot 0 at 5.
  std::uint32_t PointSlot(const Operand& o) const {
    const auto uniform = static_cast<std::uint32_t>(code_.UniformStart.size());
    if (o.From == Source::kUniform) return o.Index;
    if (o.From == Source::kColumn) return uniform + o.Index;
    return uniform + static_cast<std::uint32_t>(code_.Variables) + o.Index;
  }

  // An x column has no slope, which is what makes parts that read only x and numbers keepable.
  bool Slope(const Operand& o) const {
    if (o.From == Source::kUniform) return code_.UniformSlope[o.Index];
    return o.From == Source::kVarying && code_.VaryingSlope[o.Index];
  }

  // Adds one operation in the cheapest place that can hold it: a constant, a scalar step or a
  // per-point step. Operands are built before, so their slots are filled by the time the step
  // runs.
  Built Operation(BatchOp op, const Built& left, const std::optional<Built>& right) {
    if (left.Constant && (!right || right->Constant)) {
      // Flags left from earlier work would make a good constant look faulty, and those set here
      // must not reach the caller. 2*3 becomes the constant 6, while 1/0 sets a flag and goes on
      // to become a scalar step, which faults at each call.
      ClearMathFlags();
      const Extended value = ValueOf(op, *left.Constant, right ? *right->Constant : 0);
      const bool faulty = MathFaultPending();
      ClearMathFlags();
      if (!faulty) return Constant(value);
    }
    Step step{op, left.Where,        right ? right->Where : Operand{},
              0,  Slope(left.Where), right && Slope(right->Where)};
    const bool slope = step.LeftSlope || step.RightSlope;
    const bool uniform =
        left.Where.From == Source::kUniform && (!right || right->Where.From == Source::kUniform);
    // One operand with a value per point is enough to make the step per-point. WithStrides relies
    // on no step with scalar operands alone getting past here.
    if (uniform) {
      step.Out = static_cast<std::uint32_t>(code_.UniformStart.size());
      code_.UniformStart.push_back(0);
      code_.UniformSlope.push_back(slope);
      code_.UniformSteps.push_back(step);
      return {{Source::kUniform, step.Out}, std::nullopt};
    }
    // Slots are numbered as the steps are added, so per-point step i writes slot i and a step
    // never overwrites its own operands.
    step.Out = code_.VaryingSlots++;
    code_.VaryingSlope.push_back(slope);
    code_.VaryingSteps.push_back(step);
    return {{Source::kVarying, step.Out}, std::nullopt};
  }

  const BatchFormula& formula_;
  BatchCode code_;
  std::vector<Built> built_;
};

// What one call works on: the scalar slots, and for the chunk of points from First the
// per-point slots, the x columns and, for derivatives, the adjoints of every slot.
struct Chunk {
  const Extended* Uniform;
  Extended* Varying;
  Extended* UniformAdjoint;
  Extended* VaryingAdjoint;
  std::span<const Extended* const> Columns;
  std::size_t First, Count;
  const Extended* Kept = nullptr;  // kept value j of point i at j * KeptStride + i
  std::size_t KeptStride = 0;
};

struct Scratch {
  std::vector<Extended> Uniform, Varying, UniformAdjoint, VaryingAdjoint;
};

// Per thread, so that calls share nothing; grown to the largest code met.
Scratch& ThreadScratch(const BatchCode& code, bool adjoints) {
  thread_local Scratch scratch;
  auto ensure = [](std::vector<Extended>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
  };
  ensure(scratch.Uniform, code.UniformStart.size());
  ensure(scratch.Varying, code.VaryingSlots * kChunk);
  if (adjoints) {
    ensure(scratch.UniformAdjoint, code.UniformStart.size() * kChunk);
    ensure(scratch.VaryingAdjoint, code.VaryingSlots * kChunk);
  }
  return scratch;
}

// One thread's copy of a model's slots for Value, with the parts without x computed for
// the parameters it saw last.
std::atomic<std::uint64_t> lastModelId{0};

// Model 0 belongs to no model, since ids start at 1; a new thread's state therefore matches
// nothing.
struct PointState {
  std::uint64_t Model = 0;
  bool Ready = false, Faulty = false;  // Faulty: those parts met a fault flag
  std::vector<Extended> Params, Slots;
};

PointState& ThreadPointState() {
  thread_local PointState state;
  return state;
}

// The same values bit for bit (so -0 differs from 0).
bool SameValues(std::span<const Extended> a, std::span<const Extended> b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], kExtendedBytes) != 0) return false;
  return true;
}

// The scalar slots' steps, over slots that begin with the parameters.
void RunUniformSteps(const BatchCode& code, std::span<const Extended> params, Extended* slots) {
  std::copy(params.begin(), params.end(), slots);
  for (const Step& s : code.UniformSteps) {
    const Extended b = IsBinaryBatchOp(s.Op) ? slots[s.Right.Index] : 0;
    slots[s.Out] = ValueOf(s.Op, slots[s.Left.Index], b);
  }
}

// Runs the scalar steps ahead of the point and remembers whether they faulted. Later calls with
// the same parameters skip these steps, so the flags alone could not tell them.
void PreparePoint(const BatchCode& code, std::span<const Extended> params, PointState& state) {
  ClearMathFlags();
  RunUniformSteps(code, params, state.Slots.data());
  state.Faulty = MathFaultPending();
  ClearMathFlags();
  state.Params.assign(params.begin(), params.end());
  state.Ready = true;
}

// The switch over the operations inside the loop, so that each one reads its operands
// from the slots (a call would pass them through the machine stack).
void RunPointSteps(const std::vector<BatchCode::PointStep>& steps, Extended* slots) {
  // The start value is not used: the first step has no step before it, so neither of its operands
  // is marked as last.
  Extended last = 0;
  for (const BatchCode::PointStep& s : steps) {
    WithBatchOp(s.Op, [&](auto k) {
      const Extended a = s.LeftIsLast ? last : slots[s.Left];
      const Extended b = s.RightIsLast ? last : slots[s.Right];
      last = BatchValue<decltype(k)::value>(a, b);
    });
    if (s.Keep) slots[s.Out] = last;
  }
}

// With 150 points the chunks begin at 0, 64 and 128 and hold 64, 64 and 22. The first point must
// lie below the count, or the subtraction wraps round.
Chunk ChunkAt(Scratch& s, const BatchPoints& points, std::size_t first,
              const Extended* kept = nullptr) {
  return {s.Uniform.data(),
          s.Varying.data(),
          s.UniformAdjoint.data(),
          s.VaryingAdjoint.data(),
          points.Columns,
          first,
          std::min(kChunk, points.Count - first),
          kept,
          points.Count};
}

// An operand's values for the chunk: element i * stride is point First + i's.
struct Strided {
  const Extended* Values;
  std::size_t Stride;
  Extended operator[](std::size_t i) const { return Values[i * Stride]; }
};

// A scalar gets stride 0, so every point reads the same element. Per-point slots hold the current
// chunk alone and start at its first point, while kept values and x columns cover all points and
// need First added.
Strided Read(const Operand& o, const Chunk& c) {
  switch (o.From) {
    case Source::kUniform:
      return {c.Uniform + o.Index, 0};
    case Source::kVarying:
      return {c.Varying + o.Index * kChunk, 1};
    case Source::kKept:
      return {c.Kept + o.Index * c.KeptStride + c.First, 1};
    default:
      return {c.Columns[o.Index] + c.First, 1};
  }
}

// Where an operand's adjoints accumulate (never an x column: nothing is fitted there).
Extended* AdjointOf(const Operand& o, const Chunk& c) {
  return (o.From == Source::kUniform ? c.UniformAdjoint : c.VaryingAdjoint) + o.Index * kChunk;
}

// An operand's values read with a stride known when compiling: one scalar for the chunk,
// or one value per point.
struct Scalar {
  Extended Value;
  Extended operator[](std::size_t) const { return Value; }
};
struct PerPoint {
  const Extended* Values;
  Extended operator[](std::size_t i) const { return Values[i]; }
};

// body(a, b) with each operand read as what it is. A per-point step reads at least one
// operand with a value per point.
template <typename Body>
void WithStrides(const Strided& a, const Strided& b, Body body) {
  if (a.Stride == 0) return body(Scalar{a.Values[0]}, PerPoint{b.Values});
  if (b.Stride == 0) return body(PerPoint{a.Values}, Scalar{b.Values[0]});
  body(PerPoint{a.Values}, PerPoint{b.Values});
}

template <BatchOp kOp>
void RunStep(const Step& s, const Chunk& c) {
  Extended* out = c.Varying + s.Out * kChunk;
  const Strided a = Read(s.Left, c);
  if constexpr (IsBinaryBatchOp(kOp)) {
    WithStrides(a, Read(s.Right, c), [&](auto left, auto right) {
      for (std::size_t i = 0; i < c.Count; ++i) out[i] = BatchValue<kOp>(left[i], right[i]);
    });
  } else {
    for (std::size_t i = 0; i < c.Count; ++i) out[i] = BatchValue<kOp>(a[i], 0);
  }
}

// Adds the step's adjoints times its slopes to its operands' adjoints.
template <BatchOp kOp>
void RunStepBackward(const Step& s, const Chunk& c) {
  const Extended* g = c.VaryingAdjoint + s.Out * kChunk;
  // The slopes may use the step's own result, so the slots must still hold the values of the
  // forward run over the same chunk.
  const Extended* y = c.Varying + s.Out * kChunk;
  const Strided a = Read(s.Left, c);
  // A function passes its left operand twice, to give the slope formulas a right argument they can
  // read.
  WithStrides(a, IsBinaryBatchOp(kOp) ? Read(s.Right, c) : a, [&](auto left, auto right) {
    if (s.LeftSlope) {
      Extended* adjoint = AdjointOf(s.Left, c);
      for (std::size_t i = 0; i < c.Count; ++i)
        adjoint[i] += g[i] * BatchSlopeLeft<kOp>(left[i], right[i], y[i]);
    }
    if constexpr (IsBinaryBatchOp(kOp)) {
      if (!s.RightSlope) return;
      Extended* adjoint = AdjointOf(s.Right, c);
      for (std::size_t i = 0; i < c.Count; ++i)
        adjoint[i] += g[i] * BatchSlopeRight<kOp>(left[i], right[i], y[i]);
    }
  });
}

// A scalar step's slopes are scalars: computed once for the chunk.
template <BatchOp kOp>
void RunUniformStepBackward(const Step& s, const Chunk& c) {
  const Extended* g = c.UniformAdjoint + s.Out * kChunk;
  const Extended a = c.Uniform[s.Left.Index], y = c.Uniform[s.Out];
  const Extended b = IsBinaryBatchOp(kOp) ? c.Uniform[s.Right.Index] : a;
  auto add = [&](std::uint32_t operand, Extended slope) {
    Extended* adjoint = c.UniformAdjoint + operand * kChunk;
    for (std::size_t i = 0; i < c.Count; ++i) adjoint[i] += g[i] * slope;
  };
  if (s.LeftSlope) add(s.Left.Index, BatchSlopeLeft<kOp>(a, b, y));
  if constexpr (IsBinaryBatchOp(kOp)) {
    if (s.RightSlope) add(s.Right.Index, BatchSlopeRight<kOp>(a, b, y));
  }
}

// The start values are copied anew because the scratch is shared by all models of the thread and
// may hold another's constants. The parameters then overwrite the first slots.
void PrepareUniform(const BatchCode& code, std::span<const Extended> params, Extended* uniform) {
  std::copy(code.UniformStart.begin(), code.UniformStart.end(), uniform);
  RunUniformSteps(code, params, uniform);
}

void RunSteps(const std::vector<Step>& steps, const Chunk& c) {
  for (const Step& s : steps) WithBatchOp(s.Op, [&](auto k) { RunStep<decltype(k)::value>(s, c); });
}

// The chunk's values: with kept values (c.Kept), only the steps with a parameter run.
void RunChunk(const BatchCode& code, const Chunk& c, std::span<Extended> values) {
  RunSteps(c.Kept ? code.SlopeSteps : code.VaryingSteps, c);
  // In the kept case the steps without a parameter have not run and their slots hold old values,
  // so the result must be looked up by KeptResult. A formula without x gives a scalar, which is
  // repeated for each point.
  const Strided result = Read(c.Kept ? code.KeptResult : code.Result, c);
  for (std::size_t i = 0; i < c.Count; ++i) values[c.First + i] = result[i];
}

// A thread's kept values of one model for the points it saw last, and those points' x
// values (Faulty: computing them met a fault flag, so every call computes them again).
struct KeptValues {
  std::uint64_t Model = 0;
  bool Faulty = false;
  std::vector<std::vector<Extended>> Columns;
  std::vector<Extended> Values;
};

// The model must have been compared before: for another one, Columns may have fewer entries than
// are read here. The length test comes first so that SameValues stays within the stored column.
bool SamePoints(const KeptValues& kept, const BatchPoints& points, int variables) {
  for (std::size_t j = 0; j < static_cast<std::size_t>(variables); ++j) {
    if (kept.Columns[j].size() != points.Count) return false;
    if (!SameValues({points.Columns[j], points.Count}, kept.Columns[j])) return false;
  }
  return true;
}

void ComputeKept(const BatchCode& code, std::span<const Extended> params, const BatchPoints& points,
                 Scratch& s, KeptValues& kept) {
  // Kept steps can read constants, as in 2*x, so the scalar slots must be ready. The flags are
  // cleared only after this, so a fault in the scalar steps is not held against the kept values;
  // the caller runs those steps again and meets it there.
  PrepareUniform(code, params, s.Uniform.data());
  ClearMathFlags();
  kept.Values.resize(code.KeptSlots.size() * points.Count);
  for (std::size_t first = 0; first < points.Count; first += kChunk) {
    const Chunk c = ChunkAt(s, points, first);
    RunSteps(code.KeptSteps, c);
    // Moves the chunk's results out of the scratch before the next chunk overwrites them. With 100
    // points, kept value 1 of point 70 goes to 1 * 100 + 70 = 170.
    for (std::size_t j = 0; j < code.KeptSlots.size(); ++j)
      std::copy_n(c.Varying + code.KeptSlots[j] * kChunk, c.Count,
                  kept.Values.begin() + static_cast<std::ptrdiff_t>(j * points.Count + first));
  }
  kept.Faulty = MathFaultPending();
  ClearMathFlags();
  kept.Columns.resize(static_cast<std::size_t>(code.Variables));
  for (std::size_t j = 0; j < kept.Columns.size(); ++j)
    kept.Columns[j].assign(points.Columns[j], points.Columns[j] + points.Count);
}

// The kept values of the model for these points, computed when they are not at hand;
// null when the model has no part without parameters or computing them faults.
const Extended* KeptFor(const BatchCode& code, std::uint64_t model,
                        std::span<const Extended> params, const BatchPoints& points, Scratch& s) {
  if (code.KeptSlots.empty()) return nullptr;
  thread_local KeptValues kept;
  if (kept.Model != model || !SamePoints(kept, points, code.Variables)) {
    kept.Model = model;
    ComputeKept(code, params, points, s, kept);
  }
  // Null sends the caller back to running all per-point steps, so that the fault's flag is set
  // again within its own run. The pointer holds until the thread's next call that computes kept
  // values.
  return kept.Faulty ? nullptr : kept.Values.data();
}

// The adjoints of the chunk's points (a chunk of a few points clears no more).
void ClearAdjoints(const std::vector<bool>& slope, Extended* adjoints, std::size_t count) {
  for (std::size_t k = 0; k < slope.size(); ++k)
    if (slope[k]) std::fill_n(adjoints + k * kChunk, count, Extended{0});
}

// The chunk's rows of the jacobian, from its values already computed.
void RunChunkBackward(const BatchCode& code, const Chunk& c, std::span<Extended> jacobian) {
  ClearAdjoints(code.UniformSlope, c.UniformAdjoint, c.Count);
  ClearAdjoints(code.VaryingSlope, c.VaryingAdjoint, c.Count);
  const Operand& r = c.Kept ? code.KeptResult : code.Result;
  const std::vector<Step>& steps = c.Kept ? code.SlopeSteps : code.VaryingSteps;
  const bool slope = r.From == Source::kUniform
                         ? code.UniformSlope[r.Index]
                         : r.From == Source::kVarying && code.VaryingSlope[r.Index];
  if (slope) std::fill_n(AdjointOf(r, c), c.Count, Extended{1});
  // Backward, so that every reader of a slot has added its share before the slot's own step passes
  // the sum on. Per-point steps go first because they feed the scalar slots' adjoints.
  for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
    if (code.VaryingSlope[s->Out])
      WithBatchOp(s->Op, [&](auto k) { RunStepBackward<decltype(k)::value>(*s, c); });
  }
  for (auto s = code.UniformSteps.rbegin(); s != code.UniformSteps.rend(); ++s) {
    if (code.UniformSlope[s->Out])
      WithBatchOp(s->Op, [&](auto k) { RunUniformStepBackward<decltype(k)::value>(*s, c); });
  }
  const std::size_t n = code.Parameters;
  for (std::size_t i = 0; i < c.Count; ++i)
    for (std::size_t k = 0; k < n; ++k)
      jacobian[(c.First + i) * n + k] = c.UniformAdjoint[k * kChunk + i];
}

// Works straight from the node, without folded constants or replaced powers. The operands' values
// must already be in v.
Extended NodeValue(const BatchNode& node, const std::vector<Extended>& v,
                   std::span<const Extended> params, std::span<const Extended> x) {
  auto at = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
  switch (node.Kind) {
    case BatchNodeKind::kNumber:
      return node.Value;
    case BatchNodeKind::kParameter:
      return params[static_cast<std::size_t>(node.Index)];
    case BatchNodeKind::kVariable:
      return x[static_cast<std::size_t>(node.Index)];
    case BatchNodeKind::kPlus:
      return at(node.Left);
    case BatchNodeKind::kNegate:
      return -at(node.Left);
    case BatchNodeKind::kFunction:
      return ValueOf(FunctionOp(node.Function), at(node.Left), 0);
    default:
      return ValueOf(BinaryOp(node.Kind), at(node.Left), at(node.Right));
  }
}

}  // namespace

BatchCode CompileBatchFormula(const BatchFormula& formula) { return Builder(formula).Build(); }

// The atomic counter gives each model built here an id of its own, even from several threads. A
// copied model keeps the id along with the same code, so sharing cached values with its source is
// right.
BatchModel::BatchModel(const BatchFormula& formula)
    : formula_(formula), code_(CompileBatchFormula(formula)), id_(++lastModelId) {}

// Longer value arrays and extra x columns are accepted and left alone; the parameter count must
// match exactly.
void BatchModel::CheckSizes(std::span<const Extended> params, const BatchPoints& points,
                            std::size_t values) const {
  if (params.size() != code_.Parameters)
    throw std::invalid_argument("BatchModel: wrong number of parameters");
  if (points.Columns.size() < static_cast<std::size_t>(code_.Variables))
    throw std::invalid_argument("BatchModel: too few x columns");
  if (values < points.Count) throw std::invalid_argument("BatchModel: too few values");
}

void BatchModel::Values(std::span<const Extended> params, const BatchPoints& points,
                        std::span<Extended> values) const {
  CheckSizes(params, points, values.size());
  if (points.Count == 0) return;
  Scratch& s = ThreadScratch(code_, false);
  // Comes before the flags are cleared and the scalars prepared, because it may use the same
  // scratch and clears flags itself.
  const Extended* kept = KeptFor(code_, id_, params, points, s);
  ClearMathFlags();
  PrepareUniform(code_, params, s.Uniform.data());
  for (std::size_t first = 0; first < points.Count; first += kChunk)
    RunChunk(code_, ChunkAt(s, points, first, kept), values);
  // The flags are tested once for all points, which keeps the loops free of checks but does not
  // tell which point faulted. By then values has already been written, even if an exception
  // follows.
  if (MathFaultPending()) RaiseFirstFault(params, points);
}

void BatchModel::ValuesAndDerivatives(std::span<const Extended> params, const BatchPoints& points,
                                      std::span<Extended> values,
                                      std::span<Extended> jacobian) const {
  CheckSizes(params, points, values.size());
  if (jacobian.size() < points.Count * code_.Parameters)
    throw std::invalid_argument("BatchModel: too small a jacobian");
  if (points.Count == 0) return;
  Scratch& s = ThreadScratch(code_, true);
  const Extended* kept = KeptFor(code_, id_, params, points, s);
  ClearMathFlags();
  PrepareUniform(code_, params, s.Uniform.data());
  for (std::size_t first = 0; first < points.Count; first += kChunk) {
    const Chunk c = ChunkAt(s, points, first, kept);
    RunChunk(code_, c, values);
    RunChunkBackward(code_, c, jacobian);
  }
  if (!MathFaultPending()) return;
  // The values' own fault comes first; without one, the derivatives' flags are raised.
  const int flags = std::fetestexcept(kFaultFlags);
  // Raises the fault if the values have one of their own. If it returns, the fault came from the
  // backward sweep; the flags were saved above because this call clears them.
  Values(params, points, values);
  std::feraiseexcept(flags);
  RaiseEvaluationFaults();
}

Extended BatchModel::Value(std::span<const Extended> params, std::span<const Extended> x) const {
  if (params.size() != code_.Parameters || x.size() < static_cast<std::size_t>(code_.Variables))
    throw std::invalid_argument("BatchModel: wrong number of parameters or x values");
  PointState& state = ThreadPointState();
  if (state.Model != id_) {
    // Copying the start values puts the constants in place for good, since later runs write only
    // parameters, computed scalars, x values and per-point slots. A thread that alternates between
    // two models pays for this at each change.
    state = {id_, false, false, {}, code_.UniformStart};
    state.Slots.resize(code_.UniformStart.size() + code_.Variables + code_.VaryingSlots);
  }
  if (!state.Ready || !SameValues(params, state.Params)) PreparePoint(code_, params, state);
  Extended* slots = state.Slots.data();
  // The x values go right behind the scalar slots, where PointSlot placed the columns.
  std::copy(x.begin(), x.begin() + code_.Variables, slots + code_.UniformStart.size());
  ClearMathFlags();
  RunPointSteps(code_.PointSteps, slots);
  const Extended value = slots[code_.PointResult];
  // Faulty stands in for the flags of the scalar steps, which may have run in an earlier call.
  if (state.Faulty || MathFaultPending()) {
    // Presents the single point as a batch of one, each x value being a column of length 1.
    std::vector<const Extended*> columns;
    for (const Extended& v : x) columns.push_back(&v);
    RaiseFirstFault(params, {1, columns});
  }
  return value;
}

void BatchModel::RaiseFirstFault(std::span<const Extended> params,
                                 const BatchPoints& points) const {
  // Saved first, because evaluating in reading order clears the flags.
  const int flags = std::fetestexcept(kFaultFlags);
  std::vector<Extended> x(static_cast<std::size_t>(code_.Variables));
  for (std::size_t i = 0; i < points.Count; ++i) {
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = points.Columns[j][i];
    // Throws at the first faulting node, which ends the search; the value itself is not needed.
    BatchFormulaValueAsRead(formula_, params, x);
  }
  // Not met in reading order (which computes the same operations): raise the code's own.
  std::feraiseexcept(flags);
  RaiseEvaluationFaults();
  // Reached only if no fault could be raised; throwing here keeps the promise not to return.
  throw std::logic_error("BatchModel: a fault flag without a fault");
}

// Needs at least one node, with operands before their users; the last node is the whole formula.
Extended BatchFormulaValueAsRead(const BatchFormula& formula, std::span<const Extended> params,
                                 std::span<const Extended> x) {
  std::vector<Extended> values;
  values.reserve(formula.Nodes.size());
  ClearMathFlags();
  for (const BatchNode& node : formula.Nodes) {
    values.push_back(NodeValue(node, values, params, x));
    // Testing after each node, and not at the end, is what makes the raised fault the first in
    // reading order.
    if (MathFaultPending()) RaiseEvaluationFaults();
  }
  return values.back();
}
