# How a program is made and linked, on each backend: from its entry file
# and the libraries gen4_add_code_libraries (Gen4Targets.cmake) builds,
#   - posix on the system's C library: an executable linked with the C
#     library alone, optimised across files, hardened, installed;
#   - posix on musl (GEN4_MUSL, Gen4Musl.cmake): the same, on the code built
#     for musl, linked fully static with musl's libc.a;
#   - windows: as on posix, on MinGW's C run-time;
#   - dos: a .COM file (gen4_add_dos_com), with no C or C++ library.
# With the tests on, a host program is built once more under the
# sanitizers, as <name>_sanitized. programs/CMakeLists.txt makes every
# program of the list; the global property GEN4_PROGRAMS holds their names
# in the list's order, and GEN4_SET_<name> a program's order;bound;file.

# gen4_add_program(<name> <entry>): the program <name> from its entry file.
function(gen4_add_program name entry)
  if(GEN4_PLATFORM STREQUAL "dos")
    gen4_add_dos_com(${name} SOURCES "${entry}" LIBRARIES gen4_generator gen4_runtime gen4_platform
      DIRECTORY "${PROJECT_BINARY_DIR}")
  else()
    add_executable(${name} "${entry}")
    gen4_link_program(${name})
    gen4_optimise_across_files(${name})
    gen4_harden(${name})
    install(TARGETS ${name} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    # `cmake --install --strip`, and CPack, which strips too, also drop the
    # compiler's version notes (.comment), as a distribution's strip does.
    if(CMAKE_STRIP AND GEN4_PLATFORM STREQUAL "posix")
      if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
        set(bindir "${CMAKE_INSTALL_BINDIR}")
      else()
        set(bindir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
      endif()
      install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
          set(program \"\$ENV{DESTDIR}${bindir}/$<TARGET_FILE_NAME:${name}>\")
          execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment \"\${program}\" RESULT_VARIABLE failed)
          if(failed)
            message(FATAL_ERROR \"could not strip .comment from \${program}\")
          endif()
        endif()")
    endif()
    if(BUILD_TESTING AND GEN4_SANITIZERS)
      add_executable(${name}_sanitized "${entry}")
      gen4_link_program(${name}_sanitized SANITIZED)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY GEN4_PROGRAMS ${name})
endfunction()

# gen4_link_program(<target> [SANITIZED]): a host program of the run-time
# linked as the family's are: on the code built for its C library and, on
# Linux, with that library alone: nothing of the C++ library, whose
# start-up allocates, nor of the unwinder; only the compiler's own support
# library (libgcc, static) joins. SANITIZED: on the sanitized code, linked
# as the compiler links by default.
function(gen4_link_program target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "SANITIZED" "" "")
  set(suffix "${GEN4_MUSL_CODE_SUFFIX}")
  if(ARG_SANITIZED)
    set(suffix _sanitized)
  endif()
  target_compile_options(${target} PRIVATE ${GEN4_WARNINGS} ${GEN4_CODE_FLAGS})
  target_link_libraries(${target} PRIVATE gen4_generator${suffix} gen4_runtime${suffix} gen4_platform${suffix})
  if(ARG_SANITIZED)
    return()
  endif()
  if(GEN4_MUSL)
    # musl's libc.a alone, static; no library of the system's is searched.
    target_compile_options(${target} PRIVATE ${GEN4_MUSL_COMPILE_OPTIONS})
    target_link_options(${target} PRIVATE -nostdlib ${gen4_musl_link_mode}
      "${GEN4_MUSL_LIB}/${gen4_musl_start}" "${GEN4_MUSL_LIB}/crti.o" "${gen4_musl_crtbegin}")
    target_link_libraries(${target} PRIVATE
      "${GEN4_MUSL_LIB}/libc.a" "${gen4_musl_libgcc}" "${gen4_musl_crtend}" "${GEN4_MUSL_LIB}/crtn.o")
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    target_link_options(${target} PRIVATE -nodefaultlibs)
    target_link_libraries(${target} PRIVATE c gcc)
  endif()
endfunction()

# gen4_add_dos_com(<name> SOURCES <file>... [LIBRARIES <target>...]
#                  [DIRECTORY <folder>])
#   makes <name>.com in the current build folder (or <folder>): the sources,
#   compiled with the project's warnings, are linked with the start-up code
#   (which calls `int main()`; a main that returns ends the program with its
#   value as the exit status), the memory functions and the LIBRARIES
#   (gen4_platform for the DOS services of platform/dos, gen4_runtime,
#   gen4_generator), laid out by platform/dos/com.ld at offset 100h of one
#   64 KiB segment with a 16 KiB stack; the link fails when it does not fit.
#   The target <name> builds the file; its property GEN4_COM_FILE holds the
#   file's path. A program that stays resident ends at the linker symbol
#   __image_end (an offset from the prefix; round it up to paragraphs for
#   function 31h). <name>.map beside it shows the layout.
function(gen4_add_dos_com name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DIRECTORY" "SOURCES;LIBRARIES")
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "gen4_add_dos_com(${name}): no SOURCES")
  endif()
  if(NOT ARG_DIRECTORY)
    set(ARG_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(script "${PROJECT_SOURCE_DIR}/platform/dos/com.ld")
  set(com "${ARG_DIRECTORY}/${name}.com")
  set(map "${ARG_DIRECTORY}/${name}.map")
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:gen4_dos_start>)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${GEN4_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_link_options(${name} PRIVATE
    "LINKER:-T,${script}" "LINKER:-Map,${map}" "LINKER:--undefined=main" "LINKER:--fatal-warnings")
  set_target_properties(${name} PROPERTIES
    SUFFIX ".elf"
    LINK_DEPENDS "${script}"
    GEN4_COM_FILE "${com}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND "${GEN4_OBJCOPY}" -O binary "$<TARGET_FILE:${name}>" "${com}"
    BYPRODUCTS "${com}"
    COMMENT "Making ${name}.com"
    VERBATIM)
endfunction()

# gen4_program_set(<name> <order-var> <bound-var> <file-var>): a program's
# set, as its line in the list gives it.
function(gen4_program_set name order bound file)
  get_property(set GLOBAL PROPERTY GEN4_SET_${name})
  list(GET set 0 value)
  set(${order} ${value} PARENT_SCOPE)
  list(GET set 1 value)
  set(${bound} ${value} PARENT_SCOPE)
  list(GET set 2 value)
  set(${file} ${value} PARENT_SCOPE)
endfunction()
