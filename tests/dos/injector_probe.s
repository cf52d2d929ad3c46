# PROBE.COM: shows what the fault injector delivers, as a program with its
# own INT 23h and INT 24h handlers sees it.
#
#   PROBE a      the INT 24h handler answers with action a (0 ignore,
#                1 retry, 2 abort, 3 fail); the INT 23h handler returns
#                with IRET
#   PROBE R      the INT 23h handler returns with RETF, carry clear
#
# It then creates PROBE.TST (function 3Ch) with known values in every
# register and prints one line for each event, on standard output:
#   "24 AH=hh AL=hh DI=hhhh frame=ok|bad"    the device-error call: what it
#        found in AH, AL, DI, and whether the stack held the caller's
#        registers (AX BX CX DX SI DI BP DS ES) and its interrupt frame
#   "23"                                      the break call
#   "CF=c AX=hhhh"                            what the create returned
# An INT 23h ending the program (after an abort) ends it with status 35.
    .include "com_tool.inc"
_start:
    cld
    mov al, ds:[0x82]           # the argument's first character
    mov action, al
    mov dx, offset on_break
    cmp al, 'R'
    jne 1f
    mov dx, offset on_break_retf
1:
    mov ax, 0x2523
    int 0x21
    mov ax, 0x2524
    mov dx, offset on_device_error
    int 0x21

    push cs
    pop es
    mov ax, 0x3C00
    mov bx, 0x1111
    xor cx, cx
    mov dx, offset file_name
    mov si, 0x5555
    mov di, 0x6666
    mov bp, 0x7777
    int 0x21
after_call:
    pushf
    push ax
    mov di, offset line
    mov ax, 'C' | 'F' << 8
    stosw
    mov al, '='
    stosb
    pop bx
    pop ax
    and al, 1
    add al, '0'
    stosb
    mov ax, ' ' | 'A' << 8
    stosw
    mov ax, 'X' | '=' << 8
    stosw
    mov ax, bx
    call put_hex_word
    call print_line
    mov ax, 0x4C00
    int 0x21

# The INT 24h interrupt frame, from the top: the return into the system
# (3 words), then AX BX CX DX SI DI BP DS ES of the call, then the call's
# own interrupt frame.
on_device_error:
    push cs
    pop es
    mov bx, sp
    mov cs:seen_ah, ah
    mov cs:seen_al, al
    mov cs:seen_di, di
    mov cs:seen_device, si
    mov cs:seen_device + 2, bp
    mov di, offset expected_frame
    mov cs:[di + 14], cs        # DS
    mov cs:[di + 16], cs        # ES
    mov cs:[di + 20], cs        # CS of the call's return
    mov si, offset frame_ok
    mov cx, 11
    lea bx, [bx + 6]
1:
    mov ax, ss:[bx]
    cmp ax, cs:[di]
    je 2f
    mov si, offset frame_bad
2:
    add bx, 2
    add di, 2
    loop 1b
    # BP:SI must name a block device: attribute bit 15 clear.
    les bx, cs:seen_device
    test word ptr es:[bx + 4], 0x8000
    jz 3f
    mov si, offset frame_bad
3:
    push cs
    pop ds
    push cs
    pop es
    mov di, offset line
    mov ax, '2' | '4' << 8
    stosw
    push si
    mov si, offset text_ah
    call copy_text
    mov al, seen_ah
    call put_hex_byte
    mov si, offset text_al
    call copy_text
    mov al, seen_al
    call put_hex_byte
    mov si, offset text_di
    call copy_text
    mov ax, seen_di
    call put_hex_word
    mov si, offset text_frame
    call copy_text
    pop si
    call copy_text
    call print_line
    mov al, action
    sub al, '0'
    iret

on_break:
    call print_break
    cmp byte ptr cs:break_seen, 1
    ja 1f
    iret
on_break_retf:
    call print_break
    clc
    retf
1:
    mov ax, 0x4C23
    int 0x21

# Prints "23"; a second break (the abort's) ends the program.
print_break:
    push ds
    push es
    push di
    push ax
    push cs
    pop ds
    push cs
    pop es
    inc byte ptr break_seen
    cmp byte ptr action, '2'
    jne 1f
    inc byte ptr break_seen     # after an abort the break call ends it
1:
    mov di, offset line
    mov ax, '2' | '3' << 8
    stosw
    call print_line
    pop ax
    pop di
    pop es
    pop ds
    ret

# Copies the NUL-ended text at DS:SI to ES:DI.
copy_text:
    lodsb
    or al, al
    jz 1f
    stosb
    jmp copy_text
1:
    ret

# Ends the line at ES:DI and prints it (function 09h).
print_line:
    push dx
    push ax
    mov ax, 0x0A0D
    stosw
    mov al, '$'
    stosb
    mov dx, offset line
    mov ah, 0x09
    int 0x21
    pop ax
    pop dx
    ret

    .include "vector_lines.inc"

action:     .byte 0
break_seen: .byte 0
seen_ah:    .byte 0
seen_al:    .byte 0
seen_di:    .word 0
seen_device: .word 0, 0
expected_frame:
    .word 0x3C00, 0x1111, 0x0000, file_name, 0x5555, 0x6666, 0x7777, 0, 0
    .word after_call, 0
file_name:  .asciz "PROBE.TST"
text_ah:    .asciz " AH="
text_al:    .asciz " AL="
text_di:    .asciz " DI="
text_frame: .asciz " frame="
frame_ok:   .asciz "ok"
frame_bad:  .asciz "bad"
line:       .skip 64
