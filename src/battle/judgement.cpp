/*
 * Holds the scoring ranges of each attack and defence bar; callers must pass an index from 0 to 2.
 */
#include "battle/judgement.h"

namespace battle {

namespace {
constexpr Bound in(float v) { return {v, true}; }
constexpr Bound ex(float v) { return {v, false}; }

// On bar 0 a needle at 80 is perfect, 81 right and 156 wrong.
const BarWindows kAttack[kBarsPerKind] = {
    {{in(-20), in(155)}, {in(50), in(80)}},
    {{in(-185), in(-22)}, {in(-128), in(-100)}},
    {{in(-80), in(95)}, {ex(0), ex(26)}},
};
const BarWindows kDefence[kBarsPerKind] = {
    {{in(-22), in(155)}, {in(50), in(85)}},
    {{in(-150), in(26)}, {in(-76), in(-41)}},
    {{ex(-188), ex(-12)}, {ex(-110), ex(-78)}},
};
}  // namespace

const BarWindows& attackWindows(int bar) { return kAttack[bar]; }
const BarWindows& defenceWindows(int bar) { return kDefence[bar]; }

}  // namespace battle
