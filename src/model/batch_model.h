// A batch formula compiled for fitting: a compact code over 80-bit reals that computes the
// model at many points at once, and with it the derivatives along every parameter taken
// from the formula itself (reverse mode: one backward sweep per point, whatever the number
// of parameters), so least squares needs no extra evaluation per parameter. The parts
// that read no x are computed once per call, not once per point; parts of numbers alone
// are computed when compiling.
// The per-point parts that read no parameter (x**2, ln(x)) are computed once for a set of
// points and kept, per thread, while the next calls come with the same x values.
// Faults: a call that meets a division by zero, an overflow or an invalid operation
// raises it (200, 205, 207): the first one met going through the points in order and, in
// each, through the formula in reading order. A derivative that cannot be computed where
// the values could raises its own fault after them. A model may be used from several
// threads at once: each thread keeps its own working space, and for Value its own copy of
// the parts without x for the parameters it saw last.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/batch_arithmetic.h"
#include "model/batch_formula.h"

// The compiled form: steps over scalar slots, run once per call, then steps over slots
// that hold one value per point. Every step writes a slot of its own.
struct BatchCode {
  // Where an operand comes from: a scalar slot (the parameters first, then constants and
  // what is computed from them alone), a slot with one value per point, an x column, or
  // a kept value per point of a part without parameters.
  enum class Source : Byte { kUniform, kVarying, kColumn, kKept };
  struct Operand {
    Source From = Source::kUniform;
    std::uint32_t Index = 0;
  };
  struct Step {
    BatchOp Op = BatchOp::kAdd;
    Operand Left, Right;  // Right for binary operations only
    std::uint32_t Out = 0;
    bool LeftSlope = false, RightSlope = false;  // the operand depends on a parameter
  };

  std::size_t Parameters = 0;
  int Variables = 0;
  std::vector<Extended> UniformStart;  // the scalar slots before a call; parameters set by it
  std::vector<Step> UniformSteps, VaryingSteps;
  std::uint32_t VaryingSlots = 0;
  std::vector<bool> UniformSlope, VaryingSlope;  // the slot depends on a parameter
  Operand Result;

  // The per-point steps again, split: those without a parameter, whose slots that other
  // steps read (or the result) are kept, KeptSlots[j] kept value j; and those with one,
  // reading the kept values instead of the slots. Empty when every step has a parameter.
  std::vector<Step> KeptSteps, SlopeSteps;
  std::vector<std::uint32_t> KeptSlots;
  Operand KeptResult;

  // The per-point steps again, for one point at a time, over one array: the scalar slots,
  // the x columns, then the per-point slots. A function's Right is its Left. The value of
  // the step before is at hand without reading its slot, which is written only when a
  // later step reads it.
  struct PointStep {
    BatchOp Op = BatchOp::kAdd;
    std::uint32_t Left = 0, Right = 0, Out = 0;
    bool LeftIsLast = false, RightIsLast = false, Keep = true;
  };
  std::vector<PointStep> PointSteps;
  std::uint32_t PointResult = 0;
};

BatchCode CompileBatchFormula(const BatchFormula& formula);

// The x values of Count points: Columns[j][i] is x(j+1) of point i. A model reads its
// first VariableCount() columns.
struct BatchPoints {
  std::size_t Count = 0;
  std::span<const Extended* const> Columns;
};

class BatchModel {
 public:
  explicit BatchModel(const BatchFormula& formula);

  std::size_t ParameterCount() const { return code_.Parameters; }
  int VariableCount() const { return code_.Variables; }
  const BatchCode& Code() const { return code_; }

  // values[i] := the model at point i, for the parameters in the formula's order.
  void Values(std::span<const Extended> params, const BatchPoints& points,
              std::span<Extended> values) const;
  // The values, and jacobian[i * ParameterCount() + k] := d values[i] / d params[k].
  void ValuesAndDerivatives(std::span<const Extended> params, const BatchPoints& points,
                            std::span<Extended> values, std::span<Extended> jacobian) const;
  // The model at one point, x holding x1, x2, ...: for models called point by point.
  Extended Value(std::span<const Extended> params, std::span<const Extended> x) const;

 private:
  void CheckSizes(std::span<const Extended> params, const BatchPoints& points,
                  std::size_t values) const;
  [[noreturn]] void RaiseFirstFault(std::span<const Extended> params,
                                    const BatchPoints& points) const;

  BatchFormula formula_;  // for finding the first fault in reading order
  BatchCode code_;
  std::uint64_t id_;  // tells the threads' copies of the parts without x apart
};

// The formula's value at one point computed node by node in reading order, each node's
// fault raised as soon as it occurs: what BatchModel's values must equal bit for bit.
Extended BatchFormulaValueAsRead(const BatchFormula& formula, std::span<const Extended> params,
                                 std::span<const Extended> x);
