#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/Activity.h"

namespace host {

struct DesktopHostOptions {
  bool wifiConnected = true;
  bool networkConnected = true;
  // Kept within [1, 1000000): the demo service's minimum is 1, its update case 1000000.
  static constexpr int kMinVersionCode = 1;
  static constexpr int kMaxVersionCode = 999999;
  int versionCode = kMinVersionCode;
  std::string packageId = "com.example.jobsgame";
  std::string countryCode = "KR";
  // Answers "isFileInAssets".
  std::string assetsDir;
  // Pages are always logged; they are opened in the desktop's browser only when set.
  bool openPages = false;
  std::string browser = "xdg-open";
  std::string storePagePrefix = "https://apps.example.com/details?id=";
  // How the app goes to the background and back; the runner hands over its own. A store
  // page calls enterBackground on the next tick and queues enterForeground behind it; a
  // Director stopped in the background runs no queue, so such a runner brings the app
  // back itself and the queued call then finds it in the foreground already.
  std::function<void()> enterBackground;
  std::function<void()> enterForeground;

  // The defaults above, overridden by the stored settings "host_wifi", "host_network",
  // "host_version_code", "host_package_id", "host_country" and "host_open_pages".
  static DesktopHostOptions fromSettings();
};

// The host activity of the desktop build.
class DesktopHost {
 public:
  explicit DesktopHost(DesktopHostOptions options);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  void install();
  const DesktopHostOptions& options() const { return _options; }
  const std::shared_ptr<Activity>& activity() const { return _activity; }

 private:
  void defineMethods();
  void showPage(const char* what, const std::string& url);
  void showStorePage(const std::string& package);
  void reportLeftAndBack() const;

  DesktopHostOptions _options;
  std::shared_ptr<Activity> _activity;
};

// Only plain http(s) addresses without spaces or control characters are handed to a
// browser, so nothing the service sends can pass for an option of the program.
bool isOpenableUrl(const std::string& url);
// Starts `program url` as an argument list (no shell) and does not wait for it.
bool openInBrowser(const std::string& program, const std::string& url);

}  // namespace host
