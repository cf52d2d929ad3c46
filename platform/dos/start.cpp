// The program's entry point, at offset 100h of its segment.
//
// DOS starts a .COM with every segment register at the program prefix and
// SP near the top of the block it gave the program, which may be far less
// than the segment. The start-up first compares that block with what the
// program needs; when it is too short, the program ends at once, before it
// writes a byte outside what DOS loaded. Otherwise it moves the stack to
// the 16 KiB the linker script sets aside above the zeroed storage, zeroes
// that storage, records the prefix's segment and calls main. (The link
// names main as undefined, so that link-time optimisation keeps it for
// the call below.)
#include "platform/dos/start.h"

#include "platform/codes.h"

extern "C" {
// Named by the assembly below, which link-time optimisation does not see.
[[gnu::used, gnu::externally_visible]] uint16_t gen4_dos_prefix_segment;
// The exit status of a program that DOS gave too short a block.
[[gnu::used, gnu::externally_visible]] constinit uint8_t gen4_dos_short_block_status =
    runtime::codes::not_enough_memory;
}

asm(R"(
    .section .start, "ax", @progbits
    .code16
    .globl _start
_start:
    # The prefix's word at 0002h is the paragraph just past the block; the
    # program needs __image_paragraphs from the prefix on: its file, the
    # zeroed storage and the stack.
    mov %cs:0x0002, %ax
    mov %cs, %dx
    sub %dx, %ax
    cmp $__image_paragraphs, %ax
    jae 1f
    # The exit's own stack frame goes inside the block too, whatever SP DOS set.
    shl $4, %ax
    mov %ax, %sp
    mov %cs:gen4_dos_short_block_status, %al
    mov $0x4C, %ah
    int $0x21
1:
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
