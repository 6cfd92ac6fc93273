/*
 * Runs the game as a child process on a script of timed taps and shots, then judges the
 * screenshots by the colours at a few points. A job's run goes from prepare (folder, service,
 * consent) through play, which adds the menu taps, and run, which adds the clock and seed options,
 * to runHeadless and runJobsgame, which spawns the child and polls it. Shots then come back
 * through loadShot, and the shows... checks compare them with the pack's own pictures by
 * designPixel and nearColour. The key-value store is one instance for the whole process, so it is
 * purged whenever it moves to another folder's file.
 */
#include "RunnerProcess.h"
#include "JobPlays.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "common/GameIndex.h"

extern char** environ;

namespace e2e {

namespace {

// With no '=' find gives npos and substr keeps the whole entry, so a bare "NAME" and "NAME=VALUE"
// yield the same name.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Null-terminated, for the exec family; the words must outlive it.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  // The pointers go into the strings' own buffers, so the words must not be changed or added to
  // afterwards. The loop takes references because a copy's buffer would die with each turn.
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

RunResult runJobsgame(const std::vector<std::string>& arguments, const fs::path& log, double limitSeconds,
                      const std::vector<std::string>& environment, const std::function<bool()>& quitWhen) {
  RunResult result;
  std::vector<std::string> words = {JOBSGAME_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointersTo(words);
  // An inherited entry is copied only if no change names it, then the changes with a value are
  // added. With {"DISPLAY", "SDL_VIDEODRIVER=x11"} both inherited entries go and only
  // SDL_VIDEODRIVER comes back, so a changed name never stands beside its old value.
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string name = nameOf(*entry);
    auto changes = [&](const std::string& change) { return nameOf(change) == name; };
    if (std::none_of(environment.begin(), environment.end(), changes)) variables.push_back(*entry);
  }
  for (const std::string& change : environment) {
    if (change.find('=') != std::string::npos) variables.push_back(change);
  }
  std::vector<char*> envp = pointersTo(variables);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these in the order they are added: stderr must be duplicated after stdout
  // points at the log, or it would go to this process's stdout. Sharing one open file also keeps
  // the two streams from overwriting each other.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno, and takes the path as it
  // stands, with no search of PATH.
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << JOBSGAME_PATH;
    return result;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  int status = 0;
  struct rusage usage {};
  bool askedToQuit = false;
  // wait4 gives 0 while the child runs; once it has ended, the same call reaps it and fills in
  // both the status and the memory usage, which waitpid would not give.
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    // Asked once only: after the signal quitWhen is not called again, but the deadline still holds
    // for a child that is slow to quit.
    if (quitWhen && !askedToQuit && quitWhen()) {
      ::kill(child, SIGTERM);
      askedToQuit = true;
    }
    // SIGKILL cannot be caught, so the blocking wait that follows ends soon and leaves no zombie.
    // The result keeps status -1 and a peak of 0, with the log so far as its output.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "jobsgame did not exit within " << limitSeconds << " s";
      result.output = "did not exit in time\n" + readFile(log);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child ended by a signal has no exit status and keeps the -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  // Linux counts ru_maxrss in kilobytes, the unit of kPeakLimitKb.
  result.peakKb = usage.ru_maxrss;
  result.output = readFile(log);
  return result;
}

// A file that cannot be opened gives an empty string, the same as an empty file; a caller that
// must tell them apart has to check that it exists.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

RunFolder::~RunFolder() {
  if (_root.empty() || _kept) return;
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the test process.
  std::error_code ignored;
  fs::remove_all(_root, ignored);
}

bool RunFolder::create(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards. _root is set before the subfolder is made, so the destructor clears up even when
  // that fails. The shots folder is only named here, not made.
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  _root = pattern;
  _writable = _root / "writable";
  _shots = _root / "shots";
  std::error_code error;
  fs::create_directories(_writable, error);
  return !error;
}

void RunFolder::keepIf(bool failed, const char* keepSwitch) {
  // Only the switch's presence counts: set to an empty value or to 0, it still keeps the folder.
  if (_root.empty() || !(failed || std::getenv(keepSwitch))) return;
  _kept = true;
  std::fprintf(stderr, "screenshots kept in %s\n", _shots.c_str());
}

bool RunFolder::keepShotsAs(const std::string& name) const {
  const fs::path to = fs::path(TEST_OUTPUT_DIR) / name;
  std::error_code error;
  // Shots of an earlier run under this name go first, or those that the new run did not take would
  // stay among the new ones. A run that left no shots folder fails at the copy.
  fs::remove_all(to, error);
  fs::create_directories(to, error);
  if (!error) fs::copy(_shots, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
  EXPECT_FALSE(error) << "cannot copy the screenshots to " << to << ": " << error.message();
  return !error;
}

engine::Image RunFolder::loadShot(const std::string& name) const {
  engine::Image image;
  fs::path path = shot(name);
  // EXPECT, as gtest's ASSERT works only in functions returning void; the caller gets the image
  // even when the reading failed.
  EXPECT_TRUE(image.initWithImageFile(path.string())) << path;
  return image;
}

fs::path RunFolder::writeInput(const std::string& text, const std::string& name) const {
  fs::path path = _root / name;
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the game is started on it.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// `seconds` is the game's time and `limitSeconds` real time. The script and output.txt are
// overwritten by the next run in the same folder, so read what you need of them first.
RunResult runHeadless(const RunFolder& folder, const std::string& serviceAddress, double seconds,
                      const std::string& input, double limitSeconds, const std::vector<std::string>& more) {
  std::vector<std::string> arguments = {
      "--headless", "--seconds", std::to_string(seconds), "--assets", DEMO_ASSETS_DIR,
      "--writable", folder.writable().string(), "--service", serviceAddress,
      "--input", folder.writeInput(input).string(), "--shots", folder.shots().string()};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return runJobsgame(arguments, folder.root() / "output.txt", limitSeconds);
}

std::string shotName(double t) {
  char name[32];
  // Adding 0.5 before the cut rounds to the nearest tenth: a sum that comes to 12.4999 gives
  // 125.499 and so "p00125", not "p00124". Shots less than a tenth apart can share a name.
  std::snprintf(name, sizeof name, "p%05d", static_cast<int>(t * 10 + 0.5));
  return name;
}

std::string scriptFrom(std::vector<std::pair<double, std::string>> events) {
  // Stable, so events at the same time keep the order they were given in, such as a "down" before
  // its "up".
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::ostringstream script;
  for (const auto& e : events) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f ", e.first);
    script << time << e.second << "\n";
  }
  return script.str();
}

bool startService(demo::DemoService& service, const std::string& scenario) {
  if (!service.setScenario(scenario)) return false;
  service.setServerTime(1.0e12);
  return service.start(0);
}

// The port is chosen when the service starts, so ask for the address only after startService.
std::string serviceAddress(const demo::DemoService& service) { return "127.0.0.1:" + std::to_string(service.port()); }

// The service's log runs on over several runs: two runs that each ask once give two bodies.
std::vector<std::string> requestBodies(const demo::DemoService& service, const std::string& target) {
  std::vector<std::string> bodies;
  for (const demo::LoggedRequest& request : service.requests()) {
    if (request.target == target) bodies.push_back(request.body);
  }
  return bodies;
}

engine::KeyValueStore& openStore(const fs::path& writable) {
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.purgeForTests();
  store.setStoreFile((writable / engine::KeyValueStore::kFileName).string());
  return store;
}

bool storeBool(const fs::path& writable, const std::string& key, bool value) {
  engine::KeyValueStore& store = openStore(writable);
  store.setBoolForKey(key, value);
  // The game reads the file from another process, so the value has to be written out before the
  // purge and before the run starts.
  bool flushed = store.flush();
  store.purgeForTests();
  return flushed;
}

Rgba pixel(const engine::Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return {-1, -1, -1, -1};
  // Rows lie one after another from the top, four bytes a pixel: in an image 1024 wide, (2, 1)
  // starts at byte (1024 + 2) * 4 = 4104. The cast keeps the product out of int.
  const uint8_t* at = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
  return {at[0], at[1], at[2], at[3]};
}

bool nearColour(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool nearPixel(const Rgba& a, const Rgba& b, int tolerance) {
  return nearColour(a, b, tolerance) && std::abs(a.a - b.a) <= tolerance;
}

Rgba centredPixel(const engine::Image& picture, int x, int y) {
  // Takes off the margin on each side: an 840 x 440 picture has 92 and 87, so design point (92,
  // 87) is its bottom left pixel. Points in the margin give -1.
  return designPixel(picture, x - (1024 - picture.getWidth()) / 2, y - (614 - picture.getHeight()) / 2);
}

Point jobButton(int game) {
  // The menu's two rows of five, in job order.
  constexpr int kColumnX[] = {122, 316, 511, 707, 902};
  // Design y grows upwards, so the first row, at 228, is the upper one.
  constexpr int kRowY[] = {228, 102};
  constexpr int kColumns = static_cast<int>(std::size(kColumnX));
  static_assert(std::size(kColumnX) * std::size(kRowY) == kGameCount,
                "RunnerProcess.cpp jobButton: a menu button place per job");
  if (game < 0 || game >= kGameCount) return Point();
  // Game 6 is column 6 % 5 = 1 and row 6 / 5 = 1, so (316, 102).
  return Point{kColumnX[game % kColumns], kRowY[game / kColumns]};
}

engine::Image packPicture(const std::string& path) {
  const std::string file = std::string(DEMO_ASSETS_DIR) + "/" + path;
  engine::Image image;
  EXPECT_TRUE(image.initWithImageFile(file)) << "cannot read " << file;
  return image;
}

engine::Image jobPicture(int game, const std::string& file) {
  return packPicture("game2_" + std::to_string(game) + "_en/" + file);
}

bool showsMenu(const engine::Image& frame) {
  const engine::Image back = packPicture("job_back.jpg");
  const Point button = jobButton(0);
  // The background is read at different x in the two pictures because it scrolls, so the check
  // rests on its colour at height 560. The second probe is 35 points below the button's place:
  // (122, 193) for job 0.
  return nearColour(designPixel(frame, 400, 560), designPixel(back, 1000, 560), 8) &&
         nearColour(designPixel(frame, button.x, button.y - 35), framePixel("data_main", "job_g_1.png", 85, 20), 8);
}

std::string clockName(std::time_t wallClock) {
  if (wallClock == kDefaultWallClock) return "DefaultClock";
  if (wallClock == kSecondWallClock) return "SecondClock";
  // Letters and digits only for a time of zero or more, as gtest asks of parameterised test names.
  return "Clock" + std::to_string(static_cast<long long>(wallClock));
}

Rgba jobFramePixel(int game, const std::string& sheet, const std::string& frame, int x, int y) {
  return framePixel("game2_" + std::to_string(game) + "_en/" + sheet, frame, x, y);
}

Rgba framePixel(const std::string& sheet, const std::string& frame, int x, int y) {
  // The pack's sheets: a "frames" dict of name keys, each with a "frame" of "{{x,y},{w,h}}"
  // from the page's top left, never rotated.
  const std::string folder = std::string(DEMO_ASSETS_DIR) + "/";
  pugi::xml_document plist;
  engine::Image page;
  int fx = 0, fy = 0, fw = 0, fh = 0;
  bool found = false;
  if (plist.load_file((folder + sheet + ".plist").c_str()) && page.initWithImageFile(folder + sheet + ".png")) {
    // In a plist a key and its value are siblings, so the value of "frames" is the next dict after
    // that key. A missing node is an empty one in pugixml: the loops then do not run and the
    // failure below is reported.
    pugi::xml_node frames = plist.child("plist").child("dict").find_child([](pugi::xml_node n) {
      return std::string(n.name()) == "key" && std::string(n.text().get()) == "frames";
    }).next_sibling("dict");
    for (pugi::xml_node key = frames.child("key"); key && !found; key = key.next_sibling("key")) {
      if (frame != key.text().get()) continue;
      pugi::xml_node fields = key.next_sibling("dict");
      for (pugi::xml_node field = fields.child("key"); field; field = field.next_sibling("key"))
        if (std::string(field.text().get()) == "frame")
          found = std::sscanf(field.next_sibling("string").text().get(), "{{%d,%d},{%d,%d}}", &fx, &fy, &fw, &fh) == 4;
    }
  }
  if (!found) {
    ADD_FAILURE() << "no frame " << frame << " in " << folder << sheet;
    return {-1, -1, -1, -1};
  }
  // Without this a point outside the frame would read a neighbour on the same page.
  if (x < 0 || y < 0 || x >= fw || y >= fh) return {-1, -1, -1, -1};
  // Turns y over within the frame: for {{10,20},{100,50}} the point (0, 0) is page pixel (10, 69),
  // the frame's bottom row.
  return pixel(page, fx + x, fy + fh - 1 - y);
}

JobRun::~JobRun() {
  // This body runs before the members are destroyed, so the service is stopped and the store
  // purged while the folder still exists.
  _service.stop();
  engine::KeyValueStore::getInstance().purgeForTests();
}

bool JobRun::prepare(const std::string& prefix) {
  // The order matters: the consent is written into the folder made first, and a failed step skips
  // the rest.
  const bool ready = _folder.create(prefix) && startService(_service, "quiet") && storeConsent(_folder.writable());
  EXPECT_TRUE(ready) << "no folder, service or stored consent for the run";
  return ready;
}

RunResult JobRun::play(std::vector<std::pair<double, std::string>> events, double playSeconds,
                       double limitSeconds) {
  // Only the caller's events are shifted, so this comes before the menu's own, which are already
  // timed from launch. A tap at 1.0 s of the play goes out at 11.5 s, and a play of 240 s ends the
  // run at 250.5 s. scriptFrom puts them all in order later.
  for (auto& event : events) event.first += kPlayStart;
  const Point button = jobButton(_game);
  events.push_back({kButtonTap, "tap " + std::to_string(button.x) + " " + std::to_string(button.y)});
  events.push_back({kOpeningShot, "shot opening"});
  events.push_back({kStartTap, "tap 512 307"});
  return run(std::move(events), kPlayStart + playSeconds, limitSeconds);
}

RunResult JobRun::run(std::vector<std::pair<double, std::string>> events, double seconds, double limitSeconds) {
  // A script must not rely on one run's shuffled orders: this runs it on others.
  std::vector<std::string> more;
  if (const char* seed = std::getenv("E2E_SHUFFLE_SEED")) more = {"--shuffle-seed", seed};
  // The runner uses the default clock by itself, so only another one is passed on.
  if (_wallClock != kDefaultWallClock) {
    more.push_back("--wall-clock");
    more.push_back(std::to_string(static_cast<long long>(_wallClock)));
  }
  return runHeadless(_folder, serviceAddress(_service), seconds, scriptFrom(std::move(events)), limitSeconds, more);
}

bool showsPicture(const engine::Image& frame, const engine::Image& picture) {
  // Both images are read at the same points with no scaling or centring, so the picture must be of
  // the frame's size. A single point that differs is enough to say no.
  const int probes[][2] = {{200, 250}, {512, 300}, {980, 300}, {300, 560}};
  for (const auto& p : probes)
    if (!nearColour(designPixel(frame, p[0], p[1]), designPixel(picture, p[0], p[1]), 8)) return false;
  return true;
}

bool showsCardLight(const engine::Image& frame) {
  // The light is a 420-point square of one colour under a 3-point rim, turning round the
  // middle: it reaches from 205 points out to 295 at its corners. A card up to 390 points
  // square leaves a band of it along each side; a bigger one, its corners as it turns.
  static const Rgba light = framePixel("data_game", "light.png", 40, 210);
  constexpr int kPoints = 48;
  constexpr double kTurn = 6.283185307179586;
  int lit = 0;
  // Eleven circles, at 190 to 290 points, with 48 probes each: 528 in all, close enough together
  // to meet thin bands and corners at whatever angle the light stands.
  for (int radius = 190; radius < 300; radius += 10)
    for (int k = 0; k < kPoints; ++k) {
      const double a = kTurn * k / kPoints;
      const int x = 512 + static_cast<int>(std::lround(radius * std::cos(a)));
      const int y = 307 + static_cast<int>(std::lround(radius * std::sin(a)));
      lit += nearColour(designPixel(frame, x, y), light, 8);
    }
  // The card itself covers the light's middle: a hidden card leaves it the light's colour.
  int covered = 0;
  for (int dx = -8; dx <= 8; dx += 8)
    for (int dy = -8; dy <= 8; dy += 8) covered += !nearColour(designPixel(frame, 512 + dx, 307 + dy), light, 8);
  // Both are needed. A frame without the light has its middle "covered" but few probes lit, and a
  // light without a card has nothing covered. Up to three of the nine middle probes may happen to
  // match the light.
  return lit >= 8 && covered >= 6;
}

CardAndEnding findCardAndEnding(const JobRun& run, double from, double until, double every,
                                 const std::function<bool(const engine::Image&)>& isEnding) {
  CardAndEnding found;
  // Whether a card counts depends on when the ending comes, so the times are gathered first and
  // chosen from afterwards. With no ending, `until` stands in for its time.
  std::vector<double> cards;
  double endingAt = until;
  for (double t = from; t < until; t += every) {
    const std::string name = shotName(t);
    // A shot that was not taken is passed over, so `from` and `every` must match the times the
    // play used, or the names will not be found.
    if (!run.hasShot(name)) continue;
    const engine::Image frame = run.shot(name);
    if (isEnding(frame)) {
      found.ending = name;
      endingAt = t;
      break;
    }
    if (showsCardLight(frame)) cards.push_back(t);
  }
  for (double t : cards)
    if (t <= endingAt - kCardBeforeEnding + 1e-6) {
      found.card = shotName(t);
      break;
    }
  return found;
}

Events withoutShots(Events events) {
  // rfind from position 0 matches only at the start, so this is a prefix test; the events left
  // keep their order and times.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [](const auto& event) { return event.second.rfind("shot ", 0) == 0; }),
               events.end());
  return events;
}

}  // namespace e2e
