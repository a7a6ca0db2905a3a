# The checked-in picture must be exactly what the frame table makes today.
#   cmake -DGENERATOR=... -DCHECKED_IN=doc/snowman.svg -DSCRATCH=... -DBUILD_DIR=...
#         -P readme_animation_check.cmake
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${CHECKED_IN}" "${SCRATCH}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "doc/snowman.svg is not what the frame table makes now; make it again "
                      "with\n  cmake --build ${BUILD_DIR} --target readme-animation\nand check "
                      "it in.")
endif()
