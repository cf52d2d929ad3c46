# SHA256SUMS over a release's archives, in the format `sha256sum -c` reads:
#   cmake -DSHA256SUM=<sha256sum> -DFOLDER=<folder> -DARCHIVES=<name;...> -P checksums.cmake
# The names are the archives' own, beside SHA256SUMS in FOLDER.
foreach(setting SHA256SUM FOLDER ARCHIVES)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "checksums.cmake needs -D${setting}=...")
  endif()
endforeach()
execute_process(COMMAND "${SHA256SUM}" ${ARCHIVES}
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_FILE "${FOLDER}/SHA256SUMS.part"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "sha256sum failed (${failed}) in ${FOLDER}")
endif()
file(RENAME "${FOLDER}/SHA256SUMS.part" "${FOLDER}/SHA256SUMS")
