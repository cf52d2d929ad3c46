# gen4_probe_sanitizers(<result> <why>): whether the code can be built
# under GEN4_SANITIZE_FLAGS and run where the tests run. A small program of
# two files (cmake/sanitizer_probe/) is built with the build's compiler,
# flags and configuration and run, through CMAKE_CROSSCOMPILING_EMULATOR in
# a cross build; a toolchain whose sanitizer libraries are missing, whose
# link of them fails, or whose emulator cannot give them their memory fails
# it. <result> is ON or OFF; <why> says what failed. The outcome is kept in
# the cache (GEN4_SANITIZER_PROBE), so the probe runs at the first configure.
function(gen4_probe_sanitizers result why)
  if(NOT DEFINED CACHE{GEN4_SANITIZER_PROBE})
    set(outcome ON)
    set(reason "")
    if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
      set(outcome OFF)
      set(reason "a cross build without CMAKE_CROSSCOMPILING_EMULATOR cannot run what it builds")
    else()
      set(here "${PROJECT_SOURCE_DIR}/cmake/sanitizer_probe")
      list(JOIN GEN4_SANITIZE_FLAGS " " flags)
      # The configuration the code is built in, with its optimisation:
      # whether the link fails can depend on it.
      if(CMAKE_BUILD_TYPE)
        set(CMAKE_TRY_COMPILE_CONFIGURATION "${CMAKE_BUILD_TYPE}")
      endif()
      try_run(ran built
        SOURCES "${here}/main.cpp" "${here}/one.cpp"
        COMPILE_DEFINITIONS ${GEN4_SANITIZE_FLAGS} "-I${here}"
        LINK_OPTIONS -fsanitize=address,undefined
        CXX_STANDARD 20
        COMPILE_OUTPUT_VARIABLE built_output
        RUN_OUTPUT_VARIABLE run_output)
      if(NOT built)
        set(outcome OFF)
        string(REGEX MATCH "[^\n]*(discarded|cannot find|undefined reference|error)[^\n]*" line "${built_output}")
        set(reason "a program built with ${flags} does not build")
        if(line)
          string(APPEND reason ": ${line}")
        endif()
      elseif(NOT ran EQUAL 0)
        set(outcome OFF)
        # Its first line, if it said anything.
        string(REGEX MATCH "[^\n]+" line "${run_output}")
        set(reason "a program built with ${flags} does not run (${ran})")
        if(line)
          string(APPEND reason ": ${line}")
        endif()
      endif()
    endif()
    set(GEN4_SANITIZER_PROBE "${outcome}" CACHE INTERNAL "Whether the code builds and runs under the sanitizers")
    set(GEN4_SANITIZER_PROBE_WHY "${reason}" CACHE INTERNAL "Why not")
  endif()
  set(${result} "${GEN4_SANITIZER_PROBE}" PARENT_SCOPE)
  set(${why} "${GEN4_SANITIZER_PROBE_WHY}" PARENT_SCOPE)
endfunction()
