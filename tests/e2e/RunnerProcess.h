// What the end-to-end tests share: jobsgame started as a process with a time limit, a
// temporary folder for its writable files and screenshots, the demo service it talks to,
// the stored consent, and the colours of a screenshot read back.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "tools/demo-service/DemoService.h"

namespace e2e {

namespace fs = std::filesystem;

// A sanitizer build keeps shadow memory and freed blocks: a run's peak tells only against
// a plain run's. A plain build's run must stay under the game's own limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr long kPeakLimitKb = 300 * 1024;

struct RunResult {
  int status = -1;  // exit status, or -1 when it did not start or did not exit by itself
  std::string output;
  long peakKb = 0;  // the game's highest resident memory, from the kernel's account of the child
};

// Starts jobsgame with these arguments (no shell), its stdout and stderr into the log, and
// waits; past the limit it is killed and the run fails the test. `environment` changes
// this process's environment for it: "NAME=VALUE" sets NAME, a bare "NAME" removes it. A
// window run, which has no end of its own, is asked to quit (SIGTERM) once `quitWhen` says so.
RunResult runJobsgame(const std::vector<std::string>& arguments, const fs::path& log, double limitSeconds,
                      const std::vector<std::string>& environment = {},
                      const std::function<bool()>& quitWhen = {});

std::string readFile(const fs::path& path);

// A fresh folder under the temporary directory, removed with this object unless kept.
class RunFolder {
 public:
  RunFolder() = default;
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // Makes "<prefix>-XXXXXX" with an empty writable folder in it.
  bool create(const std::string& prefix);
  // Leaves the folder behind after a failure, or when the switch is set in the environment.
  void keepIf(bool failed, const char* keepSwitch);
  // Copies the screenshots into the build's test output, "test-output/NAME/"; false when
  // they cannot be copied.
  bool keepShotsAs(const std::string& name) const;

  const fs::path& root() const { return _root; }
  const fs::path& writable() const { return _writable; }
  const fs::path& shots() const { return _shots; }
  fs::path shot(const std::string& name) const { return _shots / (name + ".png"); }
  // The screenshot read back; a test failure when it cannot be read.
  engine::Image loadShot(const std::string& name) const;
  fs::path writeInput(const std::string& text, const std::string& name = "input.txt") const;

 private:
  fs::path _root, _writable, _shots;
  bool _kept = false;
};

// The usual headless run: the demo pack, the folder's writable and shots folders, the
// service, and the input script written into the folder.
RunResult runHeadless(const RunFolder& folder, const std::string& serviceAddress, double seconds,
                      const std::string& input, double limitSeconds, const std::vector<std::string>& more = {});

// An input script from events in any order (the runner wants them in time order).
std::string scriptFrom(std::vector<std::pair<double, std::string>> events);
// The name of a shot taken t seconds into a play, in tenths: "p00125" at 12.5 s.
std::string shotName(double t);

// The demo service in this scenario, on a free port, at a fixed server time.
bool startService(demo::DemoService& service, const std::string& scenario);
std::string serviceAddress(const demo::DemoService& service);
std::vector<std::string> requestBodies(const demo::DemoService& service, const std::string& target);

// The settings file in the writable folder, as the game reads it; purged for the next use.
engine::KeyValueStore& openStore(const fs::path& writable);
bool storeBool(const fs::path& writable, const std::string& key, bool value);
// The consent given on an earlier run.
inline bool storeConsent(const fs::path& writable) { return storeBool(writable, "isCheckPrivacy", true); }

// Where job `game` (E_GAME) has its button on the menu, in design points: two rows of five.
struct Point {
  int x = 0, y = 0;
};
Point jobButton(int game);
// A picture of the demo pack ("main.jpg"), or of a job's own folder in it; a test failure
// when it cannot be read.
engine::Image packPicture(const std::string& path);
engine::Image jobPicture(int game, const std::string& file);

// The menu as it is drawn: its scrolling background above the characters, and the first
// job button's picture below its name.
bool showsMenu(const engine::Image& frame);

// The headless wall clocks the runs play on, which seed the jobs' draws: the runner's own,
// and one whose first draw after seeding (odd, and 50 or more modulo 100) brings the other
// variants: the dentist's fesu, the carpenter's second picture set, the farmer's tomato.
constexpr std::time_t kDefaultWallClock = 1767225600;
constexpr std::time_t kSecondWallClock = 1767225602;
// For test names: "DefaultClock", "SecondClock".
std::string clockName(std::time_t wallClock);

// One job played headless from its own menu button against the demo service's quiet
// answer, the consent given on an earlier run. The menu is up 2.5 s after launch; the
// button is tapped at kButtonTap, the job opens 4 s later (title, fade), the shot
// "opening" is taken, its picture is tapped at kStartTap and the play starts 1 s later.
class JobRun {
 public:
  static constexpr double kButtonTap = 4.5;
  static constexpr double kOpeningShot = 9.0;
  static constexpr double kStartTap = 9.5;
  static constexpr double kPlayStart = kStartTap + 1.0;

