# The build's warnings, -Wall's, -Wextra's and -Wpedantic's, are errors
# where SNOWMAN_WERROR is on (as CI and the README's test command have it)
# and warnings where it is off (as a plain build has it): a file with one
# of each, built in this tree with its flags, and, given OTHER_DIR, in a
# tree of its own configured with the other setting and the same compiler.
#   cmake -DBUILD_DIR=... -DWERROR=ON|OFF [-DSOURCE_DIR=... -DOTHER_DIR=...
#         -DCXX=...] -P warning_check.cmake
function(judge werror result said where)
  if(werror)
    set(kind error)
  else()
    set(kind warning)
  endif()
  if(werror AND result EQUAL 0)
    message(FATAL_ERROR "with SNOWMAN_WERROR on (${where}), a file with warnings was built: "
                        "${said}")
  elseif(NOT werror AND NOT result EQUAL 0)
    message(FATAL_ERROR "with SNOWMAN_WERROR off (${where}), a file with warnings was not built: "
                        "${said}")
  endif()
  foreach(warning "unused variable" "unused parameter" "zero.size array")
    if(NOT said MATCHES "${kind}: [^\n]*${warning}")
      message(SEND_ERROR "no ${kind} \"${warning}\" when the probe was built (${where}): ${said}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target warning_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
judge("${WERROR}" "${result}" "${said}" "this tree")
if(DEFINED OTHER_DIR)
  if(WERROR)
    set(other OFF)
  else()
    set(other ON)
  endif()
  file(REMOVE_RECURSE "${OTHER_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${OTHER_DIR}"
                          -DBUILD_TESTING=ON -DSNOWMAN_WERROR=${other} "-DCMAKE_CXX_COMPILER=${CXX}"
                  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE said)
  if(NOT configured EQUAL 0)
    file(REMOVE_RECURSE "${OTHER_DIR}")
    message(FATAL_ERROR "a tree with SNOWMAN_WERROR ${other} could not be configured: ${said}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${OTHER_DIR}" --target warning_probe
                  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  file(REMOVE_RECURSE "${OTHER_DIR}")
  judge("${other}" "${result}" "${said}" "a tree configured with it ${other}")
endif()
message(STATUS "each kind of warning is an error where asked, and a warning elsewhere")
