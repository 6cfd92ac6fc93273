#pragma once
// Where a child finds the carpenter's points and pieces, by picture set (1 and 2) less one,
// in world points: the painting step's check points, and the assembly's pile places and
// target places by piece. Shared by the job's tests and its headless run.
namespace carpenter_places {

constexpr float kCheckPoints[2][20][2] = {
    {{300, 470}, {300, 390}, {300, 310}, {300, 230}, {480, 470}, {480, 390}, {480, 310},
     {480, 230}, {660, 470}, {660, 390}, {660, 310}, {660, 230}, {840, 470}, {840, 390},
     {840, 310}, {840, 230}, {176, 464}, {180, 390}, {570, 426}, {758, 425}},
    {{304, 470}, {304, 390}, {304, 310}, {304, 230}, {484, 470}, {484, 390}, {484, 310},
     {484, 230}, {664, 470}, {664, 390}, {664, 310}, {664, 230}, {844, 470}, {844, 390},
     {844, 310}, {844, 230}, {381, 370}, {563, 370}, {744, 370}, {890, 340}},
};
constexpr int kPieceCounts[2] = {7, 6};
constexpr float kPiles[2][7][2] = {
    {{106, 69}, {294, 75}, {441, 63}, {550, 72}, {667, 68}, {828, 70}, {971, 63}},
    {{89, 81}, {255, 68}, {415, 69}, {602, 70}, {841, 73}, {965, 81}, {0, 0}},
};
constexpr float kTargets[2][7][2] = {
    {{407, 444}, {512, 226}, {234, 340}, {669, 313}, {342, 276}, {512, 394}, {790, 340}},
    {{368, 328}, {614, 215}, {790, 296}, {512, 394}, {667, 456}, {234, 340}, {0, 0}},
};

}  // namespace carpenter_places
