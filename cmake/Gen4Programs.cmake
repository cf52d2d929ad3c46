# gen4_add_program(<name>) makes the program <name> from
# programs/<name>.cpp, whose one line names its parameter set, on every
# build: on a host an executable, installed (gen4_add_host_program); on
# MS-DOS <name>.com at the top of the build folder. A set the types cannot
# hold is refused when the entry is compiled. Every build reads the same
# list of programs, programs/CMakeLists.txt, and all that names the
# programs follows from it: the global property GEN4_PROGRAMS holds the
# names in the list's order, and GEN4_SET_<name> the program's order, bound
# and file, as its line in generator/parameter_sets.h gives them.
function(gen4_add_program name)
  set(entry "${PROJECT_SOURCE_DIR}/programs/${name}.cpp")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "gen4_add_program(${name}): there is no entry file ${entry}")
  endif()
  gen4_read_parameter_set(${name})
  if(GEN4_PLATFORM STREQUAL "dos")
    gen4_add_dos_com(${name} SOURCES "${entry}" LIBRARIES gen4_generator gen4_runtime gen4_platform
      DIRECTORY "${PROJECT_BINARY_DIR}")
  else()
    gen4_add_host_program(${name} "${entry}")
  endif()
  set_property(GLOBAL APPEND PROPERTY GEN4_PROGRAMS ${name})
endfunction()

# The set named <name> in generator/parameter_sets.h, as its one line writes
# it (`inline constexpr GeneratorParams <name>{order, bound, "file"};`),
# into the global property GEN4_SET_<name>: the list order;bound;file.
function(gen4_read_parameter_set name)
  set(sets "${PROJECT_SOURCE_DIR}/generator/parameter_sets.h")
  file(STRINGS "${sets}" lines REGEX "^inline constexpr GeneratorParams ${name}[{]")
  if(NOT lines MATCHES "[{]([0-9]+), *([0-9]+), *\"([^\"]*)\"[}]")
    message(FATAL_ERROR "gen4_add_program(${name}): ${sets} has no line "
      "`inline constexpr GeneratorParams ${name}{order, bound, \"file\"};`")
  endif()
  set_property(GLOBAL PROPERTY GEN4_SET_${name} "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3}")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${sets}")
endfunction()

# gen4_program_set(<name> <order-var> <bound-var> <file-var>): a program's
# set, as gen4_add_program read it.
function(gen4_program_set name order bound file)
  get_property(set GLOBAL PROPERTY GEN4_SET_${name})
  list(GET set 0 value)
  set(${order} ${value} PARENT_SCOPE)
  list(GET set 1 value)
  set(${bound} ${value} PARENT_SCOPE)
  list(GET set 2 value)
  set(${file} ${value} PARENT_SCOPE)
endfunction()
