/*
 * Turns the command line into a filled RunnerOptions, or into one error text at the first argument
 * it cannot use. RunnerOptions::parse walks the arguments once and hands values with a fixed form
 * to small checkers that write their result only on success. A --set argument goes through a table
 * of permitted keys, whose kind decides both the check and the type the value is kept as. Rules
 * that tie options to each other are tested after the walk, so the order of options does not
 * matter to them. Nothing is stored, opened or started here; the result is only data for the
 * caller.
 */
#include "desktop/RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "host/DesktopHost.h"

namespace {

// A headless run longer than a day is a typing mistake, not a test.
constexpr double kMaxSeconds = 24 * 60 * 60;

// Accepts what strtod reads to the very end of the text, so "2.5" and "1e3" pass while "10s" stops
// at the 's' and fails. errno is cleared first because strtod sets it on a range error but never
// resets it. "inf" and "nan" parse without error, hence the isfinite test. Zero is refused,
// exactly 86400 is allowed.
bool parseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
  if (value <= 0 || value > kMaxSeconds) return false;
  seconds = value;
  return true;
}

// Despite the name, zero passes when `low` is 0. `high` must fit an int, since the range test on
// the long is what makes the cast below lossless. An empty text leaves `end` at `text` and fails,
// and `number` keeps its old value on every failure.
bool parsePositiveInt(const char* text, int low, int high, int& number) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) return false;
  number = static_cast<int>(value);
  return true;
}

// The kind also settles which alternative of Setting::Value is filled: Switch gives a bool, Number
// an int, Word and Address a string.
enum class SettingKind { Switch, Number, Word, Address };

struct SettableKey {
  const char* key;
  SettingKind kind;
};

// The host's own stored settings (host/DesktopHost.h), and where the policy pages and the
// content files come from; nothing else in the store is the command line's to change.
constexpr SettableKey kSettableKeys[] = {
    {"host_wifi", SettingKind::Switch},        {"host_network", SettingKind::Switch},
    {"host_open_pages", SettingKind::Switch},  {"host_version_code", SettingKind::Number},
    {"host_package_id", SettingKind::Word},    {"host_country", SettingKind::Word},
    {"policy_host", SettingKind::Address},     {"content_host", SettingKind::Address},
};

// Counted in bytes: 100 pass, 101 do not.
constexpr size_t kMaxWordLength = 100;

// Plain ASCII ranges keep the answer independent of the locale; a byte of an accented UTF-8 letter
// falls outside them and is refused.
bool isWord(const std::string& text) {
  if (text.empty() || text.size() > kMaxWordLength) return false;
  for (char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// On failure `setting` may already hold the key, so the caller must drop it. An empty value, as in
// "host_country=", gets past the split but is refused by the check of each kind.
bool parseSetting(const std::string& text, RunnerOptions::Setting& setting, std::string& error) {
  // The first '=' splits, so "host_country=a=b" gives the value "a=b", which isWord then refuses.
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    error = "--set wants KEY=VALUE, not '" + text + "'";
    return false;
  }
  setting.key = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  const SettableKey* known = nullptr;
  for (const SettableKey& candidate : kSettableKeys) {
    if (setting.key == candidate.key) known = &candidate;
  }
  if (!known) {
    error = "--set cannot set '" + setting.key + "' (see the keys below)";
    return false;
  }
  const std::string bad = "bad value '" + value + "' for " + setting.key;
  switch (known->kind) {
    case SettingKind::Switch:
      if (value != "on" && value != "off") {
        error = bad + " (want on or off)";
        return false;
      }
      // The comparison yields a bool, so the variant holds true or false and not the text "on".
      setting.value = value == "on";
      return true;
    case SettingKind::Number: {
      int number = 0;
      if (!parsePositiveInt(value.c_str(), host::DesktopHostOptions::kMinVersionCode,
                            host::DesktopHostOptions::kMaxVersionCode, number)) {
        error = bad + " (want a whole number from " + std::to_string(host::DesktopHostOptions::kMinVersionCode) +
                " to " + std::to_string(host::DesktopHostOptions::kMaxVersionCode) + ")";
        return false;
      }
      setting.value = number;
      return true;
    }
    case SettingKind::Word:
      if (!isWord(value)) {
        error = bad + " (want letters, digits, '.', '_' or '-')";
        return false;
      }
      break;
    case SettingKind::Address:
      if (!isServiceAddress(value)) {
        error = bad + " (want HOST:PORT)";
        return false;
      }
      break;
  }
  // Reached by Word and Address only; the other two kinds have returned with their own type.
  setting.value = value;
  return true;
}

}  // namespace

