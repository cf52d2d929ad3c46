# HANG.COM: a guest that never ends, with interrupts off: what the runner's
# time limit must end.
    .code16
    .intel_syntax noprefix
    .text
    .globl _start
_start:
    cli
1:
    jmp 1b
