/*
 * Gives the link a second copy of fill, beside main.cpp's.
 */
#include "inline.h"

int one(int n) {
    return fill(n);
}
