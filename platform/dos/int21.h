// Calls of the DOS service interrupt, INT 21h.
//
// Every register DOS may change is named as an operand, as a full 32-bit
// register: the code around a call uses the upper halves, and DOS keeps only
// the lower ones. A device error met inside a call runs the run-time's
// handler, which is 32-bit code, before the call returns.
#pragma once

#include <stdint.h>

namespace platform::dos {

struct Registers {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

// Makes the call; true when DOS returned with the carry set, and AX then
// holds the error number.
inline bool int21(Registers& r) {
    bool carry = false;
    asm volatile("int $0x21"
                 : "+a"(r.eax), "+b"(r.ebx), "+c"(r.ecx), "+d"(r.edx), "=@ccc"(carry)
                 :
                 : "esi", "edi", "memory", "cc");
    return carry;
}

// A near address in the program's one segment, as DOS takes it in DX.
inline uint32_t near_address(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)) & 0xFFFFU;
}

inline uint16_t low_word(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFFU);
}

}  // namespace platform::dos
