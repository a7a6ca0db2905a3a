# Builds one broken-frame fixture.  With no REASON it must build; with one,
# it must fail, and the compiler's messages must name that reason.
#   cmake -DBUILD_DIR=... -DTARGET=... [-DREASON=...] -P broken_frame_check.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(REASON STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the sound fixture did not build:\n${output}")
  endif()
  message(STATUS "the sound fixture builds")
elseif(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, and should not have: \"${REASON}\"")
elseif(NOT output MATCHES "error" OR NOT output MATCHES "${REASON}")
  message(FATAL_ERROR "${TARGET} failed, but not because \"${REASON}\":\n${output}")
else()
  message(STATUS "${TARGET} does not build: \"${REASON}\"")
endif()
