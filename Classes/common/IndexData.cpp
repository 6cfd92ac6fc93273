/*
 * Compares face records strictly by weight, so equal weights count as ties.
 */
#include "common/IndexData.h"

bool sortFunc(IndexData* a, IndexData* b) { return a->weight > b->weight; }
