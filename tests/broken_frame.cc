// Frames that must not compile, one per BROKEN value.  BROKEN 0 is a sound
// frame, so that the others fail for their own fault and not the fixture's.
#include <array>

#include "player/frame.h"

#if BROKEN == 0  // a sound frame
constexpr std::array frames = {picture(100, R"(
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
constexpr std::array frames = {picture(100, R"(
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
constexpr std::array frames = {picture(100, R"(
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
constexpr std::array frames = {picture(100, R"(a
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
constexpr std::array frames = {picture(100, R"(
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
constexpr std::array frames = {picture(100, R"(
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
#endif

static_assert(well_formed(frames));

int main() { return 0; }
