# The build's warnings, -Wall's, -Wextra's and -Wpedantic's, are errors
# where SNOWMAN_WERROR is on (as CI and the README's test command have it)
# and warnings where it is off: a file with one of each, built in this
# tree with its flags.
#   cmake -DBUILD_DIR=... -DWERROR=ON|OFF -P warning_check.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target warning_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(WERROR)
  set(kind error)
else()
  set(kind warning)
endif()
if(WERROR AND result EQUAL 0)
  message(FATAL_ERROR "with SNOWMAN_WERROR on, a file with warnings was built: ${said}")
elseif(NOT WERROR AND NOT result EQUAL 0)
  message(FATAL_ERROR "with SNOWMAN_WERROR off, a file with warnings was not built: ${said}")
endif()
foreach(warning "unused variable" "unused parameter" "zero.size array")
  if(NOT said MATCHES "${kind}: [^\n]*${warning}")
    message(SEND_ERROR "no ${kind} \"${warning}\" when the probe was built: ${said}")
  endif()
endforeach()
if(WERROR)
  message(STATUS "each kind of warning is an error")
else()
  message(STATUS "each kind of warning is a warning")
endif()
