# How the generator, the run-time and its platform layer are built, and how
# one program is made of them.

set(GEN4_WARNINGS
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wold-style-cast -Wnon-virtual-dtor -Werror)
# The programs use no exceptions and no run-time type information.
set(GEN4_CODE_FLAGS -fno-exceptions -fno-rtti)
set(GEN4_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(WIN32)
  set(GEN4_PLATFORM_BACKEND windows)
else()
  set(GEN4_PLATFORM_BACKEND posix)
endif()

# gen4_add_code_libraries(<suffix> [SANITIZE]) defines
#   gen4_runtime<suffix>, gen4_platform<suffix> and gen4_generator<suffix>.
function(gen4_add_code_libraries suffix)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "SANITIZE" "" "")
  set(src "${PROJECT_SOURCE_DIR}")

  file(GLOB runtime_sources CONFIGURE_DEPENDS "${src}/runtime/*.cpp")
  # The host backends share the table that stands in for the interrupt
  # vectors.
  file(GLOB platform_sources CONFIGURE_DEPENDS
    "${src}/runtime/platform/${GEN4_PLATFORM_BACKEND}/*.cpp" "${src}/runtime/platform/host/*.cpp")
  file(GLOB generator_sources CONFIGURE_DEPENDS "${src}/generator/*.cpp")

  add_library(gen4_runtime${suffix} STATIC ${runtime_sources})
  add_library(gen4_platform${suffix} STATIC ${platform_sources})
  add_library(gen4_generator${suffix} STATIC ${generator_sources})

  foreach(lib gen4_runtime gen4_platform gen4_generator)
    set(target ${lib}${suffix})
    target_include_directories(${target} PUBLIC "${src}")
    target_compile_options(${target} PRIVATE ${GEN4_WARNINGS} ${GEN4_CODE_FLAGS})
    if(ARG_SANITIZE)
      target_compile_options(${target} PUBLIC ${GEN4_SANITIZE_FLAGS})
      target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    else()
      gen4_optimise_across_files(${target})
    endif()
  endforeach()
  target_link_libraries(gen4_generator${suffix} PUBLIC gen4_runtime${suffix})
endfunction()

# Link-time optimisation lets the stream's small item writes inline into the
# generator's loop, so a program costs little more than its writes.
function(gen4_optimise_across_files target)
  set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
endfunction()

function(gen4_link_program target suffix)
  target_compile_options(${target} PRIVATE ${GEN4_WARNINGS} ${GEN4_CODE_FLAGS})
  target_link_libraries(${target} PRIVATE
    gen4_generator${suffix} gen4_runtime${suffix} gen4_platform${suffix})
endfunction()

# gen4_add_program(<name>) builds the program <name> from programs/<name>.cpp,
# whose one line names its parameter set, and installs it. With the tests
# on it also builds <name>_sanitized. A set the types cannot hold is
# refused when the entry is compiled.
function(gen4_add_program name)
  set(entry "${PROJECT_SOURCE_DIR}/programs/${name}.cpp")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "gen4_add_program(${name}): there is no entry file ${entry}")
  endif()
  add_executable(${name} "${entry}")
  gen4_link_program(${name} "")
  gen4_optimise_across_files(${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  set_property(GLOBAL APPEND PROPERTY GEN4_PROGRAMS ${name})
  if(GEN4_BUILD_TESTS)
    add_executable(${name}_sanitized "${entry}")
    gen4_link_program(${name}_sanitized _sanitized)
  endif()
endfunction()
