# How the programs are made as MS-DOS .COM files (with the toolchain file
# cmake/dos-i386.cmake): the same generator, run-time and entry sources as
# on the hosts, the backend of platform/dos, no C or C++ library.

# Warnings are errors in the project's presets (GEN4_WERROR), as on the
# hosts; the assembler's and the linker's too, since a push or pop of the
# wrong size is only a warning there.
option(GEN4_WERROR "Treat the compiler's warnings as errors" OFF)
set(GEN4_WARNINGS
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wold-style-cast -Wnon-virtual-dtor)
if(GEN4_WERROR)
  list(APPEND GEN4_WARNINGS -Werror -Wa,--fatal-warnings)
endif()

set(GEN4_DOS_BACKEND "${PROJECT_SOURCE_DIR}/platform/dos")
set(GEN4_DOS_LINKER_SCRIPT "${GEN4_DOS_BACKEND}/com.ld")

# The start-up code and the memory functions go into every .COM;
# gen4_platform, gen4_runtime and gen4_generator into those that use them.
function(gen4_dos_add_code_libraries)
  set(src "${PROJECT_SOURCE_DIR}")
  add_library(gen4_dos_start OBJECT
    "${GEN4_DOS_BACKEND}/start.cpp"
    "${GEN4_DOS_BACKEND}/memory_functions.cpp")

  file(GLOB runtime_sources CONFIGURE_DEPENDS "${src}/runtime/stream/*.cpp" "${src}/runtime/frame/*.cpp" "${src}/runtime/traps/*.cpp")
  file(GLOB platform_sources CONFIGURE_DEPENDS "${GEN4_DOS_BACKEND}/*.cpp")
  list(REMOVE_ITEM platform_sources
    "${GEN4_DOS_BACKEND}/start.cpp"
    "${GEN4_DOS_BACKEND}/memory_functions.cpp")
  file(GLOB generator_sources CONFIGURE_DEPENDS "${src}/generator/*.cpp")
  add_library(gen4_runtime STATIC ${runtime_sources})
  add_library(gen4_platform STATIC ${platform_sources})
  add_library(gen4_generator STATIC ${generator_sources})

  foreach(target gen4_dos_start gen4_runtime gen4_platform gen4_generator)
    target_include_directories(${target} PUBLIC "${src}")
    target_compile_options(${target} PRIVATE ${GEN4_WARNINGS})
  endforeach()
  target_link_libraries(gen4_generator PUBLIC gen4_runtime)
  target_link_libraries(gen4_runtime PUBLIC gen4_platform)
endfunction()

# gen4_add_dos_com(<name> SOURCES <file>... [LIBRARIES <target>...]
#                  [DIRECTORY <folder>])
#   makes <name>.com in the current build folder (or <folder>): the sources, compiled
#   with the project's warnings, are linked with the start-up code (which
#   calls `int main()`; a main that returns ends the program with its value
#   as the exit status), the memory functions and the
#   LIBRARIES (gen4_platform for the DOS services of platform/dos,
#   gen4_runtime, gen4_generator), laid out by com.ld at offset 100h of one
#   64 KiB segment with a 16 KiB stack; the link fails when it does not
#   fit. The target <name> builds the file; its property GEN4_COM_FILE
#   holds the file's path. A program that stays resident ends at the
#   linker symbol __image_end (an offset from the prefix; round it up to
#   paragraphs for function 31h). <name>.map beside it shows the layout.
function(gen4_add_dos_com name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DIRECTORY" "SOURCES;LIBRARIES")
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "gen4_add_dos_com(${name}): no SOURCES")
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(com "${ARG_DIRECTORY}/${name}.com")
  set(map "${ARG_DIRECTORY}/${name}.map")
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:gen4_dos_start>)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${GEN4_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_link_options(${name} PRIVATE
    "LINKER:-T,${GEN4_DOS_LINKER_SCRIPT}" "LINKER:-Map,${map}" "LINKER:--undefined=main" "LINKER:--fatal-warnings")
  set_target_properties(${name} PROPERTIES
    SUFFIX ".elf"
    LINK_DEPENDS "${GEN4_DOS_LINKER_SCRIPT}"
    GEN4_COM_FILE "${com}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${GEN4_OBJCOPY}" -O binary "$<TARGET_FILE:${name}>" "${com}"
    BYPRODUCTS "${com}"
    COMMENT "Making ${name}.com"
    VERBATIM)
endfunction()

# gen4_add_program(<name>) makes <name>.com, at the top of the build
# folder, from programs/<name>.cpp, whose one line names its parameter set:
# the DOS build reads the same list of programs as the hosts'.
function(gen4_add_program name)
  set(entry "${PROJECT_SOURCE_DIR}/programs/${name}.cpp")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "gen4_add_program(${name}): there is no entry file ${entry}")
  endif()
  gen4_add_dos_com(${name} SOURCES "${entry}" LIBRARIES gen4_generator gen4_runtime gen4_platform
    DIRECTORY "${PROJECT_BINARY_DIR}")
  set_property(GLOBAL APPEND PROPERTY GEN4_PROGRAMS ${name})
endfunction()
