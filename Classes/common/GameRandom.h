#pragma once
#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

// The game's two sources of chance.
// - Draws: the C library's rand(), seeded from the wall clock when a job is set up, so a
//   test that fixes the wall clock gets the same draws every run.
// - Shuffles: one generator for the whole process, started on first use with its default
//   seed and never reseeded, so shuffled orders repeat from one start of the game to the
//   next.
// Main thread only.
class GameRandom {
 public:
  // srand() with the wall clock's seconds.
  static void seedFromClock();
  // rand() % range; 0 for a range below 1.
  static int draw(int range);

  // Fisher-Yates from the front: entry i swaps with entry i + u, u uniform in 0 .. n-1-i.
  template <typename RandomIt>
  static void shuffle(RandomIt first, RandomIt last) {
    auto n = last - first;
    if (n < 2) return;
    for (decltype(n) i = 0; i < n - 1; ++i) {
      auto u = static_cast<decltype(n)>(uniformUpTo(static_cast<std::uint64_t>(n - 1 - i)));
      if (u != 0) std::swap(first[i], first[i + u]);
    }
  }
  template <typename Container>
  static void shuffle(Container& items) {
    shuffle(std::begin(items), std::end(items));
  }

  // Uniform in 0 .. most from the shuffle generator: as many low bits of one output as
  // the range needs, drawn again while too big, so orders do not depend on how a
  // standard library builds its distributions.
  static std::uint64_t uniformUpTo(std::uint64_t most);

  // Tests only: the shuffle generator starts again from its default seed, or from another
  // one to show a test does not rely on one run's orders.
  static void restartShuffles();
  static void seedShuffles(std::uint32_t seed);

 private:
  static std::mt19937& shuffleGenerator();
};
