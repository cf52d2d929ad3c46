# The sources of each library, named once for every build, in the order of
# the archives' members. Without link-time optimisation (the MS-DOS build,
# and a Debug build) that order is the programs' layout, so a file added to
# a library the MS-DOS build uses goes at the end of its list, and the
# layout of what was there stays as it was; with it (a host's Release
# build, as shipped) the compiler lays the program out itself, whatever
# the order.

set(GEN4_RUNTIME_SOURCES
  runtime/frame/error_report.cpp
  runtime/frame/frame.cpp
  runtime/frame/stack_check.cpp
  runtime/frame/start_up.cpp
  runtime/stream/item_writes.cpp
  runtime/stream/stream_backing.cpp
  runtime/stream/text_stream.cpp
  runtime/frame/traps.cpp)

set(GEN4_GENERATOR_SOURCES
  generator/random_source.cpp
  generator/run_generator.cpp)

# A backend's, by its folder under platform/, the value of GEN4_PLATFORM.
# The host backends share the code of platform/host/.
set(GEN4_PLATFORM_SOURCES_posix
  platform/host/process.cpp
  platform/host/refused_transfers.cpp
  platform/host/vector_table.cpp
  platform/posix/error_numbers.cpp
  platform/posix/file_services.cpp
  platform/posix/interrupted_calls.cpp
  platform/posix/process.cpp
  platform/posix/vectors.cpp
  platform/posix/write_all.cpp)
set(GEN4_PLATFORM_SOURCES_windows
  platform/host/process.cpp
  platform/host/refused_transfers.cpp
  platform/host/vector_table.cpp
  platform/windows/console_break.cpp
  platform/windows/error_numbers.cpp
  platform/windows/file_services.cpp
  platform/windows/handle_table.cpp
  platform/windows/process.cpp
  platform/windows/vectors.cpp
  platform/windows/write_all.cpp)
set(GEN4_PLATFORM_SOURCES_dos
  platform/dos/stubs.cpp
  platform/dos/file_services.cpp
  platform/dos/process.cpp
  platform/dos/vectors.cpp)
# What goes into every MS-DOS .COM, whatever it takes of the libraries:
# the start-up code and the memory functions the compiler may call.
set(GEN4_DOS_START_SOURCES
  platform/dos/start.cpp
  platform/dos/memory_functions.cpp)

foreach(sources GEN4_RUNTIME_SOURCES GEN4_GENERATOR_SOURCES GEN4_PLATFORM_SOURCES_posix
                GEN4_PLATFORM_SOURCES_windows GEN4_PLATFORM_SOURCES_dos GEN4_DOS_START_SOURCES)
  list(TRANSFORM ${sources} PREPEND "${PROJECT_SOURCE_DIR}/")
endforeach()
