/*
 * Plays the phone's side of the game on a desktop: it fills an activity with methods that answer
 * from the options, write to the log or open a page in a browser. Construction corrects the
 * options and defines the methods, but the game finds them only after install. Calls that would
 * take the user out of the app also queue the return to it on the main thread queue, so the game
 * hears of it after the call has ended.
 */
#include "host/DesktopHost.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "host/AssetLookup.h"
#include "host/Methods.h"

namespace host {

namespace {

// A value of another type, or none, reads as empty text, so a method called with the wrong
// argument carries on instead of throwing.
std::string textOf(const Value& value) {
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

int intOf(const Value& value) {
  const int* number = std::get_if<int>(&value);
  return number ? *number : 0;
}

// The name is appended to the store page prefix, so characters such as "/", "?" or "&" that would
// change the address are refused: "com.example.app" passes, "a/b" does not.
bool isPackageName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

DesktopHostOptions DesktopHostOptions::fromSettings() {
  DesktopHostOptions options;
  auto& store = engine::KeyValueStore::getInstance();
  // Each default is the option's own initial value, so a key missing from the store leaves that
  // option as it was.
  options.wifiConnected = store.getBoolForKey("host_wifi", options.wifiConnected);
  options.networkConnected = store.getBoolForKey("host_network", options.networkConnected);
  options.versionCode = store.getIntegerForKey("host_version_code", options.versionCode);
  options.packageId = store.getStringForKey("host_package_id", options.packageId);
  options.countryCode = store.getStringForKey("host_country", options.countryCode);
  options.openPages = store.getBoolForKey("host_open_pages", options.openPages);
  return options;
}

DesktopHost::DesktopHost(DesktopHostOptions options)
    : _options(std::move(options)), _activity(std::make_shared<Activity>()) {
  // Done before the methods are defined, so the game is never told a version code outside the
  // range; a value past either end becomes the minimum, not the nearest limit.
  if (_options.versionCode < DesktopHostOptions::kMinVersionCode ||
      _options.versionCode > DesktopHostOptions::kMaxVersionCode) {
    engine::log("host: version code %d out of range, using %d", _options.versionCode,
                DesktopHostOptions::kMinVersionCode);
    _options.versionCode = DesktopHostOptions::kMinVersionCode;
  }
  defineMethods();
}

DesktopHost::~DesktopHost() {
  // Uninstalls only its own activity: if another one has been installed since, that one stays.
  if (getActivity() == _activity) setActivity(nullptr);
  // The methods refer to this host; whoever still holds the activity finds none.
  _activity->clear();
}

void DesktopHost::install() { setActivity(_activity); }

void DesktopHost::defineMethods() {
  Activity& a = *_activity;
  // The lambdas refer to the member itself, not to a copy, so they are valid only as long as this
  // host lives.
  const DesktopHostOptions& o = _options;
  // Wi-Fi counts only while the network is up: with wifiConnected true and networkConnected false
  // the answer is false.
  a.define(kIsWifiConnected.name, kIsWifiConnected.signature,
           [&o](const Value&) { return Value(o.wifiConnected && o.networkConnected); });
  a.define(kIsNetworkConnected.name, kIsNetworkConnected.signature,
           [&o](const Value&) { return Value(o.networkConnected); });
  a.define(kGetVersionCode.name, kGetVersionCode.signature,
           [&o](const Value&) { return Value(o.versionCode); });
  a.define(kGetPackageId.name, kGetPackageId.signature,
           [&o](const Value&) { return Value(o.packageId); });
  a.define(kGetCountry.name, kGetCountry.signature,
           [&o](const Value&) { return Value(o.countryCode); });
  a.define(kMoveAppStore.name, kMoveAppStore.signature, [this](const Value& arg) {
    showStorePage(textOf(arg));
    return Value();
  });
  // The argument is ignored; the page shown is that of the configured package.
  a.define(kForceUpdateApp.name, kForceUpdateApp.signature, [this](const Value&) {
    showStorePage(_options.packageId);
    return Value();
  });
  a.define(kInitBanner.name, kInitBanner.signature, [](const Value& arg) {
    engine::log("host: banner %d", intOf(arg));
    return Value();
  });
  a.define(kInitInterstitial.name, kInitInterstitial.signature, [](const Value& arg) {
    engine::log("host: interstitial %d", intOf(arg));
    return Value();
  });
  a.define(kShowWebView.name, kShowWebView.signature, [this](const Value& arg) {
    showPage("web view", textOf(arg));
    return Value();
  });
  a.define(kMoveYoutube.name, kMoveYoutube.signature, [this](const Value& arg) {
    showPage("video link", textOf(arg));
    return Value();
  });
  a.define(kMoveWebView.name, kMoveWebView.signature, [this](const Value& arg) {
    showPage("event page", textOf(arg));
    // The user comes straight back; the game hears of it on the next tick, on the main thread.
    engine::MainThreadQueue::getInstance().post([] { callNative(kNativeOnResume); });
    return Value();
  });
  for (MethodSpec music : {kStopMusic, kPauseMusic, kResumeMusic}) {
    // Each lambda keeps its own copy of the name, as the loop variable is gone by the time the
    // method is called.
    std::string name = music.name;
    a.define(music.name, music.signature, [name](const Value&) {
      engine::log("host: %s", name.c_str());
      return Value();
    });
  }
  // Answers with an int, 1 or 0, unlike the boolean methods above; the variant keeps the two types
  // apart, so a caller must ask for the right one.
  a.define(kIsFileInAssets.name, kIsFileInAssets.signature, [&o](const Value& arg) {
    return Value(isFileInFolder(o.assetsDir, textOf(arg)) ? 1 : 0);
  });
}

void DesktopHost::showPage(const char* what, const std::string& url) {
  engine::log("host: %s %s", what, url.c_str());
  // The request is logged even when pages are not to be opened, so a run without a browser still
  // shows what the game asked for.
  if (!_options.openPages) return;
  if (!isOpenableUrl(url)) {
    engine::log("host: not opening %s: not a plain web address", what);
    return;
  }
  openInBrowser(_options.browser, url);
}

void DesktopHost::showStorePage(const std::string& package) {
  engine::log("host: store page %s", package.c_str());
  if (_options.openPages) {
    if (isPackageName(package)) {
      openInBrowser(_options.browser, _options.storePagePrefix + package);
    } else {
      engine::log("host: not opening the store page: bad package name");
    }
  }
  // Reported whether or not a page was opened, so the game goes through the same background and
  // foreground steps either way.
  reportLeftAndBack();
}

// A phone leaves the app for the store page and comes back later: background on the
// next tick, foreground on the one after.
void DesktopHost::reportLeftAndBack() const {
  // Copies, so the queued tasks do not touch this host, which may be gone when they run. Either
  // function may be empty, hence the checks inside.
  std::function<void()> background = _options.enterBackground;
  std::function<void()> foreground = _options.enterForeground;
  if (!background && !foreground) return;
  engine::MainThreadQueue::getInstance().post([background, foreground] {
    if (background) background();
    engine::MainThreadQueue::getInstance().post([foreground] {
      if (foreground) foreground();
    });
  });
}

bool isOpenableUrl(const std::string& url) {
  constexpr size_t kMaxLength = 4096;
  if (url.size() > kMaxLength) return false;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // Unsigned matters: bytes from 0x80 up, as in UTF-8 text, pass here, while as a signed char they
  // would be negative and fall under the 0x20 test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Starts the program without a shell, so the address reaches it as one argument whatever
// characters it holds. True means the second fork worked; a failed exec ends the grandchild with
// 127, which is not seen here.
bool openInBrowser(const std::string& program, const std::string& url) {
  // Everything the children need is made before fork: after it only fork, exec and _exit.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                             nullptr};
  pid_t child = ::fork();
  if (child < 0) {
    engine::log("host: cannot start %s", program.c_str());
    return false;
  }
  if (child == 0) {
    // The grandchild runs the browser; the child exits at once, so nobody is left to reap.
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated; the child exits right after its fork,
  // which keeps the wait short.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!started) engine::log("host: cannot start %s", program.c_str());
  return started;
}

}  // namespace host
