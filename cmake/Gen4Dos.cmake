# How the programs are made as MS-DOS .COM files (with the toolchain file
# cmake/dos-i386.cmake): the same generator, run-time and entry sources as
# on the hosts, the backend of platform/dos, no C or C++ library.

include(Gen4Warnings)
include(Gen4Sources)

set(GEN4_DOS_LINKER_SCRIPT "${PROJECT_SOURCE_DIR}/platform/dos/com.ld")

# The start-up code and the memory functions go into every .COM;
# gen4_platform, gen4_runtime and gen4_generator into those that use them.
function(gen4_dos_add_code_libraries)
  add_library(gen4_dos_start OBJECT ${GEN4_DOS_START_SOURCES})
  add_library(gen4_runtime STATIC ${GEN4_RUNTIME_SOURCES})
  add_library(gen4_platform STATIC ${GEN4_PLATFORM_SOURCES_dos})
  add_library(gen4_generator STATIC ${GEN4_GENERATOR_SOURCES})

  foreach(target gen4_dos_start gen4_runtime gen4_platform gen4_generator)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${GEN4_WARNINGS})
  endforeach()
  target_link_libraries(gen4_generator PUBLIC gen4_runtime)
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
