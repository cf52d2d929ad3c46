# INJECT.COM: a resident hook on INT 21h that makes the n-th call of a
# function meet a fault, the way the system itself would deliver it, and
# then stays resident. Installed once per boot of the machine, with no
# fault or with one or two:
#
#   INJECT N                 no fault (only the snapshots below)
#   INJECT fault [fault]     each fault one of
#     B fn n                 keyboard break: INT 23h at the n-th call of fn
#     E fn n error           device error number `error` (INT 24h)
#     F fn n code            the call fails with `code`, the system untouched
#     S 40 n count           a write the system takes at most `count` bytes
#                            of, as a disk with that much room left would
#     A fn n value           the call succeeds with AX = `value`, the system
#                            untouched, as a resident program may answer
#
# fn is hexadecimal (3C, 40, 3E), n, error, code and value decimal; n counts from 1
# and each fault counts every call of its function, also those of the
# other fault. Two faults that strike at one call come in the order given:
# when the handler of the first returns and lets the call go ahead, the
# second comes, then the call is made. The calls a handler makes are
# counted too, and meet their own faults, never those of the call the
# handler interrupted.
#
# A break is raised as the system raises it: registers and stack exactly as
# at the call, then INT 23h; if the handler returns (IRET, or RETF leaving
# the flags), the call goes ahead. A device error is raised with the
# documented interrupt frame: the caller's ES DS BP DI SI DX CX BX AX
# pushed on its own stack (AX on top), AH = what failed (write, area, allowed actions),
# AL = drive, DI = error number, BP:SI = the device's header, then INT 24h.
# If the handler returns, AL says what to do: 3 fail (the call returns AX
# = 83 with carry set), 2 abort (ended through INT 23h), 0 ignore and 1
# retry (the call goes ahead).
#
# Whatever the fault, the hook also writes the 19 vectors (vector_lines.inc)
# to C:\VEC06.TXT at the first call of function 06h, which is where a
# program's error report starts, and to C:\VEC4C.TXT at the first call of
# function 4Ch, where a program ends. At that exit it also writes
# C:\INT24.TXT, "24=hh 54=hh" CR LF: how many device errors it raised, and
# how many of their handlers made function 54h their first call; and
# C:\EXIT.TXT, "block=hhhh open=hh hh ..." CR LF: the paragraphs of the
# block DOS gave the ending program and the handles it left open. Faults
# still to come then are dropped: each strikes only in the program it was
# set for, so that several injectors can serve one run of programs after
# another, each new one in front of the spent ones.
    .include "com_tool.inc"
_start:
    jmp install

# ---- resident ------------------------------------------------------------

old21:          .word 0, 0      # offset, segment

# A fault: its kind (B, E, F, S, A), the function it watches, the calls of
# that function still to come before it strikes (0: none left, or no
# fault), its error code, device error number or count, and, while it is
# still to come at the call that it struck, that call's depth (below) + 1.
fault_kind = 0
fault_function = 1
fault_remaining = 2
fault_value = 4
fault_strikes = 6
fault_size = 8
fault_slots = 2
faults:         .skip fault_size * fault_slots
strike_kind:    .byte 0         # the fault being delivered
strike_value:   .word 0
# How many fault handlers are running: the depth of the call under way.
depth:          .byte 0
max_depth = 8
break_sp:       .skip 2 * max_depth   # SP before INT 23h, by depth
console_seen:   .byte 0
terminate_seen: .byte 0
console_snapshot:   .asciz "C:\\VEC06.TXT"
terminate_snapshot: .asciz "C:\\VEC4C.TXT"
# The device errors raised, those whose handler's first call was 54h, and
# whether the next call is the first of the handler of the last one.
device_errors:  .byte 0
verify_calls:   .byte 0
handler_began:  .byte 0

# A block device's header, for BP:SI: no next device, attribute 0 (block
# device), one unit.
device_header:
    .word 0xFFFF, 0xFFFF, 0x0000, 0, 0
    .byte 1
    .skip 7

