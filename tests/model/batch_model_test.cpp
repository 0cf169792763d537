/*
 * Checks BatchModel, which evaluates a formula and its derivatives by the parameters at many
 * points, against slower or independent references. Values are compared bit for bit with
 * BatchFormulaValueAsRead, and slopes with central differences or hand-worked numbers. Other tests
 * cover which fault is raised first, which steps run per point or per call, and what is kept
 * between calls. Points are handed over as one pointer per x column, while the slopes come back
 * with all parameters of a point side by side. One model is also shared by several threads.
 */
#include "model/batch_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "model/batch_formula_support.h"
#include "platform/fault.h"

namespace {

using Values = std::vector<Extended>;

// Compares the ten bytes of an 80-bit real and leaves out the padding of its storage. A plain ==
// would let -0 pass for 0, and the tests of kept parts need that difference.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Points in x columns (none for a model without x), held for BatchPoints.
class Columns {
 public:
  // The count is passed separately because a model without x has no column to take it from.
  Columns(std::vector<Values> columns, std::size_t count)
      : columns_(std::move(columns)), count_(count) {
    // The pointers go into the member columns_, not into the parameter, which has been moved from
    // by now. They hold as long as columns_ is neither resized nor replaced.
    for (const Values& c : columns_) pointers_.push_back(c.data());
  }
  // The result refers to the data of this object, so the object must outlive its use.
  BatchPoints Points() const { return {count_, pointers_}; }
  // Gathers one value from each column for point i, the form in which Value and
  // BatchFormulaValueAsRead take a single point.
  Values Point(std::size_t i) const {
    Values x;
    for (const Values& c : columns_) x.push_back(c[i]);
    return x;
  }

