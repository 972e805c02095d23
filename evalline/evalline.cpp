/*
 * Refuses null pointers, then runs a one-use evaluator directly on the caller's buffer.
 */
#include "evalline/evalline.h"

#include "evalline/ExpressionEvaluator.h"

extern "C" VELMAR_EXPORT int CPP_evalline(char* text, double* result, double x) {
    if (!text || !result) return EVALLINE_NO_OPERAND;
    return evalline::ExpressionEvaluator(text, result, x).Evaluate();
}