hook:
    cmp byte ptr cs:handler_began, 0
    je 1f
    mov byte ptr cs:handler_began, 0
    cmp ah, 0x54
    jne 1f
    inc byte ptr cs:verify_calls
1:
    cmp ah, 0x06
    jne 1f
    cmp byte ptr cs:console_seen, 0
    jne count
    mov byte ptr cs:console_seen, 1
    push dx
    mov dx, offset console_snapshot
    call snapshot
    pop dx
    jmp count
1:
    cmp ah, 0x4C
    jne count
    cmp byte ptr cs:terminate_seen, 0
    jne count
    mov byte ptr cs:terminate_seen, 1
    push dx
    mov dx, offset terminate_snapshot
    call snapshot
    call error_record
    call exit_record
    call disarm
    pop dx

# Saves BX, CX and DX and readies a walk over the fault slots for the call
# under way: BX the first slot, CX the slots, DL the call's depth (a slot
# set to strike at this call holds it).
.macro walk_this_calls_slots
    push bx
    push cx
    push dx
    mov dl, cs:depth
    inc dl
    mov bx, offset faults
    mov cx, fault_slots
.endm

count:
    cmp byte ptr cs:depth, max_depth
    jae chain
    walk_this_calls_slots
1:
    cmp ah, cs:[bx + fault_function]
    jne 2f
    cmp word ptr cs:[bx + fault_remaining], 0
    je 2f
    dec word ptr cs:[bx + fault_remaining]
    jnz 2f
    mov cs:[bx + fault_strikes], dl
2:
    add bx, fault_size
    loop 1b
    pop dx
    pop cx
    pop bx

# Delivers the next fault still to come at this call, or else makes it.
next_fault:
    walk_this_calls_slots
1:
    cmp cs:[bx + fault_strikes], dl
    je 2f
    add bx, fault_size
    loop 1b
    pop dx
    pop cx
    pop bx
    jmp chain
2:
    pop dx
    mov byte ptr cs:[bx + fault_strikes], 0
    mov cx, cs:[bx + fault_value]
    mov cs:strike_value, cx
    mov cl, cs:[bx + fault_kind]
    mov cs:strike_kind, cl
    pop cx
    pop bx
    cmp byte ptr cs:strike_kind, 'B'
    je raise_break
    cmp byte ptr cs:strike_kind, 'E'
    je raise_device_error
    cmp byte ptr cs:strike_kind, 'S'
    je shorten_write
    mov ax, cs:strike_value
    cmp byte ptr cs:strike_kind, 'A'
    je answer_call

# Returns to the caller with AX as it is and the carry set; the call is
# over, and so is every fault that was still to come at it.
fail_call:
    call drop_strikes
    push bp
    mov bp, sp
    or word ptr [bp + 6], 1
    pop bp
    iret

chain:
    ljmp cs:[old21]

# Returns to the caller with AX as it is and the carry clear; the call is
# over, as in fail_call.
answer_call:
    call drop_strikes
    push bp
    mov bp, sp
    and word ptr [bp + 6], 0xFFFE
    pop bp
    iret

# The write is made with the count cut to the fault's; the caller gets its
# CX back and the system's AX and carry.
shorten_write:
    cmp cx, cs:strike_value
    jbe next_fault
    call drop_strikes
    push cx
    mov cx, cs:strike_value
    pushf
    lcall cs:[old21]
    pop cx
    push bp
    mov bp, sp
    jc 1f
    and word ptr [bp + 6], 0xFFFE
    pop bp
    iret
1:
    or word ptr [bp + 6], 1
    pop bp
    iret

# Every fault still to come is dropped: the program it was set for ends.
disarm:
    push bx
    push cx
    mov bx, offset faults
    mov cx, fault_slots
1:
    mov word ptr cs:[bx + fault_remaining], 0
    add bx, fault_size
    loop 1b
    pop cx
    pop bx
    ret

# The faults still to come at the call under way are dropped: it is over.
drop_strikes:
    walk_this_calls_slots
1:
    cmp cs:[bx + fault_strikes], dl
    jne 2f
    mov byte ptr cs:[bx + fault_strikes], 0
