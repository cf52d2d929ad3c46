# SETVEC.COM: points vectors 23h and 3Fh at offset 1234h of its own segment
# ends without putting them back: what the vector checks must catch. DOS
# itself puts 23h back from the prefix at the exit, 3Fh it leaves.
    .include "com_tool.inc"
_start:
    mov ax, 0x2523
    mov dx, 0x1234
    int 0x21
    mov ax, 0x253F
    int 0x21
    mov ax, 0x4C00
    int 0x21
