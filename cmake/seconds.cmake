# snowman_seconds(MS OUT): MS milliseconds in seconds, rounded to the
# nearest tenth, as the documents give a time: 3480 is "3.5", 3449 "3.4".
function(snowman_seconds ms out)
  math(EXPR tenths "(${ms} + 50) / 100")
  math(EXPR whole "${tenths} / 10")
  math(EXPR tenths "${tenths} % 10")
  set(${out} "${whole}.${tenths}" PARENT_SCOPE)
endfunction()
