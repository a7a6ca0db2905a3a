// The thaw act: the snowman is gone.  His hat lies on the ground, his two
// stick arms stand upright in it beside the hat, and the flakes have
// turned into drops that fall row by row and settle on the ground row.
#pragma once

#include <array>

#include "player/frame.h"

inline constexpr std::array thaw_act = {
    // Frame 15: the flakes turn to drops; the hat and sticks reach the ground.
    picture(100, R"(
        .           .
   .             .
           .            .
     .
       .    .
               .    .  .
               .
   .
          .     .
   ---!------___---.---!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 16
    picture(100, R"(

   .                .
        .        .
     .     .            .

       .    .
               .    .  .
               .
   .
   ---!---.--___.--.---!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 17: one hyphen fewer before the right stick.
    picture(100, R"(


   .                .
        .  .            .
     .           .

       .    .
               .    .  .
               .
   .--!---.--___.--.--!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 18
    picture(100, R"(



   .                .
        .  .            .
     .           .

       .    .       .  .
               .
   .--!---.--___.--.---!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 19
    picture(100, R"(




   .                .
        .  .            .
     .           .
                       .
       .    .
   .--!---.--___-.--.--!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 20
    picture(100, R"(





   .                .
           .            .
     .  .        .
                       .
   .--!.--.-.___-.--.--!------.---
     /!\   _|___|_   /!\
)"),
    // Frame 21
    picture(100, R"(






   .                .
           .            .
     .  .        .
   .--!.--.-.___-.--.--!.-----.---
     /!\   _|___|_   /!\
)"),
};
