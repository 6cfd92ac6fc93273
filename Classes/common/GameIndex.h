#pragma once

// The job number, also the tag of its button in the menu.
enum E_GAME {
  GAME_FIRE = 0,
  GAME_POLICE = 1,
  GAME_DELIVERY = 2,
  GAME_CARPENTER = 3,
  GAME_PAINTER = 4,
  GAME_FARMER = 5,
  GAME_TEACHER = 6,
  GAME_DENTIST = 7,
  GAME_MECHANIC = 8,
  GAME_TRAIN = 9,
};

// How many jobs there are: every table with a row per job checks itself against it.
constexpr int kGameCount = GAME_TRAIN + 1;
