# The README cannot be made from the frame table as the manual page and the
# Windows README are, so the numbers and the prompt it gives are checked
# against the table's here; and the documents configured from the table
# must carry its numbers where they say them.
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DCOLUMNS=... -DWINDOWS_COLUMNS=...
#         -DSCREEN_ROWS=... -DFRAMES=... -DPROMPT=... -P docs_check.cmake
string(STRIP "${PROMPT}" prompt)

# A document with its line breaks and indents read as single blanks.
function(read_flat path out)
  file(READ "${path}" text)
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(expect document text phrase)
  string(FIND "${text}" "${phrase}" at)
  if(at LESS 0)
    message(SEND_ERROR "${document} does not say \"${phrase}\", as the frame table has it")
  endif()
endfunction()

read_flat("${SOURCE_DIR}/README.md" readme)
expect(README.md "${readme}" "A window of ${COLUMNS} columns by ${SCREEN_ROWS} rows shows the whole picture")
expect(README.md "${readme}" "at least ${WINDOWS_COLUMNS} columns by ${SCREEN_ROWS} rows")
expect(README.md "${readme}" "at least ${COLUMNS} columns by ${SCREEN_ROWS} rows (${WINDOWS_COLUMNS} on Windows)")
expect(README.md "${readme}" "\"${prompt}\"")

read_flat("${BUILD_DIR}/packaging/snowman.1" manual)
expect(snowman.1 "${manual}" "animation of ${FRAMES} frames")
expect(snowman.1 "${manual}" "A window of ${COLUMNS} columns and ${SCREEN_ROWS} rows")
expect(snowman.1 "${manual}" "at least ${WINDOWS_COLUMNS} columns wide")
expect(snowman.1 "${manual}" ".B ${prompt}")
message(STATUS "README.md and the manual page give the frame table's numbers and the prompt")
