// The snowfall act: the snowman in his top hat stands still in the middle
// of the picture while the snow drifts past him and settles on the ground.
#pragma once

#include <array>

#include "player/frame.h"

inline constexpr std::array snowfall_act = {
    // Frame 1: the whole snowman in the snow.
    picture(100, R"(
*     *
             ___   *
       *   _|___|_      *
  *       '=/a a\='  *
      *     \~_ /        *
     *_\___/ '-' \___/_
       /   \  o  /   \
  *       / '---' \   *
         |    o    |      *
   ---.---\   o   /-----.---
           '-----'`
)"),
    // Frame 2
    picture(100, R"(
 *    *
             ___  *
      *    _|___|_     *
 *        '=/a a\='   *
     *      \~_ /         *
   *  _\___/ '-' \___/_
       /   \  o  /   \
   *      / '---' \  *
         |    o    |     *
   -------\   o   /-----.---
           '-----'`
)"),
    // Frame 3: the top row of the sky is clear.
    picture(100, R"(

 *   *       ___
           _|___|_*
 *      * '=/a a\='   *
     *      \~_ /      *  *
      _\___/ '-' \___/_    *
     * /   \  o  /   \
          / '---' \
    *    |    o    |  *
   -------\   o   /-----*---
           '-----'`
)"),
    // Frame 4
    picture(100, R"(
   *            *        *
             ___
 *   *     _|___|_
 *      * '=/a a\='*
     *      \~_ /      *  *
      _\___/ '-' \___/_*    *
     * /   \  o  /   \
          / '---' \
         |    o    | *
   --*----\   o   /-----.---
           '-----'`
)"),
    // Frame 5
    picture(100, R"(
   *             *        *
    *        ___         *
     *     _|___|_
  *      *'=/a a\='*
  *   *     \~_ /       *
      _\___/ '-' \___/_*  *
       /   \  o  /   \       *
      *   / '---' \
         |    o    |
   --.----\   o   /--*------
           '-----'`
)"),
    // Frame 6
    picture(100, R"(
          *
   *         ___ *     *
     *     _|___|_         *
          '=/a a\='
*   *     * \~_ /   *   *
  *  *_\___/ '-' \___/_*  *
       /   \  o  /   \
          / '---' \           *
      *  |    o    |
   -------\   o   /--.------
           '-----'`
)"),
    // Frame 7: two flakes lie on the arms.
    picture(100, R"(
      *             *
           * ___
   *       _|___|_*    *
       *  '=/a a\='      *
   *        \~_ /
 *    _\*__/ '-' \_*_/_ *
  *   */   \  o  /   \ *    *
          / '---' \
      *  |    o    |          *
   -------\   o   /---------
           '-----'`
)"),
};