 private:
  std::vector<Values> columns_;
  std::size_t count_;
  std::vector<const Extended*> pointers_;
};

// n points spread over [from, to], in each of the columns.
Columns Spread(std::size_t n, int columns, Extended from, Extended to) {
  std::vector<Values> c(static_cast<std::size_t>(columns));
  // The ends are included, so n must be at least 2: nine points from 1 to 250 lie 31.125 apart.
  // Adding j shifts each further column by 1, so x1 and x2 never hold the same value at a point
  // and a mix-up of columns shows.
  for (int j = 0; j < columns; ++j)
    for (std::size_t i = 0; i < n; ++i)
      c[static_cast<std::size_t>(j)].push_back(from + (to - from) * i / (n - 1) + j);
  return Columns(c, n);
}

// Returns the code of the fault that run raises, or 0 if it raises none; the tables below use 0 in
// the same sense. An exception of another type passes through.
Word FaultOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

struct ModelCase {
  const char* text;
  Values params;
  Extended from, to;  // the points' x range
};

// Models of NIST's problems and formulas with every operation, each parameter appearing
// in parts with x and without.
const ModelCase kModels[] = {
    {"b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + b6*exp( -(x-b7)**2 / b8**2 )",
     {98.8, 0.0105, 100.5, 67.5, 23.1, 72, 179, 18.4},
     1,
     250},
    {"b1*(x**2+x*b2) / (x**2+x*b3+b4)", {0.19, 0.19, 0.12, 0.14}, 0.06, 4},
    {"b1 * (b2+x)**(-1/b3)", {-2523, 46.7, 0.932}, 7.4, 11.8},
    {"b1 - b2*x1 * exp(-b3*x2)", {2.59, 5.6e-9, -0.0577}, 1, 64},
    {"b1 + b2*cos( 2*pi*x/12 ) + b3*sin( 2*pi*x/12 ) + b5*cos( 2*pi*x/b4 ) + "
     "b6*sin( 2*pi*x/b4 ) + b8*cos( 2*pi*x/b7 ) + b9*sin( 2*pi*x/b7 )",
     {10.5, 3.07, 0.533, 44.3, -1.62, 0.526, 26.9, 0.213, 1.50},
     1,
     168},
    {"b1 - b2*x - arctan[b3/(x-b4)]/pi", {0.202, -6.2e-6, 1204, -181}, -4868, -3375},
    {"b1 / ((1+exp[b2-b3*x])**(1/b4))", {700, 5.28, 0.76, 1.28}, 1, 15},
    {"a*sin(b*x)+c*cos(d*x)-sqr(a-x)", {1.5, 0.3, -2, 0.7}, -3, 3},
    {"sqrt(a*x)+ln(b*x)+log(c*x)+abs(d-x)+fact(x)*a", {2, 3, 0.5, 1.75}, 0.5, 6.5},
    {"a^x*b + x^c + (d*x)^3 + (a*x)^4 + 1/(b+x) + (c+x)^-1", {1.5, 2, 0.7, -0.3}, 0.25, 3},
    {"exp(a)/b*x + -a^2*x + +c", {0.5, 3, 1}, -1, 1},
    {"a*x^7 + b*(x-c)^5 + (d*x)^-6 + x**12/a", {0.5, -2, 1.5, 0.8}, 0.25, 3},
    {"a*b-a/b", {2, 5}, 0, 1},
    {"x*2+1", {}, 0, 1},
};

// The compiled code, chunks of points and parts without x computed once, gives what the
// formula read node by node gives, bit for bit, at every point (70 points: three chunks).
TEST(BatchModel, ValuesEqualTheFormulaReadNodeByNode) {
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(c.text);
    const BatchFormula f = MustRead(c.text);
    const BatchModel model(f);
    const Columns x = Spread(70, f.Variables, c.from, c.to);
    // The derivatives need one element for each pair of point and parameter, so for the eight
    // parameters of the first model 560 elements.
    Values values(70), jacobian(70 * c.params.size());
    model.Values(c.params, x.Points(), values);
    // A second buffer, so that the values computed along with the derivatives are checked on their
    // own and not against leftovers of the first call.
    Values again(70);
    model.ValuesAndDerivatives(c.params, x.Points(), again, jacobian);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const Extended read = BatchFormulaValueAsRead(f, c.params, x.Point(i));
      EXPECT_TRUE(SameBits(values[i], read)) << i << ": " << static_cast<double>(values[i]);
      EXPECT_TRUE(SameBits(again[i], read)) << i;
      // The single-point call takes a path of its own and must give the same bits as the calls for
      // many points.
      EXPECT_TRUE(SameBits(model.Value(c.params, x.Point(i)), read)) << i;
    }
  }
}

// The step of a central difference for a parameter's value, about cbrt(eps) * |p|: its
// truncation error is near 1e-12 of the slope, its rounding error eps * |value| / h.
Extended DifferenceStep(Extended p) { return 1e-6L * (p != 0 ? std::fabs(p) : 1); }

// Takes p by value, since it shifts p[k] both ways and the caller's parameters must stay as they
// are. For a parameter of 2 the step is 2e-6, and the difference of the two values is divided by
// 4e-6.
Extended CentralDifference(const BatchModel& model, Values p, std::size_t k, const Values& x) {
  const Extended h = DifferenceStep(p[k]);
  const Extended at = p[k];
  p[k] = at + h;
  const Extended up = model.Value(p, x);
  p[k] = at - h;
  const Extended down = model.Value(p, x);
  return (up - down) / (2 * h);
}

