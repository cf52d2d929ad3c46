# gen4_add_program(<name>) makes the program <name> from
# programs/<name>.cpp, whose one line names its parameter set, on every
# build: on a host an executable, installed (gen4_add_host_program); on
# MS-DOS <name>.com at the top of the build folder. A set the types cannot
# hold is refused when the entry is compiled. Every build reads the same
# list of programs, programs/CMakeLists.txt.
function(gen4_add_program name)
  set(entry "${PROJECT_SOURCE_DIR}/programs/${name}.cpp")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "gen4_add_program(${name}): there is no entry file ${entry}")
  endif()
  if(GEN4_PLATFORM STREQUAL "dos")
    gen4_add_dos_com(${name} SOURCES "${entry}" LIBRARIES gen4_generator gen4_runtime gen4_platform
      DIRECTORY "${PROJECT_BINARY_DIR}")
  else()
    gen4_add_host_program(${name} "${entry}")
  endif()
  set_property(GLOBAL APPEND PROPERTY GEN4_PROGRAMS ${name})
endfunction()
