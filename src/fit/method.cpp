/*
 * Calls the context's optional services on behalf of the methods, testing each std::function first
 * because calling an empty one throws std::bad_function_call.
 */
#include "fit/method.h"

#include "platform/random.h"

void ReportProgress(const MethodContext& context, int iteration, const PackedVector& actual,
                    const PackedVector& best, bool& stopRequested) {
  if (context.Progress) context.Progress(IterationNumber(iteration), actual, best, stopRequested);
}

bool KeyWaiting(const MethodContext& context) { return context.KeyPressed && context.KeyPressed(); }

Extended DrawUniform(const MethodContext& context) {
  return context.Random ? context.Random() : RandomUniform();
}