TEST(BatchModel, DerivativesAgreeWithFiniteDifferences) {
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(c.text);
    const BatchModel model(MustRead(c.text));
    const Columns x = Spread(9, model.VariableCount(), c.from, c.to);
    const std::size_t n = c.params.size();
    Values values(9), jacobian(9 * n);
    model.ValuesAndDerivatives(c.params, x.Points(), values, jacobian);
    for (std::size_t i = 0; i < 9; ++i) {
      for (std::size_t k = 0; k < n; ++k) {
        // The slopes of one point lie together, so point i starts at i * n.
        const Extended slope = jacobian[i * n + k];
        const Extended difference = CentralDifference(model, c.params, k, x.Point(i));
        // Estimates how far rounding in the two values is magnified by dividing by the step. The
        // added 1 keeps the estimate from vanishing where the value is near zero.
        const Extended rounding = (std::fabs(values[i]) + 1) / DifferenceStep(c.params[k]);
        // The allowance has a part relative to the slope and a part for rounding. With a value of
        // 99 and a parameter of 2, rounding is 100 / 2e-6 = 5e7, which adds 5e-8.
        EXPECT_NEAR(static_cast<double>(slope), static_cast<double>(difference),
                    static_cast<double>(1e-9L * std::fabs(slope) + 1e-15L * rounding))
            << "point " << i << ", parameter " << k;
      }
    }
  }
}

TEST(BatchModel, DerivativesOfEachOperationAreExact) {
  struct SlopeCase {
    const char* text;
    Values params;
    Extended x;
    Values slopes;
  };
  // Slopes stand in the order of the parameters: a/b at 1 and 2 gives 1/b = 0.5 and -a/b^2 =
  // -0.25. Where a function has a corner or a substitute value, the row fixes the choice: abs has
  // slope 0 at 0, ln has slope 0 at -1, and sqrt(-4), the root of the absolute value, has -1/(2*2)
  // = -0.25. For arctan at 1e2000 the slope 1e-4000 fits an 80-bit real but not a double.
  const SlopeCase cases[] = {
      {"a*x+b", {2, 1}, 3, {3, 1}},
      {"a^2*x", {3}, 2, {12}},
      {"x^a", {2}, 3, {9 * std::log(3.0L)}},
      {"a/b", {1, 2}, 0, {0.5L, -0.25L}},
      {"abs(a)+abs(b)+abs(c)", {-2, 3, 0}, 0, {-1, 1, 0}},
      {"sqrt(a)", {-4}, 0, {-0.25L}},
      {"ln(a)+ln(b)", {4, -1}, 0, {0.25L, 0}},
      {"exp(a*x)", {0}, 2, {2}},
      {"fact(a)", {4.5L}, 0, {0}},
      {"arctan(a)+arctan(b)", {1, 1e2000L}, 0, {0.5L, 1e-4000L}},
      {"a", {7}, 0, {1}},
  };
  for (const SlopeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchModel model(MustRead(c.text));
    const Values x = {c.x};
    const Extended* column = x.data();
    Values value(1), jacobian(c.params.size());
    // One point, with its single column given as a span over one pointer. The column is also
    // passed for formulas without x, which must accept it.
    model.ValuesAndDerivatives(c.params, {1, std::span(&column, 1)}, value, jacobian);
    for (std::size_t k = 0; k < c.slopes.size(); ++k)
      EXPECT_TRUE(CloseTo(jacobian[k], c.slopes[k]))
          << k << ": " << static_cast<double>(jacobian[k]);
  }
}

struct FaultCase {
  const char* text;
  Values params;
  Values x;  // one point per value
  Word code;
};

