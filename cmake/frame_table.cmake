# The frame table's numbers, for what is written in CMake, shell and
# Python (the manual page, the package description, the package and
# Windows checks), read from the acts in the order the table joins them:
#   SNOWMAN_FRAMES          how many frames the table has
#   SNOWMAN_ROWS_PER_FRAME  the rows of every frame
#   SNOWMAN_COLUMNS         the most a row shows, and so the window's width
#   SNOWMAN_WINDOWS_COLUMNS the Windows console's width, one more
#   SNOWMAN_SCREEN_ROWS     a frame's rows and the line the cursor waits on
#   SNOWMAN_ROWS_PLAYED     every row of every frame, as a file gets them
#   SNOWMAN_HOLDS           each frame's hold in milliseconds, in order
#   SNOWMAN_HOLDS_MS        the holds added up
#   SNOWMAN_RUN_SECONDS     that in seconds, rounded to a tenth
# and the prompt after the last frame (player/console.h):
#   SNOWMAN_PROMPT
# Shape.CMakeReadsTheFrameTable checks them against the program's own.
# SNOWMAN_TABLE_ENVIRONMENT passes them to a test that is not C++.

file(READ ${PROJECT_SOURCE_DIR}/scenes/frame_table.h table)
if(NOT table MATCHES "frame_table = join\\(([a-z_, ]+)\\)")
  message(FATAL_ERROR "scenes/frame_table.h: no join(...) of the acts to read")
endif()
# Each act's header: snowfall_act is scenes/snowfall.h.
string(REPLACE "," ";" acts "${CMAKE_MATCH_1}")
list(TRANSFORM acts STRIP)
list(TRANSFORM acts REPLACE "_act$" ".h")
list(TRANSFORM acts PREPEND ${PROJECT_SOURCE_DIR}/scenes/)
# Every picture's hold, which must be a number written as it is: a hold
# CMake cannot read stops the build here, where it would otherwise be
# left out of every count.
set(SNOWMAN_HOLDS)
foreach(act IN LISTS acts)
  file(STRINGS ${act} pictures REGEX "(^|[^A-Za-z0-9_])picture\\(")
  foreach(line IN LISTS pictures)
    if(NOT line MATCHES "picture\\(([0-9]+),")
      # Its line number, for the message: the lines before it, counted.
      file(READ ${act} act_text)
      string(FIND "${act_text}" "${line}" at)
      string(SUBSTRING "${act_text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks line_number)
      math(EXPR line_number "${line_number} + 1")
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${act})
      string(STRIP "${line}" line)
      message(FATAL_ERROR "${name}:${line_number}: \"${line}\": the hold is not a number "
                          "written as it is, which cmake/frame_table.cmake reads for the "
                          "documents and the checks; write it as one, picture(100, R\"(...")
    endif()
    list(APPEND SNOWMAN_HOLDS ${CMAKE_MATCH_1})
  endforeach()
endforeach()
list(LENGTH SNOWMAN_HOLDS SNOWMAN_FRAMES)

file(READ ${PROJECT_SOURCE_DIR}/player/frame.h frame_header)
if(NOT frame_header MATCHES "rows_per_frame = ([0-9]+)")
  message(FATAL_ERROR "player/frame.h: no rows_per_frame to read")
endif()
set(SNOWMAN_ROWS_PER_FRAME ${CMAKE_MATCH_1})
if(NOT frame_header MATCHES "max_visible_length = ([0-9]+)")
  message(FATAL_ERROR "player/frame.h: no max_visible_length to read")
endif()
set(SNOWMAN_COLUMNS ${CMAKE_MATCH_1})
# The Windows console wraps a row as wide as its window.
math(EXPR SNOWMAN_WINDOWS_COLUMNS "${SNOWMAN_COLUMNS} + 1")
math(EXPR SNOWMAN_SCREEN_ROWS "${SNOWMAN_ROWS_PER_FRAME} + 1")
math(EXPR SNOWMAN_ROWS_PLAYED "${SNOWMAN_FRAMES} * ${SNOWMAN_ROWS_PER_FRAME}")

set(SNOWMAN_HOLDS_MS 0)
foreach(hold IN LISTS SNOWMAN_HOLDS)
  math(EXPR SNOWMAN_HOLDS_MS "${SNOWMAN_HOLDS_MS} + ${hold}")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/seconds.cmake)
snowman_seconds(${SNOWMAN_HOLDS_MS} SNOWMAN_RUN_SECONDS)

file(READ ${PROJECT_SOURCE_DIR}/player/console.h console_header)
if(NOT console_header MATCHES "pause_prompt = \"([^\"]*)\"")
  message(FATAL_ERROR "player/console.h: no pause_prompt to read")
endif()
set(SNOWMAN_PROMPT "${CMAKE_MATCH_1}")
# (A build configures again when they change; a check that reads them as
# a script has no build to tell.)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scenes/frame_table.h ${PROJECT_SOURCE_DIR}/player/frame.h
               ${PROJECT_SOURCE_DIR}/player/console.h ${acts})
endif()

string(JOIN " " holds_in_words ${SNOWMAN_HOLDS})
set(SNOWMAN_TABLE_ENVIRONMENT
    "SNOWMAN_ROWS_PER_FRAME=${SNOWMAN_ROWS_PER_FRAME}" "SNOWMAN_ROWS_PLAYED=${SNOWMAN_ROWS_PLAYED}"
    "SNOWMAN_HOLDS=${holds_in_words}" "SNOWMAN_HOLDS_MS=${SNOWMAN_HOLDS_MS}"
    "SNOWMAN_PROMPT=${SNOWMAN_PROMPT}")
