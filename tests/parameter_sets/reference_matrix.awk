# The file a program with order `size` and bound `bound` writes, computed
# here apart from the program's code, to make and check sample files:
#   awk -v size=20 -v bound=50 -f reference_matrix.awk > tests/samples/4_8.tst
# The source steps seed = seed * 134775813 + 1 (mod 2^32) from 0; each draw
# is floor(seed * bound / 2^32) + 1; the upper triangle with its diagonal is
# drawn row by row, mirrored, and the diagonal set to 0. Every product is
# kept below 2^53, so the arithmetic is exact in any awk.
function step(s,    lo, hi) {
    lo = s % 65536
    hi = (s - lo) / 65536
    return (lo * multiplier_lo + ((hi * multiplier_lo + lo * multiplier_hi) % 65536) * 65536 + 1) % 4294967296
}

BEGIN {
    if (size !~ /^[0-9]+$/ || bound !~ /^[0-9]+$/ || size < 1 || bound < 1) {
        print "usage: awk -v size=N -v bound=K -f reference_matrix.awk" > "/dev/stderr"
        exit 2
    }
    multiplier_lo = 134775813 % 65536
    multiplier_hi = (134775813 - multiplier_lo) / 65536
    seed = 0
    for (i = 1; i <= size; ++i) {
        for (j = i; j <= size; ++j) {
            seed = step(seed)
            value = int(seed * bound / 4294967296) + 1
            m[i, j] = value
            m[j, i] = value
        }
        m[i, i] = 0
    }
    printf "%d\r\n", size
    for (i = 1; i <= size; ++i) {
        for (j = 1; j <= size; ++j) {
            printf "%d ", m[i, j]
        }
        printf "\r\n"
    }
}
