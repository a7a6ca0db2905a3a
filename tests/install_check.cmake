# Installs into a scratch prefix and checks that the program and its manual
# page (compressed, as Debian wants it), the copyright and the changelog
# land where they go, and that removing the files install_manifest.txt
# names, as the README says, leaves none behind.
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
# The README's way to remove them: every file install_manifest.txt names.
file(STRINGS "${BUILD_DIR}/install_manifest.txt" manifest)
foreach(file IN LISTS manifest)
  file(REMOVE "${file}")
endforeach()
file(GLOB_RECURSE left "${prefix}/*")
if(left)
  message(FATAL_ERROR "removing what install_manifest.txt names leaves: ${left}")
endif()
file(REMOVE_RECURSE "${prefix}")