// Splitting at the last ':' leaves any earlier one in the host part, where the loop refuses it:
// "a:b:80" fails on the host "a:b". A text ending in ':' hands an empty port to parsePositiveInt,
// which fails.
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

// The keys and the version range are written out by hand, so a change to kSettableKeys or to the
// host's limits has to be repeated here. The unknown key message of parseSetting refers to this
// list.
const char* RunnerOptions::usage() {
  return "usage: jobsgame [--assets DIR] [--writable DIR] [--service HOST:PORT] [--offline]\n"
         "                [--story N] [--shuffle-seed N] [--set KEY=VALUE]...\n"
         "       jobsgame --headless --seconds S [--wall-clock T] [--input FILE] [--shots DIR]\n"
         "                [options above]\n"
         "       jobsgame --help\n"
         "  --assets DIR         the asset pack (default: the pack of the build)\n"
         "  --writable DIR       settings and fetched pictures (default: ~/.local/share/jobsgame)\n"
         "  --service HOST:PORT  the game's service, stored; the policy pages and the content\n"
         "                       files are asked of it too\n"
         "  --offline            the host reports no network\n"
         "  --story N            open story N at its first page in place of the logo\n"
         "  --shuffle-seed N     shuffled orders from seed N (tests: a script must not rely\n"
         "                       on one run's orders)\n"
         "  --set KEY=VALUE      store a setting in the writable folder for this run and the\n"
         "                       next ones (after --service; may be given more than once):\n"
         "                         host_wifi, host_network, host_open_pages: on or off\n"
         "                         host_version_code: a whole number from 1 to 999999\n"
         "                         host_package_id, host_country: letters, digits, . _ -\n"
         "                         policy_host, content_host: HOST:PORT\n"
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
         "  --shots DIR          headless: where 'shot NAME' writes NAME.png\n"
         "  --help, -h           this text\n";
}

// When an option is repeated the last value wins, except for --set, which adds up. After a false
// return `options` may be partly filled.
bool RunnerOptions::parse(int argc, const char* const* argv, RunnerOptions& options,
                          std::string& error) {
  options = RunnerOptions();
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Returns before the checks that follow the loop, so "--headless --help" works without
    // --seconds. A bad argument placed before it still fails first.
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
    // Keep in step with the chain below: its final else takes whatever is left as --shots, so a
    // name added only here would end up in shotsDir.
    bool takesValue = std::strcmp(arg, "--assets") == 0 || std::strcmp(arg, "--writable") == 0 ||
                      std::strcmp(arg, "--service") == 0 || std::strcmp(arg, "--story") == 0 ||
                      std::strcmp(arg, "--shuffle-seed") == 0 ||
                      std::strcmp(arg, "--seconds") == 0 || std::strcmp(arg, "--wall-clock") == 0 ||
                      std::strcmp(arg, "--input") == 0 ||
                      std::strcmp(arg, "--shots") == 0 || std::strcmp(arg, "--set") == 0;
    if (!takesValue) {
      error = std::string("unknown option '") + arg + "'";
      return false;
    }
    // Empty values are refused because an empty string in RunnerOptions means the option was not
    // given.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = std::string(arg) + " needs a value";
      return false;
    }
    // The increment skips the value in the loop. It is taken even when it starts with a dash:
    // "--story -1" reads "-1", which the range then refuses.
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
      // Starting the range at 0 keeps -1 free to mean that no story was asked for.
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
    } else if (std::strcmp(arg, "--set") == 0) {
      Setting setting;
      if (!parseSetting(value, setting, error)) return false;
      options.settings.push_back(std::move(setting));
    } else {
      options.shotsDir = value;
    }
  }
  // wallClock is tested with >= 0 because 0 is a valid time and -1 means not given.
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
