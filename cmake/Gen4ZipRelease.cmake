# The release archive of the Windows and the MS-DOS build, under the name
# the static build's has, `cmake --build <build> --target release_archive`:
# gen4-<version>-x86_64-windows.zip (packaging/windows_archive.cmake) or
# gen4-<version>-dos.zip, a FreeDOS package (packaging/dos_archive.cmake),
# in the build folder. Defined once the whole project is read, when the
# programs and the page are known.
function(gen4_add_zip_release_archive)
  get_property(programs GLOBAL PROPERTY GEN4_PROGRAMS)
  find_program(GEN4_ZIP zip DOC "Info-ZIP's zip, for the release archive (Debian package zip)")
  find_program(GEN4_GIT git DOC "git, for the commit's time that dates the release archive")
  set(files "")
  if(GEN4_PLATFORM STREQUAL "dos")
    set(name "gen4-${PROJECT_VERSION}-dos")
    foreach(program IN LISTS programs)
      get_target_property(com ${program} GEN4_COM_FILE)
      list(APPEND files "${com}")
    endforeach()
    set(settings "-DNAME=GEN4" "-DVERSION=${PROJECT_VERSION}" "-DDESCRIPTION=${PROJECT_DESCRIPTION}"
      "-DMAINTAINER=${GEN4_PACKAGE_MAINTAINER}" "-DHOMEPAGE=${GEN4_PACKAGE_HOMEPAGE}")
    set(script dos_archive.cmake)
  else()
    find_program(GEN4_GROFF groff DOC "groff, for the manual page as text (Debian package groff-base)")
    set(name "gen4-${PROJECT_VERSION}-x86_64-windows")
    foreach(program IN LISTS programs)
      list(APPEND files "$<TARGET_FILE:${program}>")
    endforeach()
    get_property(page GLOBAL PROPERTY GEN4_PAGE)
    set(settings "-DGROFF=${GEN4_GROFF}" "-DSTRIP=${CMAKE_STRIP}" "-DPAGE=${page}" "-DPREFIX=${name}")
    set(script windows_archive.cmake)
  endif()
  add_custom_target(release_archive
    COMMAND "${CMAKE_COMMAND}" "-DZIP=${GEN4_ZIP}" "-DGIT=${GEN4_GIT}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
      "-DPROGRAMS=${files}" ${settings} "-DOUTPUT=${PROJECT_BINARY_DIR}/${name}.zip"
      -P "${PROJECT_SOURCE_DIR}/packaging/${script}"
    DEPENDS ${programs}
    COMMENT "Making the release archive ${name}.zip"
    VERBATIM)
  set_property(GLOBAL PROPERTY GEN4_RELEASE_ARCHIVE "${PROJECT_BINARY_DIR}/${name}.zip")
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL gen4_add_zip_release_archive)
