# How a program is made as an MS-DOS .COM file (GEN4_PLATFORM dos, which
# the toolchain file cmake/dos-i386.cmake chooses), from the libraries that
# gen4_add_code_libraries (Gen4Targets.cmake) builds for every backend: the
# same generator, run-time and entry sources as on the hosts, the backend of
# platform/dos, no C or C++ library.

set(GEN4_DOS_LINKER_SCRIPT "${PROJECT_SOURCE_DIR}/platform/dos/com.ld")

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