  explicit JobRun(int game, std::time_t wallClock = kDefaultWallClock) : _game(game), _wallClock(wallClock) {}
  ~JobRun();
  // The folder and the service; false (with a test failure) when either cannot be had.
  bool prepare(const std::string& prefix);
  // Runs jobsgame until `playSeconds` after the play's start; `events` are given in seconds
  // from the play's start ("down X Y", "shot NAME", ...).
  RunResult play(std::vector<std::pair<double, std::string>> events, double playSeconds,
                 double limitSeconds = 600);
  // Runs jobsgame on these events, timed from launch, for `seconds` of game.
  RunResult run(std::vector<std::pair<double, std::string>> events, double seconds, double limitSeconds);
  // Kept for a look after a failure, or when the switch is set in the environment.
  void keepIf(bool failed, const char* keepSwitch) { _folder.keepIf(failed, keepSwitch); }

  const RunFolder& folder() const { return _folder; }
  engine::Image shot(const std::string& name) const { return _folder.loadShot(name); }
  bool hasShot(const std::string& name) const { return fs::exists(_folder.shot(name)); }

 private:
  int _game;
  std::time_t _wallClock;
  RunFolder _folder;
  demo::DemoService _service;
};

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// The colour at a frame pixel (origin top left); -1 in every channel outside the image.
Rgba pixel(const engine::Image& image, int x, int y);
// The colour at a design point (origin bottom left).
inline Rgba designPixel(const engine::Image& image, int x, int y) {
  return pixel(image, x, image.getHeight() - 1 - y);
}
bool nearColour(const Rgba& a, const Rgba& b, int tolerance);  // red, green and blue
bool nearPixel(const Rgba& a, const Rgba& b, int tolerance);   // and alpha
// The colour a picture placed in the middle of the 1024 x 614 screen shows at a design point.
Rgba centredPixel(const engine::Image& picture, int x, int y);

// The colour at a point of a frame of a sprite sheet in the demo pack ("data_game", or a
// job's "game2_7_en/data_item"), from the frame's bottom left; -1 in every channel (and a
// test failure) when there is none.
Rgba framePixel(const std::string& sheet, const std::string& frame, int x, int y);
// The same in a job's own folder.
Rgba jobFramePixel(int game, const std::string& sheet, const std::string& frame, int x, int y);

// The light turning behind a paid card in the middle of the screen shows round the card,
// however big the card and whatever the play beneath.
bool showsCardLight(const engine::Image& frame);

// A play's shots, named by shotName, taken every `every` seconds from `from` until `until`:
// the first that shows the ending, and the first that shows a card's light at least
// kCardBeforeEnding earlier (a frame of the ending's fade-in is no card). Empty names for
// none.
constexpr double kCardBeforeEnding = 2.0;
struct CardAndEnding {
  std::string card, ending;
};
CardAndEnding findCardAndEnding(const JobRun& run, double from, double until, double every,
                                 const std::function<bool(const engine::Image&)>& isEnding);

// A job's cover picture (opening or ending) fills the frame: the two agree at points clear
// of the face, the text, the row of cards and the home button.
bool showsPicture(const engine::Image& frame, const engine::Image& picture);

}  // namespace e2e
