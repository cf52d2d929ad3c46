# BRKEND.COM: stays resident as the keyboard-break handler that every later
# program finds in place, one that ends the program at once (function 4Ch,
# status 35) as the system's own does. DOS puts INT 23h back from a
# program's prefix when it ends, this one's too: so the handler goes into
# this prefix's copy, and DOS itself installs it as BRKEND ends.
    .include "com_tool.inc"
_start:
    jmp install

ends_the_program:
    mov ax, 0x4C23
    int 0x21

install:
    mov word ptr ds:[0x0E], offset ends_the_program
    mov ds:[0x10], cs
    mov dx, offset install + 15
    shr dx, 4
    mov ax, 0x3100
    int 0x21