// The faults of the interactive program's arithmetic, the first one in the order of the
// points and, within a point, of reading.
TEST(BatchModel, RaisesTheFirstFaultInReadingOrder) {
  // The pairs with log(x) and 1/a matter most: 1/a does not depend on x and could be computed
  // ahead of all points, yet at x = -1 the fault of log(x) must win when it is written first. In
  // the last pairs the order of the points decides: log(0) is 0.01 and no fault, so for {1, 0, -1}
  // the division at the second point comes first.
  const FaultCase cases[] = {
      {"1/(x-a)", {1}, {1}, fault::kDivisionByZero},
      {"exp(a*x)", {1e5}, {1}, fault::kOverflow},
      {"x*1e4000*1e4000", {}, {1}, fault::kOverflow},
      {"log(x)", {}, {-1}, fault::kInvalidOperation},
      {"(-8)^(1/3)", {}, {0}, fault::kInvalidOperation},
      {"x^a", {0.5L}, {-2}, fault::kInvalidOperation},
      {"0^(-1)+x", {}, {0}, fault::kDivisionByZero},
      {"a^(-2)", {0}, {0}, fault::kDivisionByZero},
      {"0^0+x^0", {}, {0}, 0},
      {"fact(x)", {}, {2000}, fault::kOverflow},
      {"ln(x)+sqrt(x)+log(0)", {}, {-1}, 0},
      {"log(x)+1/a", {0}, {-1}, fault::kInvalidOperation},
      {"1/a+log(x)", {0}, {-1}, fault::kDivisionByZero},
      {"log(x)+1/x", {}, {1, -1, 0}, fault::kInvalidOperation},
      {"log(x)+1/x", {}, {1, 0, -1}, fault::kDivisionByZero},
      {"sin(x)", {}, {INFINITY}, fault::kInvalidOperation},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchModel model(MustRead(c.text));
    Values values(c.x.size()), jacobian(c.x.size() * c.params.size());
    const Extended* column = c.x.data();
    const BatchPoints points{c.x.size(), std::span(&column, 1)};
    EXPECT_EQ(FaultOf([&] { model.Values(c.params, points, values); }), c.code);
    // The call with derivatives must report the same code as the call for values alone, even
    // though it has more to compute.
    EXPECT_EQ(FaultOf([&] { model.ValuesAndDerivatives(c.params, points, values, jacobian); }),
              c.code);
  }
}

// Where the values are fine but a slope does not exist, the derivatives fault.
TEST(BatchModel, RaisesTheFaultOfADerivativeThatDoesNotExist) {
  // The root has the slope 1/(2*0) at x = a, reached at the second point here. For x^a the slope
  // by a needs ln(x), which does not exist at -3 although the value is 9; at x = 0 the slope is
  // taken as 0 and no fault is raised.
  const FaultCase cases[] = {
      {"sqrt(x-a)", {1}, {2, 1}, fault::kDivisionByZero},
      {"a^0.5", {0}, {0}, fault::kDivisionByZero},
      {"x^a", {2}, {-3}, fault::kInvalidOperation},
      {"x^a", {2}, {0}, 0},
      {"(x-a)^2", {1}, {1}, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchModel model(MustRead(c.text));
    Values values(c.x.size()), jacobian(c.x.size() * c.params.size());
    const Extended* column = c.x.data();
    const BatchPoints points{c.x.size(), std::span(&column, 1)};
    // The values alone must pass, which shows that the fault below comes from the slopes.
    EXPECT_EQ(FaultOf([&] { model.Values(c.params, points, values); }), 0);
    EXPECT_EQ(FaultOf([&] { model.ValuesAndDerivatives(c.params, points, values, jacobian); }),
              c.code);
  }
}

// Only the operations that read x run at every point; numbers alone are computed once;
// the per-point parts without parameters are kept between calls.
TEST(BatchModel, RunsPerPointOnlyWhatReadsX) {
  struct StepsCase {
    const char* text;
    std::size_t perPoint, perCall, kept;
  };
  // In 2*pi*x/12 the product 2*pi is a number worked out beforehand, which leaves two steps per
  // point; neither uses a parameter, so both are kept. In exp(a)*b-(1+2)^3 the power becomes the
  // number 27, and exp, the product and the subtraction remain as three steps per call.
  const StepsCase cases[] = {
      {"a*exp(-(x-b)**2/(2*c**2))+d", 7, 2, 0},  // x-b, ^2, -, /, exp, a*, +d; c^2, 2*
      {"b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + b6*exp( -(x-b7)**2 / b8**2 )", 17, 3, 0},
      {"2*pi*x/12", 2, 0, 2},
      {"exp(a)*b-(1+2)^3", 0, 3, 0},
      {"0^(-1)+x", 1, 1, 1},                       // 0^-1 faults: it stays a step
      {"b1 + b2*x + b3*x**2 + b4*x**3", 8, 0, 2},  // x^2 and x^3 kept
  };
  for (const StepsCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchCode code = CompileBatchFormula(MustRead(c.text));
    EXPECT_EQ(code.VaryingSteps.size(), c.perPoint);
    EXPECT_EQ(code.UniformSteps.size(), c.perCall);
    EXPECT_EQ(code.KeptSteps.size(), c.kept);
    // When steps are kept, the kept ones and the slope steps together make up the steps per point:
    // 2 + 6 = 8 in the last row. When none is kept, both lists are empty.
    EXPECT_EQ(code.KeptSteps.size() + code.SlopeSteps.size(), c.kept ? c.perPoint : 0);
  }
}

// The kept parts follow x values changed in place between calls, -0 for 0 included.
TEST(BatchModel, KeptPartsFollowTheXValues) {
  const BatchFormula f = MustRead("a*x**3 + arctan(x) + a");
  const BatchModel model(f);
  Values column = {0.0L, 1.5L, -2};
  const Extended* pointer = column.data();
  const BatchPoints points{column.size(), std::span(&pointer, 1)};
  const Values a = {0.25L};
  for (const Values& x : {Values{0.0L, 1.5L, -2}, Values{-0.0L, 1.5L, -2}, Values{3, 1.5L, 0.5L}}) {
    // Each set has three values like column itself, so the assignment reuses the buffer and
    // pointer stays valid. The model thus sees new values at an unchanged address and cannot go by
    // the address alone.
    column = x;
    Values values(3), jacobian(3);
    model.Values(a, points, values);
    Values again(3);
    model.ValuesAndDerivatives(a, points, again, jacobian);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const Extended read = BatchFormulaValueAsRead(f, a, Values{x[i]});
      EXPECT_TRUE(SameBits(values[i], read)) << x[i];
      EXPECT_TRUE(SameBits(again[i], read)) << x[i];
      // The slope by a is x^3 + 1, for instance -8 + 1 = -7 at x = -2. It uses the kept cube, so a
      // stale one would show here too.
      EXPECT_TRUE(SameBits(jacobian[i], x[i] * x[i] * x[i] + 1)) << x[i];
    }
  }
}

// Value keeps the parts without x for the parameters it saw last: it follows a change of
// them, -0 for 0 included, a change of model, and raises their fault at every call.
TEST(BatchModel, ValueFollowsChangesOfParametersAndModel) {
  const BatchModel first(MustRead("x*exp(a)+1/b")), second(MustRead("x*exp(a)-1/b"));
  const Values x = {2};
  // With x = 2 and a = 0 the first model gives 2 + 1/b: 3 for b = 1 and 4 for b = 0.5. The second
  // gives 2 - 2 = 0 for the same parameters, so parts kept for one model must not serve the other.
  EXPECT_EQ(first.Value(Values{0, 1}, x), 3);
  EXPECT_EQ(first.Value(Values{0, 0.5L}, x), 4);
  EXPECT_EQ(second.Value(Values{0, 0.5L}, x), 0);
  EXPECT_EQ(first.Value(Values{0, 0.5L}, x), 4);
  // arctan(-0) is -0, and so is its product with 2. The two parameter values compare equal with
  // ==, so the sign of the result is what shows whether the kept part was renewed.
  const BatchModel sign(MustRead("x*arctan(b)"));
  EXPECT_FALSE(std::signbit(sign.Value(Values{0.0L}, x)));
  EXPECT_TRUE(std::signbit(sign.Value(Values{-0.0L}, x))) << "not the value for +0";
  // The second round repeats the same parameters: a call that faulted must not leave behind parts
  // that the next one takes for finished. The line after the loop checks that good parameters work
  // again.
  for (int repeat = 0; repeat < 2; ++repeat)
    EXPECT_EQ(FaultOf([&] { first.Value(Values{0, 0}, x); }), fault::kDivisionByZero);
  EXPECT_EQ(first.Value(Values{0, 1}, x), 3);
}

