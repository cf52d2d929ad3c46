# CLOSER.COM: a parent that closes some of its standard handles and then
# runs a program, which inherits the handles as they are.
#
#   CLOSER handles path     handles: digits 0 to 4, e.g. 012; path: the
#                           program, e.g. C:\GEN4_7.COM
#
# It ends with the program's own exit status (function 4Dh).
    .include "com_tool.inc"
_start:
    cld
    keep_own_block usage
    mov si, 0x81
1:
    lodsb
    cmp al, ' '
    je 1b
    dec si
2:
    lodsb
    cmp al, ' '
    je 3f
    sub al, '0'
    cmp al, 4
    ja usage
    xor bh, bh
    mov bl, al
    mov ah, 0x3E
    int 0x21
    jmp 2b
3:
    lodsb
    cmp al, ' '
    je 3b
    dec si
    mov di, offset path
4:
    lodsb
    cmp al, ' '
    je 5f
    cmp al, 0x0D
    je 5f
    stosb
    jmp 4b
5:
    mov byte ptr [di], 0
    cmp di, offset path
    je usage
    mov ds:[parameters + 4], cs
    mov ds:[parameters + 8], cs
    mov ds:[parameters + 12], cs
    mov ax, 0x4B00
    mov dx, offset path
    mov bx, offset parameters
    int 0x21
    # The program's run may have left no register of this one's.
    cli
    mov bx, cs
    mov ss, bx
    mov sp, offset stack_top
    sti
    mov ds, bx
    jc usage
    mov ah, 0x4D
    int 0x21
    mov ah, 0x4C
    int 0x21

usage:
    push cs
    pop ds
    mov dx, offset usage_text
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21

usage_text:     .ascii "usage: CLOSER handles path\r\n$"
# The environment inherited, an empty command tail, two empty FCBs.
parameters:     .word 0, offset tail, 0, offset fcb, 0, offset fcb, 0
tail:           .byte 0, 0x0D
fcb:            .skip 16
path:           .skip 80
    .balign 2
    .skip 256
stack_top:
program_end:
