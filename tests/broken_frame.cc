// Frames that must not compile, one per BROKEN value: picture() alone
// must stop each.  BROKEN 0 is a sound frame, so that the others fail for
// their own fault and not the fixture's.
#include <array>

#include "player/frame.h"

#if BROKEN == 0  // a sound frame
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
a
b
c
d
e
f
g
h
i
j
k
)")};
#elif BROKEN == 1  // ten rows
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
a
b
c
d
e
f
g
h
i
j
)")};
#elif BROKEN == 2  // twelve rows
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
a
b
c
d
e
f
g
h
i
j
k
l
)")};
#elif BROKEN == 3  // the picture starts on the opening line
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(a
b
c
d
e
f
g
h
i
j
k
)")};
#elif BROKEN == 4  // 37 characters show
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
-------------------------------------
b
c
d
e
f
g
h
i
j
k
)")};
#elif BROKEN == 5  // a digit
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
snowman 2
b
c
d
e
f
g
h
i
j
k
)")};
#elif BROKEN == 6  // held for no time
[[maybe_unused]] constexpr std::array frames = {picture(0, R"(
a
b
c
d
e
f
g
h
i
j
k
)")};
#elif BROKEN == 7  // 41 characters with the blanks after them
[[maybe_unused]] constexpr std::array frames = {picture(100, R"(
a                                        
b
c
d
e
f
g
h
i
j
k
)")};
#endif

int main() { return 0; }
