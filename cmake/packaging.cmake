# What gets installed, and the packages cpack makes of it: a Debian package
# on Linux, a zip on Windows.  The version in each comes from project().

set(SNOWMAN_SUMMARY "ASCII animation of a snowman melting in the snow")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

if(WIN32)
  # Windows: one folder with the program, a README and the licence, with
  # the line ends Notepad expects.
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

  install(TARGETS snowman RUNTIME DESTINATION .)
  install(FILES ${generated}/README.txt ${generated}/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME snowman-${PROJECT_VERSION}-win64)
else()
  # The manual page and the changelog, compressed as Debian wants them:
  # the most that gzip can do, with no name or time stamp inside.
  configure_file(${PROJECT_SOURCE_DIR}/doc/snowman.1.in ${generated}/snowman.1 @ONLY)
  configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
  foreach(doc snowman.1 changelog)
    add_custom_command(OUTPUT ${generated}/${doc}.gz
                       COMMAND gzip -9 -n -c ${generated}/${doc} > ${generated}/${doc}.gz
                       DEPENDS ${generated}/${doc})
  endforeach()
  add_custom_target(docs ALL DEPENDS ${generated}/snowman.1.gz ${generated}/changelog.gz)

  # The licence in the machine-readable copyright format.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${generated}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: snowman\n\n"
       "Files: *\n"
       "Copyright: 2026 the snowman authors\n"
       "License: Expat\n"
       " ${licence}\n")

  install(TARGETS snowman RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${generated}/snowman.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # snowman_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from the binary
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

set(CPACK_PACKAGE_NAME snowman)
set(CPACK_PACKAGE_VENDOR "the snowman authors")
set(CPACK_PACKAGE_CONTACT "the snowman authors <maintainers@users.noreply.c-seed-48b38485.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SNOWMAN_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION
    "snowman plays one fixed animation of 32 frames of plain ASCII text in the
terminal: a snowman in a top hat stands in falling snow, melts away until
only his hat and his two stick arms are left, the snow turns to rain, and a
curtain line comes down over THE END. Then it waits for a key.

The whole run takes a little over four seconds. Keys typed while it plays
are not shown, and the terminal is left as it was found, however the
program ends.")
set(CPACK_STRIP_FILES ON)

# Packages made from the same source are the same, byte for byte: every
# time stamp in them is that of the newest changelog entry, as in Debian's
# own package builds, unless SOURCE_DATE_EPOCH says otherwise when cpack
# runs.  The entry's date ("Sun, 20 Dec 2026 12:00:00 +0000") in seconds
# since 1970, by the days-from-civil count of the proleptic calendar.
file(STRINGS ${packaging}/changelog.in trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES
   " ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "no date in the changelog's newest entry: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
math(EXPR offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR year_of_era "${year} % 400")
math(EXPR days "(${year} / 400) * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 \
                - ${year_of_era} / 100 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR SNOWMAN_SOURCE_DATE "${days} * 86400 + ${seconds} - ${offset}")
file(WRITE ${generated}/cpack-options.cmake
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
     "  set(ENV{SOURCE_DATE_EPOCH} ${SNOWMAN_SOURCE_DATE})\n"
     "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${generated}/cpack-options.cmake)
include(CPack)
