// The interrupt vectors under DOS: read with function 35h, set with 25h.
// While the run-time has one of the four, it points at a stub of this
// backend (stubs.cpp), which calls the run-time's handler.
#include "platform/vectors.h"

#include "platform/dos/int21.h"
#include "platform/dos/stubs.h"

namespace platform {

namespace {

constexpr uint32_t get_vector_function = 0x3500;
constexpr uint32_t set_vector_function = 0x2500;

uint16_t code_segment() {
    uint16_t segment = 0;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

void point_at(uint8_t number, void (*stub)()) {
    set_vector(number,
               {dos::low_word(dos::near_address(reinterpret_cast<const void*>(stub))), code_segment()});
}

// Gives the stub the handler it calls, then points the vector at the stub.
template <typename Handler>
void route(uint8_t number, void (*stub)(), Handler& stub_calls, Handler handler) {
    stub_calls = handler;
    point_at(number, stub);
}

}  // namespace

// 35h answers in ES:BX; ES is put back at once, compiled code relies on it.
FarPointer get_vector(uint8_t number) {
    uint32_t eax = get_vector_function | number;
    uint32_t ebx = 0;
    uint32_t segment = 0;
    uint32_t edx = 0;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "mov %%es, %%cx\n\t"
        "popw %%es"
        : "+a"(eax), "+b"(ebx), "=c"(segment), "+d"(edx)
        :
        : "esi", "edi", "memory", "cc");
    return {dos::low_word(ebx), dos::low_word(segment)};
}

// 25h takes the new vector in DS:DX; DS is the program's again at once.
void set_vector(uint8_t number, FarPointer to) {
    uint32_t eax = set_vector_function | number;
    uint32_t ebx = to.segment;
    uint32_t ecx = 0;
    uint32_t edx = to.offset;
    asm volatile(
        "pushw %%ds\n\t"
        "mov %%bx, %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        : "+a"(eax), "+b"(ebx), "+c"(ecx), "+d"(edx)
        :
        : "esi", "edi", "memory", "cc");
}

void set_division_trap_handler(TrapHandler handler) {
    route(division_trap_vector, gen4_dos_division_stub, gen4_dos_division_handler, handler);
}

void set_break_handler(BreakHandler handler) {
    route(break_vector, gen4_dos_break_stub, gen4_dos_break_handler, handler);
}

void set_critical_error_handler(CriticalErrorHandler handler) {
    route(critical_error_vector, gen4_dos_critical_error_stub, gen4_dos_critical_error_handler, handler);
}

void set_overlay_trap_handler(TrapHandler handler) {
    route(overlay_trap_vector, gen4_dos_overlay_stub, gen4_dos_overlay_handler, handler);
}

}  // namespace platform