TEST(BatchModel, ServesSeveralThreadsAtOnce) {
  const ModelCase& c = kModels[0];
  const BatchModel model(MustRead(c.text));
  const Columns x = Spread(500, 1, c.from, c.to);
  // Each call has parameters and result buffers of its own; the model and the points are shared by
  // the threads, which is what this test is about.
  auto run = [&](Extended scale) {
    Values p = c.params, values(500), jacobian(500 * p.size());
    for (Extended& v : p) v *= scale;
    model.ValuesAndDerivatives(p, x.Points(), values, jacobian);
    // Appends the slopes to the values, so that one comparison covers both.
    values.insert(values.end(), jacobian.begin(), jacobian.end());
    return values;
  };
  // together gets its four elements before the threads start, so each thread writes to its own
  // element and the vector is never resized meanwhile.
  std::vector<Values> alone, together(4);
  // The expected results come from one thread, with the parameters scaled by 1, 1.125, 1.25 and
  // 1.375, so that results mixed up between threads would differ.
  for (int t = 0; t < 4; ++t) alone.push_back(run(1 + t / 8.0L));
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 20; ++repeat) together[t] = run(1 + t / 8.0L);
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(together[t], alone[t]) << t;
}

TEST(BatchModel, RefusesCallsOfTheWrongShape) {
  const BatchModel model(MustRead("a*x1+b*x2"));
  // The model needs two parameters, two columns and, for one point, two slopes. Each refused call
  // below is short in just one of these.
  const Values x = {1, 2}, p = {1, 2}, short_p = {1};
  Values value(1), jacobian(1);
  const Extended* one[] = {x.data()};
  EXPECT_THROW(model.Values(short_p, {1, one}, value), std::invalid_argument);
  EXPECT_THROW(model.Values(p, {1, one}, value), std::invalid_argument);
  const Extended* two[] = {x.data(), x.data() + 1};
  EXPECT_THROW(model.ValuesAndDerivatives(p, {1, two}, value, jacobian), std::invalid_argument);
  // After the refused calls the model still works: 1*1 + 2*2 = 5.
  EXPECT_EQ(model.Value(p, x), 5);
}

}  // namespace

// Whole exponents are multiplied out: exact where the power is a representable number, a
// negative base included, and within a few roundings of the true power elsewhere.
TEST(BatchModel, WholePowersAreMultipliedOut) {
  // Each expected value fits an 80-bit real without rounding, 1/64 as a power of two and 1e13 as a
  // whole number under 2^64, so the comparison can be made without a tolerance.
  const struct {
    const char* text;
    Extended x, value;
  } exact[] = {{"x^7", 3, 2187}, {"x**5", -2, -32}, {"x^-6", 2, 1.0L / 64},
               {"x^64", -1, 1},  {"x^0", -5, 1},    {"x^13", 10, 1e13L}};
  for (const auto& c : exact) {
    const BatchModel model(MustRead(c.text));
    const Values at = {c.x};
    EXPECT_EQ(model.Value({}, at), c.value) << c.text;
  }
  const BatchModel seventh(MustRead("x^7"));
  const Values at = {1.1L};
  const Extended x = at[0], power = seventh.Value({}, at);
  const Extended product = x * x * x * x * x * x * x;
  // 1.1 has no exact binary form, so the two ways of multiplying may round differently; the limit
  // is about seven units of 2^-63. The quotient is formed and 1 subtracted before the conversion
  // to double, which could not hold so small a difference from 1.
  EXPECT_NEAR(static_cast<double>(power / product - 1), 0, 8e-19);
}
