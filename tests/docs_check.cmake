# The README cannot be made from the frame table as the manual page and the
# Windows README are, so the numbers and the prompt it gives are checked
# against the table's here; and the documents configured from the table
# (the manual page, the Windows README, the packages' changelog) must
# carry its numbers where they say them.
# The README's story is the one the build gives the other documents, and
# its test command is the one .ci/run runs.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DCOLUMNS=... -DWINDOWS_COLUMNS=...
#         -DSCREEN_ROWS=... -DFRAMES=... -DRUN_SECONDS=... -DPROMPT=...
#         -DSTORY=... -P docs_check.cmake
string(STRIP "${PROMPT}" prompt)
set(numbers_from "the frame table (the scenes' pictures, player/frame.h) and cmake/frame_table.cmake")
set(prompt_from "pause_prompt in player/console.h")

# A text with its line breaks and indents read as single blanks, as a
# reader reads a paragraph.
function(flat text out)
  string(REGEX REPLACE "[ \n\r]+" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
# DOCUMENT must say PHRASE, made of facts kept in FROM; where it does not,
# the message quotes the phrase as it should stand and says where to go.
function(expect document path phrase from)
  file(READ "${path}" text)
  flat("${text}" text)
  flat("${phrase}" wanted)
  string(FIND "${text}" "${wanted}" at)
  if(at LESS 0)
    message(SEND_ERROR "${document} does not say\n  ${phrase}\nwith the numbers and texts of "
                       "${from}: write it so in ${document}, or put right what it comes from")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

set(readme "${SOURCE_DIR}/README.md")
expect(README.md ${readme} "A window of ${COLUMNS} columns by ${SCREEN_ROWS} rows shows the whole picture" "${numbers_from}")
expect(README.md ${readme} "at least ${WINDOWS_COLUMNS} columns by ${SCREEN_ROWS} rows" "${numbers_from}")
expect(README.md ${readme} "at least ${COLUMNS} columns by ${SCREEN_ROWS} rows (${WINDOWS_COLUMNS} on Windows)" "${numbers_from}")
expect(README.md ${readme} "\"${prompt}\"" "${prompt_from}")
expect(README.md ${readme} "waits for a key: ${STORY}." "SNOWMAN_STORY in cmake/story.cmake")

# The README's test command, from its first cmake on (the install before
# it is the machine's), is the command .ci/run runs as the README's.
file(STRINGS ${readme} test_command REGEX "ctest --test-dir build")
list(LENGTH test_command commands)
if(NOT commands EQUAL 1)
  message(SEND_ERROR "README.md has ${commands} lines with \"ctest --test-dir build\", not the "
                     "one test command: mend README.md or this check")
  math(EXPR failures "${failures} + 1")
else()
  string(REGEX REPLACE "^.*&& (cmake -B )" "\\1" test_command "${test_command}")
  expect(.ci/run ${SOURCE_DIR}/.ci/run "${test_command}" "README.md's test command, which .ci/run runs")
endif()

set(manual "${BUILD_DIR}/packaging/snowman.1")
expect(doc/snowman.1.in ${manual} "animation of ${FRAMES} frames" "${numbers_from}")
expect(doc/snowman.1.in ${manual} "The holds add up to ${RUN_SECONDS} seconds" "${numbers_from}")
expect(doc/snowman.1.in ${manual} "A window of ${COLUMNS} columns and ${SCREEN_ROWS} rows" "${numbers_from}")
expect(doc/snowman.1.in ${manual} "at least ${WINDOWS_COLUMNS} columns wide" "${numbers_from}")
expect(doc/snowman.1.in ${manual} ".B ${prompt}" "${prompt_from}")
expect(doc/snowman.1.in ${manual} "frames in the terminal: ${STORY} and the credit line"
       "SNOWMAN_STORY in cmake/story.cmake")
# Which terminals have no size: either count 0, as the Sizes tests try.
expect(doc/snowman.1.in ${manual} "reports no size (0 rows or 0 columns"
       "the sizes the program takes for none, in Sizes/*")
# The Windows timer's resolution, as the Windows player asks for it.
file(STRINGS "${SOURCE_DIR}/player/console-win32.cc" period REGEX "timeBeginPeriod\\([0-9]+\\)")
string(REGEX REPLACE ".*timeBeginPeriod\\(([0-9]+)\\).*" "\\1" period "${period}")
expect(doc/snowman.1.in ${manual} "asks Windows for a ${period} ms timer"
       "timeBeginPeriod() in player/console-win32.cc")
# The example of a terminal that is not the controlling one takes the key
# from and draws on the same terminal, as OtherTerminal.* runs it.
file(READ "${manual}" manual_text)
if(NOT manual_text MATCHES "\"snowman </dev/pts/([0-9]+) >/dev/pts/([0-9]+)\""
   OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
  message(SEND_ERROR "doc/snowman.1.in does not give the other terminal's example as\n"
                     "  \"snowman </dev/pts/N >/dev/pts/N\"\nwith one terminal N for the key and "
                     "the frames: write it so in doc/snowman.1.in")
  math(EXPR failures "${failures} + 1")
endif()
# The exit statuses a shell reports for the signals named: 128 plus the
# signal's number, as bash's kill -l gives it on this system.
foreach(signal INT TERM)
  execute_process(COMMAND bash -c "kill -l ${signal}" OUTPUT_VARIABLE number
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  math(EXPR status_${signal} "128 + ${number}")
endforeach()
expect(doc/snowman.1.in ${manual}
       "(${status_INT} for Ctrl-C during the animation, ${status_TERM} for .BR kill )"
       "128 plus the numbers of SIGINT and SIGTERM")

# The status a run that ends at the key exits with, as every whole run
# in the tests wants it.
set(status_from "the exit status the tests want of a run that ends at the key (Runs/*, Terminal.*)")
expect(README.md ${readme} "the program exits with status 0" "${status_from}")
expect(doc/snowman.1.in ${manual} ".SH EXIT STATUS 0 once a key has been pressed at the prompt"
       "${status_from}")

# The changelog both packages carry (the RPM's is made from it).
expect(packaging/changelog.in ${BUILD_DIR}/packaging/changelog
       "the whole ${FRAMES}-frame animation" "${numbers_from}")

# The Windows README, as the Windows build makes it from its template.
set(PROJECT_VERSION "${VERSION}")
set(SNOWMAN_WINDOWS_COLUMNS ${WINDOWS_COLUMNS})
set(SNOWMAN_SCREEN_ROWS ${SCREEN_ROWS})
set(windows_readme "${BUILD_DIR}/docs-check-README-windows.txt")
configure_file("${SOURCE_DIR}/packaging/README-windows.txt.in" "${windows_readme}" @ONLY)
expect(packaging/README-windows.txt.in ${windows_readme}
       "at least ${WINDOWS_COLUMNS} columns wide and ${SCREEN_ROWS} rows high" "${numbers_from}")

if(failures EQUAL 0)
  message(STATUS "README.md, the manual page, the changelog and the Windows README give the "
                 "frame table's numbers and the prompt")
endif()
