#include "desktop/RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A headless run longer than a day is a typing mistake, not a test.
constexpr double kMaxSeconds = 24 * 60 * 60;

bool parseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
  if (value <= 0 || value > kMaxSeconds) return false;
  seconds = value;
  return true;
}

bool parsePositiveInt(const char* text, int low, int high, int& number) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) return false;
  number = static_cast<int>(value);
  return true;
}

}  // namespace

bool isServiceAddress(const std::string& text) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-';
    if (!ok) return false;
  }
  int port = 0;
  return parsePositiveInt(text.c_str() + colon + 1, 1, 65535, port);
}

const char* RunnerOptions::usage() {
  return "usage: jobsgame [--assets DIR] [--writable DIR] [--service HOST:PORT] [--offline]\n"
         "                [--story N] [--shuffle-seed N]\n"
         "       jobsgame --headless --seconds S [--input FILE] [--shots DIR] [options above]\n"
         "  --assets DIR         the asset pack (default: the pack of the build)\n"
         "  --writable DIR       settings and fetched pictures (default: ~/.local/share/jobsgame)\n"
         "  --service HOST:PORT  the game's service\n"
         "  --offline            the host reports no network\n"
         "  --story N            open story N at its first page in place of the logo\n"
         "  --shuffle-seed N     shuffled orders from seed N (tests: a script must not rely\n"
         "                       on one run's orders)\n"
         "  --headless           no window: manual clock, 1/60 s frames, as fast as it can\n"
         "  --seconds S          headless: stop after S seconds of game time (status 0)\n"
         "  --wall-clock T       headless: the wall clock reads T seconds since 1970 (default\n"
         "                       1767225600); the jobs seed their draws from it, so another\n"
         "                       T brings other characters and picture sets\n"
         "  --input FILE         headless: timed events, one a line:\n"
         "                         T tap X Y | T down X Y | T move X Y | T up X Y\n"
         "                         T key back | T background | T foreground | T shot NAME\n"
         "                         T wait NAME LIMIT: when a node NAME shows, the events\n"
         "                         before it not yet played are dropped and T is now; if T\n"
         "                         comes first, the input holds for it, at most LIMIT s\n"
         "                       T in seconds since launch, X Y in design points from the\n"
         "                       bottom left, # starts a comment\n"
         "  --shots DIR          headless: where 'shot NAME' writes NAME.png\n";
}

bool RunnerOptions::parse(int argc, const char* const* argv, RunnerOptions& options,
                          std::string& error) {
  options = RunnerOptions();
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
      return true;
    }
    if (std::strcmp(arg, "--offline") == 0) {
      options.offline = true;
      continue;
    }
    if (std::strcmp(arg, "--headless") == 0) {
      options.headless = true;
      continue;
    }
    bool takesValue = std::strcmp(arg, "--assets") == 0 || std::strcmp(arg, "--writable") == 0 ||
                      std::strcmp(arg, "--service") == 0 || std::strcmp(arg, "--story") == 0 ||
                      std::strcmp(arg, "--shuffle-seed") == 0 ||
                      std::strcmp(arg, "--seconds") == 0 || std::strcmp(arg, "--wall-clock") == 0 ||
                      std::strcmp(arg, "--input") == 0 ||
                      std::strcmp(arg, "--shots") == 0;
    if (!takesValue) {
      error = std::string("unknown option '") + arg + "'";
      return false;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = std::string(arg) + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (std::strcmp(arg, "--assets") == 0) {
      options.assetsDir = value;
    } else if (std::strcmp(arg, "--writable") == 0) {
      options.writableDir = value;
    } else if (std::strcmp(arg, "--service") == 0) {
      if (!isServiceAddress(value)) {
        error = std::string("bad service address '") + value + "' (want HOST:PORT)";
        return false;
      }
      options.serviceHost = value;
    } else if (std::strcmp(arg, "--story") == 0) {
      if (!parsePositiveInt(value, 0, 9999, options.story)) {
        error = std::string("bad story number '") + value + "' (want a number from 0)";
        return false;
      }
    } else if (std::strcmp(arg, "--shuffle-seed") == 0) {
      if (!parsePositiveInt(value, 0, 2147483647, options.shuffleSeed)) {
        error = std::string("bad shuffle seed '") + value + "' (want a number from 0)";
        return false;
      }
    } else if (std::strcmp(arg, "--seconds") == 0) {
      if (!parseSeconds(value, options.seconds)) {
        error = std::string("bad number of seconds '") + value + "'";
        return false;
      }
      secondsGiven = true;
    } else if (std::strcmp(arg, "--wall-clock") == 0) {
      int seconds = 0;
      if (!parsePositiveInt(value, 0, 2147483647, seconds)) {
        error = std::string("bad wall clock '") + value + "' (want whole seconds since 1970, from 0)";
        return false;
      }
      options.wallClock = seconds;
    } else if (std::strcmp(arg, "--input") == 0) {
      options.inputFile = value;
    } else {
      options.shotsDir = value;
    }
  }
  if (!options.headless && (secondsGiven || options.wallClock >= 0 || !options.inputFile.empty() ||
                            !options.shotsDir.empty())) {
    error = "--seconds, --wall-clock, --input and --shots need --headless";
    return false;
  }
  if (options.headless && !secondsGiven) {
    error = "--headless needs --seconds S";
    return false;
  }
  return true;
}
