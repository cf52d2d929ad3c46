/*
 * Defines the single seed state that draws through random_source share.
 */
#include "generator/random_source.h"

// Constant-initialized, so the seed is 0 before any constructor runs.
RandomSource random_source;
