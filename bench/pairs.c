/* pairs COUNT SETTLE A B: runs A and B one after the other COUNT times, in
 * turns of who goes first, in the current folder, and prints the median
 * and quartiles of the pairs' ratios A / B, of wall time and of CPU time
 * (user and system, as the system accounts it to the finished child),
 * and the median wall times of A and of B.
 * With SETTLE 1, a sync(2) comes before each run, outside its time, so
 * that no run finds an earlier run's write-back in flight. What the
 * machine's load does to one run of a pair it mostly does to the other,
 * so these figures move least with it. Needs nothing but the C library. */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct times {
    double wall, cpu;
};

static double seconds(struct timeval t) {
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

static struct times run(const char* program, int settle) {
    if (settle) {
        sync();
    }
    char* argv[] = {(char*)program, NULL};
    struct timespec t0, t1;
    pid_t pid;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    if (posix_spawn(&pid, program, NULL, NULL, argv, environ) != 0) {
        perror(program);
        exit(2);
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("wait4");
        exit(2);
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s did not exit with 0\n", program);
        exit(1);
    }
    struct times t;
    t.wall = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return t;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static void summary(const char* what, double* ratios, int n) {
    qsort(ratios, (size_t)n, sizeof *ratios, by_value);
    printf(" %s %.3f (quartiles %.3f, %.3f)", what, ratios[n / 2], ratios[n / 4], ratios[(3 * n) / 4]);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: pairs COUNT SETTLE A B\n");
        return 2;
    }
    const int n = atoi(argv[1]), settle = atoi(argv[2]);
    if (n < 4) {
        fprintf(stderr, "pairs: COUNT below 4\n");
        return 2;
    }
    double* wall = malloc(sizeof(double) * (size_t)n);
    double* cpu = malloc(sizeof(double) * (size_t)n);
    double* wall_a = malloc(sizeof(double) * (size_t)n);
    double* wall_b = malloc(sizeof(double) * (size_t)n);
    if (wall == NULL || cpu == NULL || wall_a == NULL || wall_b == NULL) {
        return 2;
    }
    for (int k = 0; k < n; ++k) {
        struct times a, b;
        if (k % 2 == 0) {
            a = run(argv[3], settle);
            b = run(argv[4], settle);
        } else {
            b = run(argv[4], settle);
            a = run(argv[3], settle);
        }
        wall_a[k] = a.wall;
        wall_b[k] = b.wall;
        wall[k] = a.wall / b.wall;
        cpu[k] = b.cpu > 0 ? a.cpu / b.cpu : 1.0;
    }
    printf("%d pairs:", n);
    summary("wall", wall, n);
    summary("CPU", cpu, n);
    qsort(wall_a, (size_t)n, sizeof *wall_a, by_value);
    qsort(wall_b, (size_t)n, sizeof *wall_b, by_value);
    printf(" ms %.3f, %.3f\n", wall_a[n / 2] * 1e3, wall_b[n / 2] * 1e3);
    return 0;
}
