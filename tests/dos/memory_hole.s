# HOLE.COM: makes DOS give the next program a block of a chosen size, with
# a guard behind it, and checks the guard afterwards.
#
#   HOLE hhhh    leaves hhhh paragraphs (hexadecimal) free as the largest
#                free block, directly in front of a guard block that holds
#                the rest of memory; DOS loads the next program there
#   HOLE C       walks the chain of memory blocks and prints one line:
#                "guard ok", "chain broken at ssss", "no guard block" or
#                "guard overwritten at ssss:oooo"; then frees the guard
#
# The guard block owns itself, so that it outlives HOLE; it begins with
# a signature, and its first 64 KiB (or all of it, when less) hold a
# pattern. In front of the hole, behind a paragraph of its own, a smaller
# free block takes the next program's environment. HOLE ends through INT 20h and makes no file
# service call, so a fault injector watching those never counts it.
    .include "com_tool.inc"

spare_paragraphs = 0x40
pattern = 0xA55A

_start:
    cld
    keep_own_block failed
    mov si, 0x81
1:
    lodsb
    cmp al, ' '
    je 1b
    and al, 0xDF
    cmp al, 'C'
    je check
    dec si
    call parse_hex
    jc usage
    mov hole, ax
    jmp make_hole

usage:
    mov dx, offset usage_text
    jmp say
failed:
    mov dx, offset failed_text
say:
    mov ah, 0x09
    int 0x21
    int 0x20

make_hole:
    # The environment block in front, the hole, then the guard with all
    # that is left.
    mov ah, 0x48
    mov bx, spare_paragraphs
    int 0x21
    jc failed
    mov spare, ax
    # The hole with a paragraph in front, kept when the rest is given up:
    # DOS would merge two free blocks that touch.
    mov ah, 0x48
    mov bx, hole
    add bx, 2
    int 0x21
    jc failed
    mov hole_segment, ax
    mov ah, 0x48
    mov bx, 0xFFFF
    int 0x21
    mov ah, 0x48
    int 0x21
    jc failed
    mov guard, ax
    call own_block
    call guarded_paragraphs
    mov ax, pattern
    mov cx, 4
    rep stosw
2:
    # One paragraph at a time, from the second.
    mov dx, es
    dec bx
    jz 3f
    inc dx
    mov es, dx
    xor di, di
    mov cx, 8
    rep stosw
    jmp 2b
3:
    mov ah, 0x4A
    mov es, hole_segment
    mov bx, 1
    int 0x21
    mov ax, hole_segment
    call own_block
    mov ah, 0x49
    mov es, spare
    int 0x21
    int 0x20

# The block at AX owns itself, so that it outlives HOLE, and begins with
# the signature; ES = AX, DI = 8 after it, AX = the block's paragraphs.
own_block:
    mov es, ax
    dec ax
    push ds
    mov ds, ax
    mov ax, es
    mov ds:[1], ax
    mov ax, ds:[3]
    pop ds
    xor di, di
    mov si, offset signature
    movsw
    movsw
    movsw
    movsw
    ret

# BX = the paragraphs the pattern covers, of a guard whose size is AX.
guarded_paragraphs:
    mov bx, ax
    cmp bx, 0x1000
    jbe 1f
    mov bx, 0x1000
1:
    ret

check:
    mov ah, 0x52
    int 0x21
    mov ax, es:[bx - 2]
    mov cx, 1024            # no chain is longer
1:
    mov es, ax
    mov dl, es:[0]
    cmp dl, 'M'
    je 2f
    cmp dl, 'Z'
    jne broken
2:
    # A block that owns itself and begins with the signature.
    mov bx, ax
    inc bx
    cmp es:[1], bx
    jne 3f
    push es
    mov es, bx
    xor di, di
    mov si, offset signature
    push cx
    mov cx, 8
    repe cmpsb
    pop cx
    pop es
    jne 3f
    mov ax, es:[3]
    cmp ax, 1
    jne 8f
    mov separator, bx
    jmp 3f
8:
    mov guard, bx
    mov guard_size, ax
3:
    cmp dl, 'Z'
    je 4f
    mov ax, es
    add ax, es:[3]
    inc ax
    loop 1b
broken:
    mov di, offset broken_at
    push ds
    pop es
    call put_hex_word
    mov dx, offset broken_text
    jmp say
4:
    mov ax, guard
    or ax, ax
    jnz 5f
    mov dx, offset no_guard_text
    jmp say
5:
    # DOSBox's loader puts a .COM's first stack frame at PSP:FFF2h to FFFFh
    # whatever the size of its block: that paragraph, past the hole and the
    # program's own doing, is not checked.
    mov ax, separator
    add ax, 2 + 0xFFF
    mov loader_frame, ax
    mov ax, guard_size
    call guarded_paragraphs
    mov es, guard
    mov di, 8
    mov cx, 4
    mov ax, pattern
    repe scasw
    jne overwritten
6:
    mov dx, es
    dec bx
    jz 7f
    inc dx
    mov es, dx
    cmp dx, loader_frame
    je 6b
    xor di, di
    mov cx, 8
    mov ax, pattern
    repe scasw
    jne overwritten
    jmp 6b
7:
    mov ah, 0x49
    mov es, guard
    int 0x21
    mov ah, 0x49
    mov es, separator
    int 0x21
    mov dx, offset ok_text
    jmp say
overwritten:
    sub di, 2
    mov bx, di
    mov ax, es
    push ds
    pop es
    mov di, offset overwritten_at
    call put_hex_word
    inc di
    mov ax, bx
    call put_hex_word
    mov dx, offset overwritten_text
    jmp say

# AX, then AL, as four or two hexadecimal digits at ES:DI.
put_hex_word:
    push ax
    mov al, ah
    call put_hex_byte
    pop ax
put_hex_byte:
    push ax
    shr al, 4
    call put_hex_digit
    pop ax
    and al, 0x0F
put_hex_digit:
    add al, '0'
    cmp al, '9'
    jbe 1f
    add al, 'A' - '9' - 1
1:
    stosb
    ret

# A hexadecimal number at DS:SI, ended by a blank or CR: AX, carry set if
# there is none.
parse_hex:
    xor ax, ax
    xor cx, cx
1:
    mov dl, [si]
    cmp dl, ' '
    je 3f
    cmp dl, 0x0D
    je 3f
    hex_digit 4f
    shl ax, 4
    or al, dl
    inc si
    inc cx
    jmp 1b
3:
    cmp cx, 1
    ret
4:
    stc
    ret

signature:      .ascii "HOLEGARD"
usage_text:     .ascii "usage: HOLE hhhh | HOLE C\r\n$"
failed_text:    .ascii "HOLE: a memory call failed\r\n$"
ok_text:        .ascii "guard ok\r\n$"
no_guard_text:  .ascii "no guard block\r\n$"
broken_text:    .ascii "chain broken at "
broken_at:      .ascii "ssss\r\n$"
overwritten_text: .ascii "guard overwritten at "
overwritten_at: .ascii "ssss:oooo\r\n$"

hole:           .word 0
hole_segment:   .word 0
spare:          .word 0
guard:          .word 0
guard_size:     .word 0
separator:      .word 0
loader_frame:   .word 0
    .balign 2
    .skip 256
stack_top:
program_end:
