# The release archive of a build on musl: the four programs, fully static,
# for any Linux of their architecture, with the manual page, the licence and
# the README:
#   cmake -DSTRIP=<strip> -DTAR=<GNU tar> -DXZ=<xz> -DGIT=<git> -DSOURCE_DIR=<tree>
#         -DPROGRAMS=<program;...> -DPAGES=<page folder> -DPREFIX=<name>
#         -DOUTPUT=<file.tar.xz> -P release_archive.cmake
# Everything under PREFIX/ (bin/, share/man/man1/, LICENSE, README.md),
# sorted by name, owned by root, mode 0644 or 0755, with one time: the same
# bytes from any clone of the commit, in any folder, at any umask.
foreach(setting STRIP TAR XZ GIT SOURCE_DIR PROGRAMS PAGES PREFIX OUTPUT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "release_archive.cmake needs -D${setting}=...")
  endif()
endforeach()
foreach(tool STRIP TAR)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "${tool} is needed to make the release archive (Debian packages binutils, tar)")
  endif()
endforeach()

include("${SOURCE_DIR}/packaging/archive_time.cmake")
include("${SOURCE_DIR}/packaging/xz_archive.cmake")
gen4_archive_time(epoch "${SOURCE_DIR}" "${GIT}")

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
set(stage "${out_dir}/release-stage")
file(REMOVE_RECURSE "${stage}")
set(top "${stage}/${PREFIX}")
file(MAKE_DIRECTORY "${top}/bin" "${top}/share/man/man1")

# The programs without their symbols and the compiler's notes, as a
# distribution's strip leaves them.
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND "${STRIP}" --strip-all --remove-section=.comment -o "${top}/bin/${name}" "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
# The page under the first program's name and links for the others, as
# the build's man folder holds them.
file(GLOB pages RELATIVE "${PAGES}" "${PAGES}/*.1")
foreach(page IN LISTS pages)
  if(IS_SYMLINK "${PAGES}/${page}")
    file(READ_SYMLINK "${PAGES}/${page}" target)
    file(CREATE_LINK "${target}" "${top}/share/man/man1/${page}" SYMBOLIC)
  else()
    file(COPY_FILE "${PAGES}/${page}" "${top}/share/man/man1/${page}")
  endif()
endforeach()
file(COPY_FILE "${SOURCE_DIR}/LICENSE" "${top}/LICENSE")
file(COPY_FILE "${SOURCE_DIR}/README.md" "${top}/README.md")

# Modes from the executable bits alone, whatever the umask made; no user's
# or group's name.
gen4_xz_archive("${XZ}" "${OUTPUT}" "release archive"
  COMMAND "${TAR}" --format=gnu --sort=name --owner=0 --group=0 --numeric-owner "--mtime=@${epoch}"
    --mode=u=rwX,go=rX --no-acls --no-xattrs --no-selinux -C "${stage}" -cf - "${PREFIX}")
file(REMOVE_RECURSE "${stage}")
message(STATUS "release archive: ${OUTPUT}")
