// The closing act: a curtain line comes down the picture a row per frame,
// uncovering THE END above it while the last drops settle below it.  When
// it reaches the ground the credit line shows, and the last frame stays up
// ten times as long as the others.
#pragma once

#include <array>

#include "player/frame.h"

inline constexpr std::array closing_act = {
    // Frame 22: the curtain line on the top row.
    picture(100, R"(
  _________________________________






   .                .    .
           .
   .-.!..-.-.___-..-.--!.-----.---
     /!\   _|___|_   /!\
)"),
    // Frame 23
    picture(100, R"(

  __________________________________





   .                .    .
           .
   .-.!..-.-.___-..-.--!.-----.---
     /!\   _|___|_   /!\
)"),
    // Frame 24: the banner shows above the curtain.
    picture(100, R"(

      ___    __       __
  __________________________________





   .                .    .
   .-.!..-...___-..-.--!.-----.---
     /!\   _|___|_   /!\
)"),
    // Frame 25
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
   _______________________________





   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 26
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/
   _______________________________




   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 27
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/

   _______________________________



   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 28
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/


   _______________________________


   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 29
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/



   _______________________________

   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 30
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/




   _______________________________
   ...!..-...___-..-..-!..----.---
     /!\   _|___|_   /!\
)"),
    // Frame 31: the curtain on the ground; the credit line.
    picture(100, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/




              BY YORB
   _______________________________
     /!\   _|___|_   /!\
)"),
    // Frame 32: the end, held a whole second.
    picture(1000, R"(

      ___    __       __
       |  |_||_       |_ |\||\
       |  | ||_       |_ |\||/




              BY YORB

     ______________________________
)"),
};
