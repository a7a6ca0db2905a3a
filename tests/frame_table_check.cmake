# cmake/frame_table.cmake reads a copy of the scenes and the player's
# headers as the build reads them, or stops and names the file it could
# not read: a picture whose hold is not a number written as it is would
# otherwise be left out of every count the documents give.  And what it
# read is what the checks that are not CMake or C++ are handed in their
# environment (SNOWMAN_TABLE_ENVIRONMENT): the run under Wine takes its
# least time from there, the package checks their rows.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DFRAMES=... -DHOLDS_MS=...
#         -DHOLDS=... -DROWS_PER_FRAME=... -DROWS_PLAYED=... -DPROMPT=<...>
#         -P frame_table_check.cmake    (with that environment)
# (The prompt in <>, which keep its last blank through cmake -D.)
cmake_minimum_required(VERSION 3.20)
if(DEFINED READ_COPY)
  # One reading of a copy, in a cmake of its own: a stop ends only it.
  set(PROJECT_SOURCE_DIR ${READ_COPY})
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/frame_table.cmake)
  message(STATUS "read ${SNOWMAN_FRAMES} frames, ${SNOWMAN_HOLDS_MS} ms")
  return()
endif()

set(scratch ${WORK_DIR}/frame-table-check)
set(failed FALSE)
# case|file|text|what it becomes|what the stop must say, as the error it
# stops with (LINE: the line the first changed text is on)
set(cases
    "sound||||"
    "a named hold|scenes/thaw.h|picture\\(100,|picture(long_hold,|scenes/thaw.h:LINE: .*picture\\(long_hold,.*: the hold is not a number written as it is, which cmake/frame_table.cmake reads for the documents and the checks. write it as one, picture\\(100, R\""
    "a named hold, below a blank first line|scenes/thaw.h|^(.*)picture\\(100,|\n\\1picture(long_hold,|scenes/thaw.h:LINE: .*picture\\(long_hold,.*: the hold is not a number"
    "no join|scenes/frame_table.h|= join\\(|= joined(|scenes/frame_table.h: no join"
    "no rows|player/frame.h|rows_per_frame|frame_rows|player/frame.h: no rows_per_frame"
    "no width|player/frame.h|max_visible_length|widest_row|player/frame.h: no max_visible_length"
    "no prompt|player/console.h|pause_prompt|prompt_text|player/console.h: no pause_prompt")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 file)
  list(GET case 2 text)
  list(GET case 3 becomes)
  list(GET case 4 says)
  set(copy ${scratch}/copy)
  file(REMOVE_RECURSE ${copy})
  file(MAKE_DIRECTORY ${copy}/player)
  file(COPY ${SOURCE_DIR}/scenes DESTINATION ${copy})
  file(COPY ${SOURCE_DIR}/player/frame.h ${SOURCE_DIR}/player/console.h
       DESTINATION ${copy}/player)
  if(file)
    file(READ ${copy}/${file} before)
    string(REGEX REPLACE "${text}" "${becomes}" after "${before}")
    if(after STREQUAL before)
      message(SEND_ERROR "${name}: ${file} holds no \"${text}\" to change: mend the case")
      set(failed TRUE)
      continue()
    endif()
    file(WRITE ${copy}/${file} "${after}")
    if(says MATCHES "LINE")
      # (The new text, past what a case keeps of the old with \1.)
      string(REGEX REPLACE "^.*\\\\1" "" written "${becomes}")
      execute_process(COMMAND grep -n -m 1 -F "${written}" ${copy}/${file}
                      OUTPUT_VARIABLE found)
      string(REGEX REPLACE ":.*" "" line "${found}")
      string(REPLACE "LINE" "${line}" says "${says}")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DREAD_COPY=${copy} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "\n *" " " said "${out}")
  if(NOT file)
    if(NOT result EQUAL 0 OR NOT said MATCHES "read ${FRAMES} frames, ${HOLDS_MS} ms")
      message(SEND_ERROR "${name}: the sources as they are read as \"${said}\", "
                         "not ${FRAMES} frames of ${HOLDS_MS} ms in all")
      set(failed TRUE)
    endif()
  elseif(result EQUAL 0 OR NOT said MATCHES "CMake Error at [^ ]+ \\(message\\): ${says}")
    message(SEND_ERROR "${name}: with ${file}'s \"${text}\" made \"${becomes}\", reading the "
                       "frame table must stop with the error \"${says}\"; it said \"${said}\"")
    set(failed TRUE)
  endif()
endforeach()
file(REMOVE_RECURSE ${scratch})

string(REGEX REPLACE "^<(.*)>$" "\\1" PROMPT "${PROMPT}")
foreach(name HOLDS HOLDS_MS ROWS_PER_FRAME ROWS_PLAYED PROMPT)
  if(NOT "$ENV{SNOWMAN_${name}}" STREQUAL "${${name}}")
    message(SEND_ERROR "the checks are handed SNOWMAN_${name}=\"$ENV{SNOWMAN_${name}}\", not "
                       "\"${${name}}\" as cmake/frame_table.cmake read it: mend "
                       "SNOWMAN_TABLE_ENVIRONMENT there")
    set(failed TRUE)
  endif()
endforeach()
if(NOT failed)
  message(STATUS "the frame table is read, or the file it cannot read is named; the checks "
                 "are handed what was read")
endif()
