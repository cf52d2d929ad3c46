// libstdc++'s operating-system settings for a build on musl, found before
// those of the compiler's own target, which are glibc's: they test glibc's
// version with a macro of glibc's alone, which musl does not define, so
// that no C++ header of the compiler could be included at all. The
// programs use only libstdc++'s headers that need no such settings (no
// locale, no threads), as on a system libstdc++ knows nothing about: this
// file says no more than libstdc++'s own one for such a system.
#ifndef _GLIBCXX_OS_DEFINES
#define _GLIBCXX_OS_DEFINES 1
#endif
