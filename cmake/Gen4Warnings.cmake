# The warnings the project's own code is compiled with, on every build.
#
# The project's presets and its CI turn warnings into errors; a plain
# configure, as a distribution's build makes it, does not, so that a newer
# compiler's new warning does not stop the build of a release.
option(GEN4_WERROR "Treat the compiler's warnings as errors" OFF)
set(GEN4_WARNINGS
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wold-style-cast -Wnon-virtual-dtor)
if(GEN4_WERROR)
  list(APPEND GEN4_WARNINGS -Werror)
  if(GEN4_PLATFORM STREQUAL "dos")
    # The MS-DOS backend's interrupt stubs are assembly, where a push or pop of the
    # wrong size is only the assembler's warning (the linker's warnings are
    # errors there anyway: gen4_add_dos_com).
    list(APPEND GEN4_WARNINGS -Wa,--fatal-warnings)
  endif()
endif()