2:
    add bx, fault_size
    loop 1b
    pop dx
    pop cx
    pop bx
    ret

raise_break:
    push bx
    mov bl, cs:depth
    xor bh, bh
    shl bx, 1
    add bx, offset break_sp
    mov cs:[bx], sp
    add word ptr cs:[bx], 2     # as at the call, once BX is back
    pop bx
    inc byte ptr cs:depth
    int 0x23
    dec byte ptr cs:depth
    push bx
    mov bl, cs:depth
    xor bh, bh
    shl bx, 1
    add bx, offset break_sp
    mov bx, cs:[bx]
    sub bx, 2                   # SP now, had the handler returned with IRET
    cmp sp, bx
    pop bx
    je next_fault
    add sp, 2               # returned with RETF: drop the flags
    jmp next_fault

raise_device_error:
    push es
    push ds
    push bp
    push di
    push si
    push dx
    push cx
    push bx
    push ax
    mov bh, 0x3D            # a write, in the directory; fail, retry, ignore
    cmp ah, 0x40
    jne 1f
    mov bh, 0x3F            # a write, in the data area
1:
    mov ah, 0x19            # the current drive, the one the call works on
    pushf
    lcall cs:[old21]
    mov ah, bh
    mov di, cs:strike_value
    mov bp, cs
    mov si, offset device_header
    inc byte ptr cs:device_errors
    mov byte ptr cs:handler_began, 1
    inc byte ptr cs:depth
    int 0x24
    dec byte ptr cs:depth
    cmp al, 3
    je 2f
    cmp al, 2
    je 3f
    call pop_caller
    jmp next_fault
2:
    call pop_caller
    mov ax, 83              # failed by the critical-error handler
    jmp fail_call
3:
    call pop_caller
    jmp raise_break

# Takes the caller's registers back from the device error's interrupt
# frame.
pop_caller:
    pop cs:return_to
    pop ax
    pop bx
    pop cx
    pop dx
    pop si
    pop di
    pop bp
    pop ds
    pop es
    jmp cs:[return_to]
return_to: .word 0

    .include "vector_lines.inc"

# The records below keep every register: they begin by saving them all
# (exit_record saving its own way) and end by giving them back; most work
# in the injector's own segment, with DS and ES set to CS and DF clear.
.macro enter_with_own_segments
    pusha
    push ds
    push es
    push cs
    pop ds
    push cs
    pop es
    cld
.endm
.macro leave_with_registers_kept
    pop es
    pop ds
    popa
    ret
.endm

# Writes the vectors to the file named at CS:DX; keeps every register.
snapshot:
    enter_with_own_segments
    push dx
    mov di, offset snapshot_text
    call vector_lines
    pop dx
    mov si, offset snapshot_text
    mov cx, vector_text_size
    call write_file
    leave_with_registers_kept

record_name:    .asciz "C:\\INT24.TXT"
record_text:    .ascii "24=hh 54=hh\r\n"
record_size = . - record_text

# Writes the device-error counts to C:\INT24.TXT; keeps every register.
error_record:
    enter_with_own_segments
    mov di, offset record_text + 3
    mov al, device_errors
    call put_hex_byte
    mov di, offset record_text + 9
    mov al, verify_calls
    call put_hex_byte
    mov dx, offset record_name
    mov si, offset record_text
    mov cx, record_size
    call write_file
    leave_with_registers_kept

exit_name:      .asciz "C:\\EXIT.TXT"
exit_text:      .ascii "block=hhhh open="
exit_handles:   .skip 3 * 20 + 2

# Writes C:\EXIT.TXT: the paragraphs of the ending program's block and its
# open handles, "block=hhhh open=hh hh ..." CR LF; keeps every register.
exit_record:
    pusha
    push ds
    push es
    mov ah, 0x62
    pushf
    lcall cs:[old21]
    push cs
    pop es
    cld
    mov ds, bx
    mov di, offset exit_text + 6
    mov ax, ds:[2]
    sub ax, bx
    call put_hex_word
    mov di, offset exit_handles
    mov cx, ds:[0x32]
    cmp cx, 20
    jbe 1f
    mov cx, 20
