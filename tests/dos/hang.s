# HANG.COM: a guest that hangs DOSBox the way a program that overwrote the
# memory control block behind it does: it makes its own block's header
# point back at itself and ends, and DOS, freeing the program's memory,
# walks that chain for ever, deaf to SIGTERM. What the runner's time limit
# must end.
    .include "com_tool.inc"
_start:
    mov ax, cs
    dec ax
    mov es, ax
    mov byte ptr es:[0], 'M'
    mov word ptr es:[3], 0xFFFF   # the next header 10000h paragraphs on: here
    mov ax, 0x4C00
    int 0x21
