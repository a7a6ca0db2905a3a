# Installs into a scratch prefix and checks that the program and its manual
# page (compressed, as Debian wants it), the copyright and the changelog
# land where they go.
set(prefix "${BUILD_DIR}/install-check")
file(REMOVE_RECURSE "${prefix}")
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
file(REMOVE_RECURSE "${prefix}")
