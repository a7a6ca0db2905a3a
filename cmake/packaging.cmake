# What gets installed, and the packages cpack makes of it: a Debian package
# (and an RPM where rpmbuild is) on Linux, a zip on Windows, and the source
# tarball.  The version in each comes from project().

set(SNOWMAN_SUMMARY "ASCII animation of a man of snow melting in the snow")
set(CPACK_PACKAGE_CONTACT "the snowman authors <maintainers@users.noreply.c-seed-48b38485.example>")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
include(${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/story.cmake)

if(WIN32)
  # Windows: one folder with the program, a README and the licence, with
  # the line ends Notepad expects.
  snowman_wrap(SNOWMAN_WINDOWS_INTRO 76 "snowman.exe plays a short ASCII animation in the \
console and then waits for a key: ${SNOWMAN_STORY}.")
  # (configure_file's CRLF reaches the template's own line ends alone.)
  string(REPLACE "\n" "\r\n" SNOWMAN_WINDOWS_INTRO "${SNOWMAN_WINDOWS_INTRO}")
  configure_file(${packaging}/README-windows.txt.in ${generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  # The version resource that Explorer's Properties show: 1.0 is 1,0,0,0.
  set(numbers)
  foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  string(JOIN "," SNOWMAN_VERSION_NUMBERS ${numbers})
  configure_file(${packaging}/snowman.rc.in ${generated}/snowman.rc @ONLY)
  target_sources(snowman PRIVATE ${generated}/snowman.rc)

  # The program is linked with no time stamp, but MinGW's strip gives it
  # one, from SOURCE_DATE_EPOCH or else from the clock: every install,
  # cpack's or `cmake --install --strip`, gives the changelog's date.
  install(CODE "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${SNOWMAN_SOURCE_DATE})
endif()")
  install(TARGETS snowman RUNTIME DESTINATION .)
  install(FILES ${generated}/README.txt ${generated}/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME snowman-${PROJECT_VERSION}-win64)
else()
  # The manual page and the changelog, compressed as Debian wants them:
  # the most that gzip can do, with no name or time stamp inside.
  configure_file(${PROJECT_SOURCE_DIR}/doc/snowman.1.in ${generated}/snowman.1 @ONLY)
  foreach(doc snowman.1 changelog)
    add_custom_command(OUTPUT ${generated}/${doc}.gz
                       COMMAND gzip -9 -n -c ${generated}/${doc} > ${generated}/${doc}.gz
                       DEPENDS ${generated}/${doc})
  endforeach()
  add_custom_target(docs ALL DEPENDS ${generated}/snowman.1.gz ${generated}/changelog.gz)

  # The licence in the machine-readable copyright format, and its holder
  # and year as the licence gives them.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEAR HOLDER\" line to read")
  endif()
  set(copyright "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${generated}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: snowman\n\n"
       "Files: *\n"
       "Copyright: ${copyright}\n"
       "License: Expat\n"
       " ${licence}\n")

  install(TARGETS snowman RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${generated}/snowman.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What `cmake --install` put in place, for the uninstall: its prefix,
  # then its files.  CMake's own install_manifest.txt will not do, since
  # every package target's staged install (into DESTDIR) writes it again
  # with the package's paths, /usr/bin/snowman among them; so only an
  # install with no DESTDIR writes this record.  The last of the install
  # rules, so that every file is in the list.
  set(SNOWMAN_INSTALLED ${CMAKE_BINARY_DIR}/installed.txt)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/record-install.cmake.in
                 ${CMAKE_BINARY_DIR}/record-install.cmake @ONLY)
  install(SCRIPT ${CMAKE_BINARY_DIR}/record-install.cmake)
  # Each install writes these lists into the files that are there: made
  # now, by whoever configures, they stay theirs after a `sudo cmake
  # --install`, which would otherwise leave them root's and stop every
  # later install, test and package made in this folder.
  foreach(list install_manifest.txt installed.txt)
    if(NOT EXISTS ${CMAKE_BINARY_DIR}/${list})
      file(TOUCH ${CMAKE_BINARY_DIR}/${list})
    endif()
  endforeach()
  # `sudo cmake -P build/uninstall.cmake` takes the install away again.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake
                 @ONLY)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # snowman_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from the binary
  # The staged directories are not the umask's either.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # An RPM too, for Fedora, openSUSE and RHEL, where rpmbuild is installed:
  # snowman-1.0-1.x86_64.rpm.
  # rpmbuild cannot build in a folder whose path holds a space: there the
  # .deb alone is made, and the build says so.
  find_program(SNOWMAN_RPMBUILD rpmbuild)
  set(SNOWMAN_RPM_SKIPPED "")
  if(SNOWMAN_RPMBUILD AND PROJECT_BINARY_DIR MATCHES " ")
    set(SNOWMAN_RPM_SKIPPED "No RPM: rpmbuild cannot build in ${PROJECT_BINARY_DIR}, whose path \
holds a space. Build in a folder without one for the RPM too.")
    message(STATUS "${SNOWMAN_RPM_SKIPPED}")
  elseif(SNOWMAN_RPMBUILD)
    list(APPEND CPACK_GENERATOR RPM)
  endif()
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP Amusements/Graphics)
  if(snowman_rpm_arch)  # a cross build's, from its toolchain file
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${snowman_rpm_arch})
  endif()
  set(CPACK_PACKAGE_RELOCATABLE OFF)
  set(CPACK_RPM_CHANGELOG_FILE ${SNOWMAN_RPM_CHANGELOG})
  # Its own files only: the manual's folders belong to the system, and so
  # does the folder of the licences, where the RPM's is marked as one
  # (%license), as Fedora's packages mark theirs.  The licence goes there
  # in the RPM alone (cpack-pre-build.cmake).
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
                                                    /usr/share/licenses)
  set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/snowman/LICENSE")
  # The packager is the .deb's maintainer.  The build host and the build
  # time are not the builder's, so that two builds are the same; the
  # program is already stripped and its manual page compressed, so
  # rpmbuild's own finishing (with the build machine's strip, even on a
  # cross build's program) and its debug package are left out.
  # rpm's database, which rpmbuild opens, is kept in the build tree:
  # Debian's rpm keeps a user's in their home (~/.rpmdb).
  set(CPACK_RPM_SPEC_MORE_DEFINE
      "%define _dbpath ${PROJECT_BINARY_DIR}/rpmdb
%define packager ${CPACK_PACKAGE_CONTACT}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none
%define debug_package %{nil}
%define __os_install_post %{nil}")
endif()

set(CPACK_PACKAGE_NAME snowman)
set(CPACK_PACKAGE_VENDOR "the snowman authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SNOWMAN_SUMMARY}")
snowman_wrap(description 75 "snowman plays one fixed animation of ${SNOWMAN_FRAMES} frames \
of plain ASCII text in the terminal: ${SNOWMAN_STORY}. Then it waits for a key.")
set(CPACK_PACKAGE_DESCRIPTION
    "${description}

The manual page, snowman(1), says in full what it does on a terminal, with
files and pipes, and with keys and signals.")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

# Packages made from the same source are the same, byte for byte, whoever
# makes them, wherever and whenever: every time stamp in them is the newest
# changelog entry's, and cpack's scripts give every file the same mode and
# pack every member in the same order.
# What the package targets say without python3, here and in
# cpack-options.cmake (should python3 go after the build is configured).
set(SNOWMAN_NEEDS_PYTHON3 "Making the packages the same for every builder needs python3, \
which was not installed when this build was configured: sudo apt install python3, then \
configure again (cmake -B ${PROJECT_BINARY_DIR}).")
# The program as the build makes it (where add_executable puts it).
set(SNOWMAN_BUILT_PROGRAM ${CMAKE_BINARY_DIR}/snowman${CMAKE_EXECUTABLE_SUFFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake.in ${generated}/cpack-options.cmake
               @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${generated}/cpack-options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-pre-build.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-post-build.cmake)

# The source package: what git tracks, as one tarball.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME snowman-${PROJECT_VERSION})

# Without python3 no package is made, rather than packages that differ
# from one builder to the next: the package targets say so and stop, with
# nothing else said.  (CPack, stopped from its own scripts, would add
# errors of its own.)  The tests take python3 from here too; cpack looks
# it up again once, in cpack-options.cmake, should it have gone since.
find_program(SNOWMAN_PYTHON3 python3)
if(SNOWMAN_PYTHON3)
  include(CPack)
else()
  # Said by the package targets when they are asked for, and only then: a
  # build that makes no package has nothing to be told about them.
  foreach(target package package_source)
    add_custom_target(${target} COMMAND ${CMAKE_COMMAND} -E echo "${SNOWMAN_NEEDS_PYTHON3}"
                                COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  endforeach()
endif()
