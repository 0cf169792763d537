// Chi-square and residuals of a compiled batch formula (model/batch_model.h) over a data
// table: the terms of TableChiSquare and TableResiduals (with x errors: the mean of the
// model at the ends of the first x column's error interval, their spread added to the
// variance), the model computed over all the points at once. params are the formula's
// parameters in its order. The model's arithmetic faults (200, 205, 207) propagate, the
// first one in the order of the points (with x errors, each interval's left end first);
// a non-finite chi-square or residual is a fault, as there.
// With threads above 1 a pass of the model over many points is shared out among up to
// that many threads, each taking a range of the points (never from a thread that
// RunTasks started: there the pass runs on that thread alone); the values are the same
// bit for bit, the sums are taken in the order of the points, and a pass in which a
// range faults is run again on the calling thread, which raises the fault the points in
// order meet first.
#pragma once

#include <span>

#include "data/data_table.h"
#include "fit/jacobian.h"
#include "fit/residuals.h"
#include "model/batch_model.h"

Extended FormulaChiSquare(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                          std::span<const Extended> params, int threads = 1);

// Fills residuals (resized to the number of points); their squares sum to FormulaChiSquare.
void FormulaResiduals(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                      std::span<const Extended> params, ResidualVector& residuals, int threads = 1);

// The derivatives of the residuals without x errors, from the formula's own (the model's
// reverse mode): column k along parameter k, one row per point. Faults as the values'.
void FormulaJacobian(const DataTable& table, const BatchModel& model,
                     std::span<const Extended> params, ResidualJacobian& jacobian, int threads = 1);

// About what a step of a compiled model takes at one point here.
constexpr double kFormulaStepSeconds = 4.5e-9;

// About what one pass of the model over the table's points takes (its steps and the term
// of each point), on one thread.
double FormulaPassSeconds(const DataTable& table, const BatchModel& model, bool xErrorsUsing);

// The threads such a pass would use, at most available: 1 unless the points are many
// enough to pay for starting threads (ThreadsWorthStarting).
int FormulaPassThreads(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                       int available);
