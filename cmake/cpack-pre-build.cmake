# Run by cpack once the files are staged, before it packs them: the same
# modes and times whatever the builder's umask and clock.
find_program(snowman_python3 python3)
if(snowman_python3)
  execute_process(COMMAND "${snowman_python3}" "${CMAKE_CURRENT_LIST_DIR}/normalize_archive.py"
                          --staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "$ENV{SOURCE_DATE_EPOCH}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
