/* The C writer: a plain C program, dynamically linked with the C library,
 * that writes one of the files. It draws the same matrix and writes the
 * same bytes with the same 128-byte writes and a final short one, in the
 * programs' order of work (the file made, the matrix drawn, the rows
 * written), and nothing else: no checks, no traps, no error report.
 * Built with -DORDER=, -DBOUND= and -DNAME=. */
#include <fcntl.h>
#include <stdint.h>

#include <unistd.h>
#include "fill_matrix.h"

static unsigned char buffer[128];
static unsigned used;
static int fd;

static void put(unsigned char c) {
    buffer[used++] = c;
    if (used == sizeof buffer) {
        write(fd, buffer, sizeof buffer);
        used = 0;
    }
}

static void put_number(uint32_t v) {
    unsigned char digits[10];
    int n = 0;
    do {
        digits[n++] = (unsigned char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) {
        put(digits[--n]);
    }
}

int main(void) {
    /* The file is made before the drawing, where the programs make theirs:
     * a run that truncates a file whose write-back is still under way
     * waits for it, and drawing first would hide that wait. */
    fd = open(NAME, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    fill_matrix();
    put_number(ORDER);
    put('\r');
    put('\n');
    for (int i = 0; i < ORDER; ++i) {
        for (int j = 0; j < ORDER; ++j) {
            put_number((uint32_t)matrix[i][j]);
            put(' ');
        }
        put('\r');
        put('\n');
    }
    write(fd, buffer, used);
    close(fd);
    return 0;
}
