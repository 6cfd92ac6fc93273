/*
 * Supplies rand() draws seeded from the clock and a separate generator for shuffles, so reseeding
 * one leaves the other's sequence alone.
 */
#include "common/GameRandom.h"

#include <cstdlib>

#include "engine/platform/Clock.h"

void GameRandom::seedFromClock() { std::srand(static_cast<unsigned>(engine::wallClockSeconds())); }

int GameRandom::draw(int range) {
  if (range < 1) return 0;
  return std::rand() % range;
}

std::mt19937& GameRandom::shuffleGenerator() {
  static std::mt19937 generator;  // default seed 5489
  return generator;
}

void GameRandom::restartShuffles() { seedShuffles(std::mt19937::default_seed); }

void GameRandom::seedShuffles(std::uint32_t seed) { shuffleGenerator().seed(seed); }

std::uint64_t GameRandom::uniformUpTo(std::uint64_t most) {
  if (most == 0) return 0;
  // Wraps to 0 when most is the largest 64-bit value; the loop below then accepts the first draw.
  std::uint64_t range = most + 1;
  int bits = 0;
  while (bits < 64 && (most >> bits) != 0) ++bits;
  std::mt19937& generator = shuffleGenerator();
  std::uint64_t value;
  do {
    // One 32-bit output covers any range a shuffle meets; wider ones take two.
    value = generator();
    if (bits > 32) value = (value << 32) | generator();
    // For most = 5 three bits are kept, giving 0 to 7; 6 and 7 are drawn again. A modulo would
    // favour low values.
    if (bits < 64) value &= (std::uint64_t{1} << bits) - 1;
  } while (range != 0 && value >= range);
  return value;
}
