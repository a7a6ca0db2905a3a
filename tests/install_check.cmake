# Installs into a scratch prefix laid out as /usr/local is on Debian (bin,
# share/man), beside another program's files, and checks that the program
# and its manual page (compressed, as Debian wants it), the copyright and
# the changelog land where they go; then that the README's way to take them
# away, uninstall.cmake, leaves the prefix as it was: the other program's
# files and folders, and no folder the install made.  It does so straight
# after the install, as the README has it, and after a package's staged
# install in between (the package target's, into DESTDIR), whose files
# are not the uninstall's to take.
#   cmake -DBUILD_DIR=... -P install_check.cmake
set(prefix "${BUILD_DIR}/install-check")
set(staged "${BUILD_DIR}/install-check-staged")
set(others bin/other share/doc/other/README share/man/man1/other.1)
# What the install puts under the prefix.
set(installed bin/snowman share/man/man1/snowman.1.gz share/doc/snowman/copyright
              share/doc/snowman/changelog.gz)
set(gone share/doc/snowman/copyright)
# A file outside the prefix that the record names (a record made by hand,
# or by an older build): left alone, and said to be.
set(outside "${BUILD_DIR}/install-check-outside/kept")
# A fresh prefix, laid out as /usr/local is, holding another program's
# files (the names given), and the install into it.
function(install_afresh)
  file(REMOVE_RECURSE "${prefix}")
  file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/share/man")
  foreach(other IN LISTS ARGN)
    file(WRITE "${prefix}/${other}" "another program's\n")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
  endif()
endfunction()
foreach(between "nothing" "a package's staged install")
  file(REMOVE_RECURSE "${staged}")
  install_afresh(${others})
  foreach(file IN LISTS installed)
    if(NOT EXISTS "${prefix}/${file}")
      message(FATAL_ERROR "${file} was not installed")
    endif()
  endforeach()
  if(between STREQUAL "a package's staged install")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${staged}" "${CMAKE_COMMAND}"
                            --install "${BUILD_DIR}" --prefix /usr
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the staged install failed: ${result}")
    endif()
  endif()
  file(WRITE "${outside}" "not the install's\n")
  file(APPEND "${BUILD_DIR}/installed.txt" "${outside}\n")
  # One file taken away by hand since: nothing to remove, and not said to be.
  file(REMOVE "${prefix}/${gone}")
  # As the README has it: no prefix given.
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD_DIR}/uninstall.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE said)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake -P ${BUILD_DIR}/uninstall.cmake failed: ${result}")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${prefix}" "${prefix}/*")
  list(SORT left)
  set(as_it_was bin bin/other share share/doc share/doc/other share/doc/other/README share/man
                share/man/man1 share/man/man1/other.1)
  if(NOT left STREQUAL as_it_was)
    message(FATAL_ERROR "with ${between} between the install and the uninstall, uninstall.cmake "
                        "leaves the prefix holding ${left}, not ${as_it_was}, as it was. "
                        "It said:\n${said}")
  endif()
  string(FIND "${said}" "Left alone, outside ${prefix}: ${outside}" at)
  if(NOT EXISTS "${outside}" OR at LESS 0)
    message(FATAL_ERROR "uninstall.cmake did not leave ${outside}, outside the prefix, alone and "
                        "say so: ${said}")
  endif()
  # It says what it takes away, each file by name, and nothing else.
  foreach(file IN LISTS installed)
    string(FIND "${said}" "Removing: ${prefix}/${file}" at)
    if(file STREQUAL gone AND NOT at LESS 0)
      message(FATAL_ERROR "uninstall.cmake said it removed ${prefix}/${file}, which was gone: "
                          "${said}")
    elseif(NOT file STREQUAL gone AND at LESS 0)
      message(FATAL_ERROR "uninstall.cmake did not say it removed ${prefix}/${file}: ${said}")
    endif()
  endforeach()
  file(READ "${BUILD_DIR}/installed.txt" record)
  if(NOT record STREQUAL "")
    message(FATAL_ERROR "uninstall.cmake left installed.txt naming files: ${record}")
  endif()
  # Run again, with nothing installed, it says so.
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD_DIR}/uninstall.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE said)
  string(FIND "${said}" "Nothing to take away: ${BUILD_DIR}/installed.txt names no install" at)
  if(NOT result EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "uninstall.cmake run again exited ${result} and did not say there was "
                        "nothing to take away: ${said}")
  endif()
endforeach()
# Given a prefix of its own (-DPREFIX=..., as its usage says), it takes
# away only what is under that one: here bin, where the program is.  The
# rest it leaves, and says so.
install_afresh()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DPREFIX=${prefix}/bin" -P "${BUILD_DIR}/uninstall.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "with -DPREFIX=${prefix}/bin, uninstall.cmake failed: ${result}: ${said}")
endif()
foreach(file IN LISTS installed)
  string(FIND "${said}" "Left alone, outside ${prefix}/bin: ${prefix}/${file}" at)
  if(file MATCHES "^bin/" AND EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "with -DPREFIX=${prefix}/bin, uninstall.cmake left ${file}: ${said}")
  elseif(NOT file MATCHES "^bin/" AND (NOT EXISTS "${prefix}/${file}" OR at LESS 0))
    message(FATAL_ERROR "with -DPREFIX=${prefix}/bin, uninstall.cmake did not leave ${file}, "
                        "outside that prefix, alone and say so: ${said}")
  endif()
endforeach()
file(REMOVE_RECURSE "${prefix}" "${staged}" "${BUILD_DIR}/install-check-outside")
message(STATUS "installed where they go, and taken away again with nothing else touched")
