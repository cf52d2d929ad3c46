// The program's entry, at offset 100h of its segment.
//
// DOS starts a .COM with every segment register at the program prefix and
// SP near the top of the segment. The start-up moves the stack to the
// 16 KiB the linker script sets aside above the zeroed storage, zeroes
// that storage, records the prefix's segment and calls main. (The link
// names main as undefined, so that link-time optimisation keeps it for
// the call below.)
#include "runtime/platform/dos/start.h"

extern "C" {
// Named by the assembly below, which link-time optimisation does not see.
[[gnu::used, gnu::externally_visible]] std::uint16_t gen4_dos_prefix_segment;
}

asm(R"(
    .section .start, "ax", @progbits
    .code16
    .globl _start
_start:
    cli
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    mov %ax, %ss
    movl $__stack_top, %esp
    sti
    cld
    mov $__bss_start, %di
    mov $__bss_end, %cx
    sub %di, %cx
    xor %al, %al
    rep stosb
    mov %cs, %ax
    mov %ax, gen4_dos_prefix_segment
    calll main
    # A main that returns ends the program with its value as the status.
    mov $0x4C, %ah
    int $0x21
    .code16gcc
    .text
)");
