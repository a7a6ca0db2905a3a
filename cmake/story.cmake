# What the animation shows, said once for the manual page, the package
# description and the Windows README (Docs.NumbersAndPromptAreTheTables
# holds the README's, written by hand, to it):
#   SNOWMAN_STORY  the sentence's end, after "... waits for a key: "
set(SNOWMAN_STORY "a snowman in a top hat stands in falling snow, melts away until only his \
hat and his two stick arms are left, the snow turns to rain, and a curtain line comes down \
over THE END")

# snowman_wrap(OUT WIDTH TEXT): TEXT's words in lines of at most WIDTH
# characters, for the plain-text documents, which no reader refills.
function(snowman_wrap out width text)
  string(REGEX REPLACE "[ \n]+" ";" words "${text}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${wrapped}${line}" PARENT_SCOPE)
endfunction()