1:
    lds si, ds:[0x34]
    xor bl, bl
    jcxz 3f
2:
    lodsb
    cmp al, 0xFF
    je 4f
    mov al, bl
    call put_hex_byte
    mov al, ' '
    stosb
4:
    inc bl
    loop 2b
3:
    mov ax, 0x0A0D
    stosw
    push cs
    pop ds
    mov cx, di
    mov si, offset exit_text
    sub cx, si
    mov dx, offset exit_name
    call write_file
    leave_with_registers_kept

# Writes CX bytes at DS:SI to a new file named at DS:DX, straight through
# the system. Changes AX, BX, CX, DX.
write_file:
    push cx
    mov ah, 0x3C
    xor cx, cx
    pushf
    lcall cs:[old21]
    pop cx
    jc 1f
    mov bx, ax
    mov ah, 0x40
    mov dx, si
    pushf
    lcall cs:[old21]
    mov ah, 0x3E
    pushf
    lcall cs:[old21]
1:
    ret

snapshot_text:
    .skip vector_text_size

resident_end:

# ---- installation --------------------------------------------------------

install:
    cld
    mov si, 0x81
    call skip_blanks
    mov al, [si]
    and al, 0xDF            # upper case
    cmp al, 'N'
    jne 1f
    inc si
    jmp 3f
1:
    mov di, offset faults
    mov bp, fault_slots
2:
    call parse_fault
    jc usage
    add di, fault_size
    dec bp
    jz 3f
    call skip_blanks
    cmp byte ptr [si], 0x0D
    jne 2b
3:
    call skip_blanks
    cmp byte ptr [si], 0x0D
    jne usage

    mov ax, 0x3521
    int 0x21
    mov old21, bx
    mov old21 + 2, es
    mov ax, 0x2521
    mov dx, offset hook
    int 0x21
    mov es, ds:[0x2C]       # the environment is not needed
    mov ah, 0x49
    int 0x21
    mov dx, offset resident_end + 15
    shr dx, 4
    mov ax, 0x3100
    int 0x21

usage:
    mov dx, offset usage_text
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C01
    int 0x21

# One fault at DS:SI into the slot at DI; carry set when it is not one.
parse_fault:
    call skip_blanks
    lodsb
    and al, 0xDF            # upper case
    mov [di + fault_kind], al
    cmp al, 'B'
    je 1f
    cmp al, 'E'
    je 1f
    cmp al, 'F'
    je 1f
    cmp al, 'S'
    je 1f
    cmp al, 'A'
    jne 2f
1:
    mov bx, 16
    call parse_number
    jc 3f
    cmp ax, 0xFF
    ja 2f
    mov [di + fault_function], al
    mov bx, 10
    call parse_number
    jc 3f
    or ax, ax
    jz 2f
    mov [di + fault_remaining], ax
    cmp byte ptr [di + fault_kind], 'B'
    je 3f                   # carry clear
    mov bx, 10
    call parse_number
    jc 3f
    mov [di + fault_value], ax
    clc
    ret
2:
    stc
3:
    ret

skip_blanks:
    cmp byte ptr [si], ' '
    je 1f
    cmp byte ptr [si], 0x09
    jne 2f
1:
    inc si
    jmp skip_blanks
2:
    ret

# A number in base BX at DS:SI after blanks: AX, carry set if there is no
# digit or it does not fit in 16 bits.
parse_number:
    call skip_blanks
    xor ax, ax
    xor cx, cx              # digits seen
1:
    mov dl, [si]
    hex_digit 3f
    xor dh, dh
    cmp dx, bx
    jae 3f
    push dx
    mul bx
    pop dx
    jc 4f
    add ax, dx
    jc 4f
    inc si
    inc cx
    jmp 1b
3:
    cmp cx, 1               # carry when no digit
    ret
4:
    stc
    ret

usage_text:
    .ascii "usage: INJECT N | INJECT fault [fault], a fault: B fn n | E fn n error | F fn n code"
    .ascii " | S 40 n count | A fn n value\r\n$"
