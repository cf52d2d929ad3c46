// The four interrupt stubs. Each makes the machine what compiled code
// expects (DS and ES at the program's segment, the direction flag clear,
// the upper half of ESP zero) and calls the run-time's handler with a
// 32-bit call and 32-bit arguments. The trap stubs never come back; the
// critical-error stub comes back to the program, never to DOS; the break
// stub comes back to DOS when the run-time defers the break.
#include "platform/dos/stubs.h"

#include "platform/dos/start.h"

// Named by the assembly below, which link-time optimisation does not see.
#define GEN4_DOS_NAMED_BY_ASSEMBLY [[gnu::used, gnu::externally_visible]]
extern "C" {
GEN4_DOS_NAMED_BY_ASSEMBLY platform::TrapHandler gen4_dos_division_handler;
GEN4_DOS_NAMED_BY_ASSEMBLY platform::BreakHandler gen4_dos_break_handler;
GEN4_DOS_NAMED_BY_ASSEMBLY platform::CriticalErrorHandler gen4_dos_critical_error_handler;
GEN4_DOS_NAMED_BY_ASSEMBLY platform::TrapHandler gen4_dos_overlay_handler;
}

asm(R"(
    .section .text.gen4_dos_stubs, "ax", @progbits
    .code16

# DS and ES at the program's segment: CS, since the vector points here.
.macro program_segments
    push %cs
    pop %ds
    push %cs
    pop %es
    cld
.endm

# A trap handler, which never returns, runs on the program's stack: where
# the trap came with another one, the top of the program's own is taken.
.macro program_stack
    mov %ss, %bx
    mov %cs, %cx
    cmp %bx, %cx
    je 1f
    mov %cx, %ss
    mov $__stack_top, %sp
1:
    movzwl %sp, %esp
.endm

# EAX = linear address of the far pointer at SS:BP+\at, minus the linear
# address of the image's start (the prefix's segment:0100h).
.macro image_offset at
    movzwl \at(%bp), %eax
    movzwl \at+2(%bp), %edx
    shll $4, %edx
    addl %edx, %eax
    program_segments
    movzwl gen4_dos_prefix_segment, %edx
    shll $4, %edx
    addl $0x100, %edx
    subl %edx, %eax
.endm

# INT 00h. From the 80286 on, the interrupt frame's return address is the
# dividing instruction itself.
    .globl gen4_dos_division_stub
gen4_dos_division_stub:
    sti
    mov %sp, %bp
    image_offset 0
    program_stack
    pushl %eax
    calll *gen4_dos_division_handler

# INT 23h, raised by DOS from inside a service, with the program's own
# registers and stack. The handler either ends the program or returns, when
# the break is deferred: then every register is as DOS left it, and the IRET
# lets DOS carry on with the call.
    .globl gen4_dos_break_stub
gen4_dos_break_stub:
    sti
    pushal
    pushw %ds
    pushw %es
    program_segments
    movzwl %sp, %esp
    calll *gen4_dos_break_handler
    popw %es
    popw %ds
    popal
    iret

# INT 3Fh. Beneath the interrupt frame of three words lies the far return
# address of the call that raised it: that call's address is the trap
# location.
    .globl gen4_dos_overlay_stub
gen4_dos_overlay_stub:
    sti
    mov %sp, %bp
    image_offset 6
    program_stack
    pushl %eax
    calll *gen4_dos_overlay_handler

# INT 24h. DOS's interrupt frame, from the top: the return into DOS (IP,
# CS, flags), the interrupted call's AX, BX, CX, DX, SI, DI, BP, DS, ES,
# then that call's own return (IP, CS, flags). The low byte of DI is the device error,
# the high byte of the saved AX the function number. The call is abandoned:
# the handler's result goes into the saved AX, the carry into the saved
# flags, and the IRET goes straight back behind the program's INT 21h.
    .globl gen4_dos_critical_error_stub
gen4_dos_critical_error_stub:
    sti
    add $6, %sp
    # All eight 32-bit registers: their upper halves are the program's,
    # and DOS restores only the lower ones.
    pushal
    # The 32 bytes of PUSHAL lie above DOS's saved registers: the saved AX
    # is at BP+32, its high byte, the function number, at BP+33.
    mov %sp, %bp
    movzbl 33(%bp), %eax
    mov %di, %dx
    movzbl %dl, %edx
    program_segments
    movzwl %sp, %esp
    pushl %edx
    pushl %eax
    calll *gen4_dos_critical_error_handler
    add $8, %sp
    mov %ax, 32(%bp)
    popal
    mov $0x54, %ah
    int $0x21
    # SP is at the saved AX again: AX to ES are nine words, so the
    # interrupted call's IP, CS and flags are at 18, 20 and 22. The carry
    # goes into those flags.
    mov %sp, %bp
    orw $1, 22(%bp)
    pop %ax
    pop %bx
    pop %cx
    pop %dx
    pop %si
    pop %di
    pop %bp
    pop %ds
    pop %es
    iret

    .code16gcc
    .text
)");
