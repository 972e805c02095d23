/*
 * Frees the full projection and both piece lists; null pointers are harmless.
 */
#include "hostapi/kernel/MbVestiges.h"

MbVestigeCurve::~MbVestigeCurve() {
    delete curve;
    delete first;
    delete second;
}
