# Installs into a scratch prefix laid out as /usr/local is on Debian (bin,
# share/man), and checks that the program and its manual page (compressed,
# as Debian wants it), the copyright and the changelog land where they go;
# then that the README's way to take them away, uninstall.cmake, leaves the
# prefix as it was: no file, and no folder the install made.
#   cmake -DBUILD_DIR=... -P install_check.cmake
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
file(MAKE_DIRECTORY "${prefix}/bin" "${prefix}/share/man")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/snowman share/man/man1/snowman.1.gz share/doc/snowman/copyright
             share/doc/snowman/changelog.gz)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -DPREFIX=${prefix} -P "${BUILD_DIR}/uninstall.cmake"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake -P ${BUILD_DIR}/uninstall.cmake failed: ${result}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${prefix}" "${prefix}/*")
list(SORT left)
if(NOT left STREQUAL "bin;share;share/man")
  message(FATAL_ERROR "uninstall.cmake leaves the prefix holding ${left}, not bin, share and "
                      "share/man alone, as it was")
endif()
file(READ "${BUILD_DIR}/install_manifest.txt" manifest)
if(NOT manifest STREQUAL "")
  message(FATAL_ERROR "uninstall.cmake left install_manifest.txt naming files: ${manifest}")
endif()
file(REMOVE_RECURSE "${prefix}")
message(STATUS "installed where they go, and taken away again with nothing left")
