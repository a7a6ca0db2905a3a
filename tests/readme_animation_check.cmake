# The checked-in picture must be exactly what the frame table makes today,
# and the readme-animation target must be what writes it.
#   cmake -DGENERATOR=... -DCHECKED_IN=doc/snowman.svg -DSCRATCH=... -DBUILD_DIR=...
#         -P readme_animation_check.cmake
# Made in silence: a word from the readme-animation target would read as
# a fault.
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE result OUTPUT_VARIABLE said
                ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}: ${said}")
endif()
if(NOT said STREQUAL "")
  message(SEND_ERROR "the generator made the picture and said: ${said}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${CHECKED_IN}" "${SCRATCH}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "doc/snowman.svg is not what the frame table and the prompt make now; make "
                      "it again with\n  cmake --build ${BUILD_DIR} --target readme-animation\n"
                      "and check it in.")
endif()
# The target that message names writes the checked-in picture, and no
# other file: its command, as the build tool would run it (-n).
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target readme-animation -v
                        -- -n
                RESULT_VARIABLE result OUTPUT_VARIABLE commands ERROR_VARIABLE commands)
get_filename_component(generator_name "${GENERATOR}" NAME)
string(REGEX MATCHALL "[^\n]*${generator_name} [^\n]*" runs "${commands}")
string(LENGTH "${runs}" length)
string(LENGTH " ${CHECKED_IN}" tail)
math(EXPR from "${length} - ${tail}")
if(from LESS 0)
  set(from 0)
endif()
string(SUBSTRING "${runs}" ${from} -1 last)
if(NOT result EQUAL 0 OR NOT last STREQUAL " ${CHECKED_IN}")
  message(SEND_ERROR "the readme-animation target does not write ${CHECKED_IN}: it runs "
                     "\"${runs}\"")
endif()
# A picture it cannot write (where a folder stands, or on a full disk) is
# a failure that names the file, not a success that leaves the old
# picture or part of one.
set(folder "${SCRATCH}.folder")
file(MAKE_DIRECTORY "${folder}")
foreach(target "${folder}" /dev/full)
  execute_process(COMMAND "${GENERATOR}" "${target}" RESULT_VARIABLE result ERROR_VARIABLE said)
  if(result EQUAL 0 OR NOT said MATCHES "cannot write ")
    message(SEND_ERROR "the generator, unable to write ${target}, exited ${result} and said: "
                       "${said}")
  endif()
endforeach()
file(REMOVE_RECURSE "${folder}")
# Run by hand with no picture to write, or with more than one, it says how
# it is run, under the name it was run by, and writes nothing.
foreach(arguments "" "one.svg;two.svg")
  execute_process(COMMAND "${GENERATOR}" ${arguments} RESULT_VARIABLE result ERROR_VARIABLE said
                  WORKING_DIRECTORY "${BUILD_DIR}")
  if(NOT result EQUAL 2 OR NOT said STREQUAL "usage: ${GENERATOR} OUTPUT.svg\n")
    message(SEND_ERROR "the generator, given \"${arguments}\", exited ${result} and said: ${said}")
  endif()
endforeach()
if(EXISTS "${BUILD_DIR}/one.svg" OR EXISTS "${BUILD_DIR}/two.svg")
  message(SEND_ERROR "the generator, given two pictures to write, wrote one")
  file(REMOVE "${BUILD_DIR}/one.svg" "${BUILD_DIR}/two.svg")
endif()
