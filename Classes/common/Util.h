#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/IndexData.h"
#include "common/EventInfo.h"
#include "common/GameIndex.h"
#include "common/PopupInfo.h"
#include "engine/base/Types.h"

namespace engine {
class SkeletonAnimation;
}
class ToastBox;

// The main menu's configuration, filled once at start.
struct GAME_INFO {
  int gameCount = 0;
  std::string backImage;
  std::string backOverlay;
  engine::Vec2 mainSpinePos;
  std::vector<engine::Vec2> jobSpinePos;
  std::vector<std::string> jobSpines;
  std::string mainSpine;
  std::string titleImage;
  std::string buttonPrefix;
  std::string spineSoundPrefix;
  int menuKind = 0;
  std::string atlasName;
};


// The shared state of the whole game, its stored settings and its calls into the host.
// Main thread only.
class Util {
 public:
  static Util* getInstance();
  // Tests only: drops the instance so the next getInstance() starts from the store again.
  static void destroyInstance();
  static Util* s_player;

  Util();
  Util(const Util&) = delete;
  Util& operator=(const Util&) = delete;

  void init();

  // The sound switch: music and effect volumes, stored at once.
  void setIsBackground(bool on);

  // The rotation of the app-promotion popups, on the service's clock (milliseconds,
  // single precision).
  void savePopupInfo();
  bool isTimeToShowPopup();
  void setPopupIndex(int index);
  int getPopupIndex();

  // File name a picture of the start-up answer is stored under in the writable folder;
  // empty when the address names no picture that can be stored.
  static std::string getImageName(std::string url);
  static std::string getOS();
  static std::string getLanguage();
  static void sendAnalastic(const std::string& category, const std::string& name,
                            const std::string& result);

  // Calls into the host activity; each gives its fallback when the host lacks the method.
  bool isWifiConnected();
  bool isNetWorkConnected();
  // INT_MAX without the host method, so the update check never forces an update then.
  int getVersionCode();
  std::string getPackageID();
  std::string get_country();
  void move_app(std::string package);
  void initBanner();
  void initInterstitial();
  void openNativeWebView(std::string url);
  void moveEventWebView(std::string url);
  // Opens the store for the required update and ends the game with exit status 0.
  void updateApp();

  // Faces.
  static void makeFaceData(IndexData* record);
  // The signed last byte of a face picture; 0 for a file that is missing or empty.
  static float readFaceOffset(const std::string& file);
  // The same byte, read alone from the file's end and kept by the file's path and size,
  // so a picture asked for again is not read again. False for a file that is missing,
  // empty or over the picture ceiling (which the texture load refuses too).
  static bool readFaceByte(const std::string& file, std::int8_t* byte);
  static std::string getFacePath(int n);
  // Lays "face%d_%d.png" on the slot's region attachment. False, with nothing changed, when
  // the slot is missing, shows no region attachment or the picture cannot be loaded.
  static bool changeSpineFace(engine::SkeletonAnimation* skeleton, int set, int picture,
                              std::string slotName);
  void initFaceData();
  void initResData(const std::string& name, const std::string& secondName);
  void refreshId(int) {}

  GAME_INFO gameInfo;
  std::string langSuffix;
  bool isAutoPlay = false;
  bool isGameAutoPlay = false;
  bool isNarration = false;
  bool isBackSound = false;
  int gameSubject = 0;
  int gameIndex = 0;
  int heroIdx = 0;
  std::string playerName;
  std::string playerName2;
  int currentMusic = 0;
  int storySet = 0;
  int storyIndex = 0;
  std::vector<std::unique_ptr<IndexData>> idxVector;
  ToastBox* currentToast = nullptr;  // owned by its scene
  std::vector<PopupInfo> popups;
  std::vector<EventInfo> events;
  int use_banner = 0;
  int use_interstitial = 0;
  int version_code = 0;
  int serviceActive = 0;
  std::string youtubeLink;
  std::string youtubeImg;
  std::string moreInfoPackage;
  std::string moreInfoIcon;
  int popup_period = 0;
  float serverTime = 0;
  float popupSettingTime = 0;
  std::string countryCode;
};
