#pragma once
#include <string>
#include <variant>
#include <vector>

// What the command line of jobsgame asks for.
struct RunnerOptions {
  // One "--set KEY=VALUE": a stored setting of the host or of the game's addresses, its
  // value as the store keeps it (on/off as a boolean, a number, text).
  struct Setting {
    using Value = std::variant<bool, int, std::string>;
    std::string key;
    Value value;
  };

  std::string assetsDir;     // empty: the pack beside the build
  std::string writableDir;   // empty: the user's data folder
  std::string serviceHost;   // "host:port"; empty leaves the stored one
  std::vector<Setting> settings;  // stored in the order given, after the service address
  bool offline = false;
  int story = -1;            // -1: none asked for
  int shuffleSeed = -1;      // -1: the shuffles' own default seed
  long long wallClock = -1;  // headless: seconds since 1970 the draws are seeded from; -1: the fixed default
  bool headless = false;
  double seconds = 0;
  std::string inputFile;
  std::string shotsDir;
  bool help = false;

  // False with `error` set when the line cannot be used.
  static bool parse(int argc, const char* const* argv, RunnerOptions& options, std::string& error);
  static const char* usage();
};

// "name:port" with a plain host name or IPv4 address and a port of 1 to 65535.
bool isServiceAddress(const std::string& text);
