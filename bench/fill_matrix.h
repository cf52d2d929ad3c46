/* The matrix every writer of the benchmark writes: the programs' draws,
 * row by row over the upper triangle, mirrored, the diagonal zero. Built
 * with -DORDER= and -DBOUND=; needs nothing but <stdint.h>. */
#include <stdint.h>

static int16_t matrix[ORDER][ORDER];

static inline void fill_matrix(void) {
    uint32_t seed = 0;
    for (int i = 0; i < ORDER; ++i) {
        for (int j = i; j < ORDER; ++j) {
            seed = seed * 134775813u + 1u;
            const int16_t v = (int16_t)(((uint64_t)seed * BOUND >> 32) + 1);
            matrix[i][j] = v;
            matrix[j][i] = v;
            if (i == j) {
                matrix[i][i] = 0;
            }
        }
    }
}
