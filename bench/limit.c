/* The limit: what a writer of one of the files costs with nothing around
 * it. No C library at all: its own entry point, the system's calls made
 * directly, a formatter that puts a value's digits straight into the buffer
 * two at a time. It draws the same matrix and writes the same bytes with
 * the same 128-byte writes and a final short one, and checks nothing.
 * x86-64 Linux only. Built with -DORDER=, -DBOUND= and -DNAME=, and
 * -nostdlib -static. */
#include <stdint.h>

#include "fill_matrix.h"

enum { sys_write = 1, sys_open = 2, sys_close = 3, sys_exit_group = 231 };
enum { open_write_create_truncate = 01 | 0100 | 01000 };

static long system_call3(long number, long a, long b, long c) {
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

static unsigned char buffer[128];
static long fd;

/* The cursor lives in a register of the caller: nothing else sees it. */
struct cursor {
    unsigned used;
};

static const char digit_pairs[201] =
    "00010203040506070809101112131415161718192021222324"
    "25262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374"
    "75767778798081828384858687888990919293949596979899";

static void write_out(struct cursor* at) {
    system_call3(sys_write, fd, (long)buffer, at->used);
    at->used = 0;
}

/* The byte that fills the buffer writes it out at once, as the programs do. */
static inline void put(struct cursor* at, unsigned char c) {
    buffer[at->used++] = c;
    if (at->used == sizeof buffer) {
        write_out(at);
    }
}

static inline unsigned digit_count(uint32_t v) {
    if (v < 100) {
        return v < 10 ? 1 : 2;
    }
    unsigned n = 3;
    for (uint32_t bound = 1000; n < 10 && v >= bound; bound *= 10) {
        ++n;
    }
    return n;
}

static inline void put_number(struct cursor* at, uint32_t v) {
    const unsigned n = digit_count(v);
    if (n <= sizeof buffer - at->used) {
        /* Fits what is left: the digits go straight in, from the last. */
        unsigned char* to = buffer + at->used + n;
        at->used += n;
        while (v >= 100) {
            to -= 2;
            __builtin_memcpy(to, &digit_pairs[(v % 100) * 2], 2);
            v /= 100;
        }
        if (v >= 10) {
            to -= 2;
            __builtin_memcpy(to, &digit_pairs[v * 2], 2);
        } else {
            *--to = (unsigned char)('0' + v);
        }
        if (at->used == sizeof buffer) {
            write_out(at);
        }
        return;
    }
    unsigned char digits[10];
    unsigned k = 0;
    do {
        digits[k++] = (unsigned char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (k > 0) {
        put(at, digits[--k]);
    }
}

/* Called from the entry below with the stack aligned as for any call. */
__attribute__((noreturn, used)) void limit_main(void) {
    /* Made before the drawing, as the programs and the C writer do. */
    fd = system_call3(sys_open, (long)NAME, open_write_create_truncate, 0666);
    fill_matrix();
    struct cursor at = {0};
    put_number(&at, ORDER);
    put(&at, '\r');
    put(&at, '\n');
    for (int i = 0; i < ORDER; ++i) {
        for (int j = 0; j < ORDER; ++j) {
            put_number(&at, (uint32_t)matrix[i][j]);
            put(&at, ' ');
        }
        put(&at, '\r');
        put(&at, '\n');
    }
    write_out(&at);
    system_call3(sys_close, fd, 0, 0);
    system_call3(sys_exit_group, 0, 0, 0);
    __builtin_unreachable();
}

__asm__(
    ".globl _start\n"
    "_start:\n"
    "    xor %ebp, %ebp\n"
    "    and $-16, %rsp\n"
    "    call limit_main\n");
