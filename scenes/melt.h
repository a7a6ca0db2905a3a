// The melt act: the snow keeps falling while the snowman melts.  The hat
// sinks a row per frame, one more part of the body is gone each time, and
// the stick arms droop, then stand upright in the snow beside the hat.
#pragma once

#include <array>

#include "player/frame.h"

inline constexpr std::array melt_act = {
    // Frame 8: the face is gone.
    picture(100, R"(
             *
       *           *
             ___
     *    *_|___|_ *   *
        *   \~_ /       *
   *  _\*__/ '-' \__./_
   *   /   \  o  /   \   *
  *   *   / '---' \    *      *
         |    o    |
   ---*---\   o   /---------*
           '-----'`
)"),
    // Frame 9: the nose and mouth are gone.
    picture(100, R"(
   *                *
              *
         *        *
             ___
    *   * *_|___|_  *  *
      _\.__/ '-' \___/_ *
  *    /   \  o  /   \
     *    / '---' \        *
    * *  |    o    |     *     *
   ---.---\   o   /---------.
           '-----'`
)"),
    // Frame 10: the neck is gone; the brim sinks into the arms.
    picture(100, R"(
          *
     *       *     *

           *       *
       *  *  ___
    *_\__ _|___|_ _*_/_ *
      /   \  o  /   \    *
   *      / '---' \
      *  |    o    |        *
   -*---*-\   o   /-----*-----*
           '-----'`
)"),
    // Frame 11: the upper body is gone; the arms droop.
    picture(100, R"(
  *                    *
            *
     *         *   *

             *       *
        *  * ___     _
    * _/   _|___|_  *|\*
      /|  / '---' \      *
   *     |    o    |
   -.--*.-\   o   /-----.--*--.
           '-----'`
)"),
    // Frame 12: the waist is gone; the arms stand as sticks.
    picture(100, R"(
         *       *
   *                   *
            *
      *         *  *
             *
                      *
    *   *   *___      |
      |    _|___|_  */|\  *
     /|\|    o    |     *
   -*--.--\   o   /--------.---
           '-----'`
)"),
    // Frame 13: the lower body is gone.
    picture(100, R"(
     *           *
         *             *
   *
      *     *
                *    *
              *         *
  *
          *  *__      |
      |    _|___|_ * /|\    *
   -./|\-\   o   /------*-----
           '-----'`
)"),
    // Frame 14: the body bottom is gone; the brim is in the ground.
    picture(100, R"(
        *           *
    *             *
           *            *
     *
       *    *
               *    *  *
               *
   *
          *  ___*     !
   ---|----_|___|_-*-/!\--.-*---
     /|\  '-----'`
)"),
};
