/*
 * Holds the game's shared state in one object that is made on first use, keeps its settings in the
 * key-value store and passes requests to the host through hostbridge. Construction registers the
 * natives and then loads the stored switches. The popup methods compare stored times and an index
 * with the public fields serverTime, popup_period and popupSettingTime, so those must be filled in
 * before the calls. The face methods find pictures by numbered file names; initResData() writes
 * the first record and its files, and initFaceData() reads that record back.
 */
#include "common/Util.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>

#include "common/HostBridge.h"
#include "engine/app/Director.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

Util* Util::s_player = nullptr;

namespace {
// The owner of the instance; s_player is only a plain pointer to the same object, and the two are
// changed together.
std::unique_ptr<Util>& ownedInstance() {
  static std::unique_ptr<Util> instance;
  return instance;
}

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

constexpr float kMillisecondsPerHour = 3600000.0f;
}  // namespace

// s_player is set only after the constructor has finished, so nothing that the constructor runs
// may call getInstance(): it would start building another Util.
Util* Util::getInstance() {
  if (s_player == nullptr) {
    ownedInstance() = std::make_unique<Util>();
    s_player = ownedInstance().get();
  }
  return s_player;
}

void Util::destroyInstance() {
  // Cleared before the object goes, so code that checks s_player during the destruction sees null
  // and not a half-destroyed Util.
  s_player = nullptr;
  ownedInstance().reset();
}

Util::Util() {
  hostbridge::registerNatives();
  init();
}

void Util::init() {
  currentMusic = -1;
  gameIndex = GAME_FIRE;
  heroIdx = 0;
  storySet = 0;
  storyIndex = 0;
  currentToast = nullptr;
  // Becomes part of stored keys: initResData() writes "story0_0_en" with this value.
  langSuffix = "_en";
  isBackSound = store().getBoolForKey("isBackSound", true);
  isAutoPlay = store().getBoolForKey("isAutoPlay", false);
  isGameAutoPlay = store().getBoolForKey("isGameAutoPlay", false);
  isNarration = store().getBoolForKey("isNarration", true);
}

void Util::setIsBackground(bool on) {
  isBackSound = on;
  auto& music = engine::SimpleAudioEngine::getInstance();
  // Switching off sets the volumes to zero and does not stop the music, so switching on makes it
  // heard again.
  music.setBackgroundMusicVolume(on ? 0.7f : 0.0f);
  music.setEffectsVolume(on ? 0.8f : 0.0f);
  store().setBoolForKey("isBackSound", on);
  store().flush();
}

// Starts the popup rotation again when the service's setting time has changed. With 5 stored, a
// call with 5 changes nothing and a call with 6 resets the index to 0 and the shown time to 0.
// Without a stored time, an index already stored is kept, and only an empty store gets its first
// values.
void Util::savePopupInfo() {
  float settingTime = store().getFloatForKey("popup_setting_time", -1.0f);
  if (settingTime < 0.0f) {
    if (store().getIntegerForKey("popup_index", -1) >= 0) return;
  } else if (store().getFloatForKey("popup_setting_time", 0.0f) == popupSettingTime) {
    return;
  }
  store().setIntegerForKey("popup_index", 0);
  store().setFloatForKey("interval_popup_time", 0.0f);
  store().setFloatForKey("popup_setting_time", popupSettingTime);
  store().flush();
}

bool Util::isTimeToShowPopup() {
  // In float throughout: the period from the service could overflow an int product.
  float shownAt = store().getFloatForKey("interval_popup_time", 0.0f);
  // The period is in hours: 24 adds 86400000 ms to the time last shown. At clock values near
  // 1.7e12 a float moves in steps of 131072 ms, about two minutes, so the result is no finer than
  // that.
  float due = shownAt + static_cast<float>(popup_period) * kMillisecondsPerHour;
  return due < serverTime;
}

// Stores which popup comes next and begins a new waiting period at serverTime. An index past the
// end goes back to the first: with three popups, 3 is stored as 0. An empty list gives 0 as well.
void Util::setPopupIndex(int index) {
  bool inRange = index >= 0 && static_cast<size_t>(index) < popups.size();
  store().setIntegerForKey("popup_index", inRange ? index : 0);
  store().setFloatForKey("interval_popup_time", serverTime);
  store().setFloatForKey("popup_setting_time", popupSettingTime);
  store().flush();
}

// -1 means that no index has been stored yet.
int Util::getPopupIndex() { return store().getIntegerForKey("popup_index", -1); }

std::string Util::getImageName(std::string url) {
  size_t png = url.find(".png");
  // A match at position 0 is refused too, as there is no name before it and png - 1 would wrap
  // around to a huge value.
  if (png == std::string::npos || png == 0) return std::string();
  size_t slash = url.rfind('/', png - 1);
  if (slash == std::string::npos) return std::string();
  // Takes everything after the last slash before ".png": in "a/b/cat.png" the match is at 7 and
  // the slash at 3, which gives "cat.png". Text after ".png" is kept, so the checks below must
  // look at the whole rest.
  std::string name = url.substr(slash + 1);
  // The name becomes a file in the writable folder and a settings key.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    return std::string();
  }
  // Refuses control characters. The unsigned type matters: bytes of 0x80 and above, as in UTF-8
  // names, would be negative in a signed char and fail the first test.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return std::string();
  }
  return name;
}

std::string Util::getOS() { return "android"; }

std::string Util::getLanguage() {
  // Korean is also the answer when nothing has been stored.
  return store().getIntegerForKey("is_korean", 1) == 1 ? "korean" : "english";
}

void Util::sendAnalastic(const std::string&, const std::string&, const std::string&) {}

bool Util::isWifiConnected() { return hostbridge::callBool(host::kIsWifiConnected, false); }

// Unlike the Wi-Fi check this falls back to true, so a host without the method counts as
// connected.
bool Util::isNetWorkConnected() { return hostbridge::callBool(host::kIsNetworkConnected, true); }

int Util::getVersionCode() { return hostbridge::callInt(host::kGetVersionCode, INT_MAX); }

std::string Util::getPackageID() { return hostbridge::callString(host::kGetPackageId, ""); }

std::string Util::get_country() {
  if (!countryCode.empty()) return countryCode;
  engine::log("get_country");
  std::string answer = hostbridge::callString(host::kGetCountry, "");
  // Only a real answer is kept; after an empty one the next call asks the host again.
  if (!answer.empty()) countryCode = answer;
  return answer;
}

void Util::move_app(std::string package) { hostbridge::callVoid(host::kMoveAppStore, package); }

// Sends the present value of use_banner, so the field must be set before this call. The same holds
// for use_interstitial below.
void Util::initBanner() { hostbridge::callVoid(host::kInitBanner, use_banner); }

void Util::initInterstitial() { hostbridge::callVoid(host::kInitInterstitial, use_interstitial); }

void Util::openNativeWebView(std::string url) { hostbridge::callVoid(host::kShowWebView, url); }

void Util::moveEventWebView(std::string url) { hostbridge::callVoid(host::kMoveWebView, url); }

void Util::updateApp() {
  hostbridge::callVoid(host::kForceUpdateApp);
  // The runner's exit hook quits with status 0; tests count the calls instead.
  engine::Director::getInstance()->end();
}

bool Util::readFaceByte(const std::string& file, std::int8_t* byte) {
  struct Known {
    long long size;
    std::int8_t byte;
  };
  // Shared by all callers, without a lock, and it outlives destroyInstance(). An entry is used
  // again as long as the file's size stays the same.
  static std::map<std::string, Known> known;
  auto& files = engine::FileUtils::getInstance();
  const std::string full = files.fullPathForFilename(file);
  const long long size = full.empty() ? -1 : files.getFileSize(full);
  if (size <= 0 || size > static_cast<long long>(engine::Image::kMaxFileBytes)) return false;
  auto it = known.find(full);
  if (it == known.end() || it->second.size != size) {
    // A negative result means that the read failed; otherwise the byte is reinterpreted as signed,
    // so 251 becomes -5. The output is written only on success.
    const int last = files.getLastByte(full);
    if (last < 0) return false;
    it = known.insert_or_assign(full, Known{size, static_cast<std::int8_t>(last)}).first;
  }
  *byte = it->second.byte;
  return true;
}

float Util::readFaceOffset(const std::string& file) {
  std::int8_t byte = 0;
  return readFaceByte(file, &byte) ? static_cast<float>(byte) : 0.0f;
}

void Util::makeFaceData(IndexData* record) {
  if (record == nullptr) return;
  // The record with id -1 has no pictures of its own here and uses set 0, so its offsets come from
  // face0_0.png to face0_4.png.
  int set = record->id == -1 ? 0 : record->id;
  for (int i = 0; i < 5; ++i) {
    char file[64];
    std::snprintf(file, sizeof file, "face%d_%d.png", set, i);
    record->faceOffsets[i] = readFaceOffset(file);
  }
}

std::string Util::getFacePath(int n) {
  char file[64];
  std::snprintf(file, sizeof file, "face0_%d.png", n);
  // A picture in the writable folder, such as those initResData() copies there, goes before the
  // bundled one; the bare name leaves the search to the file system layer.
  std::string written = engine::FileUtils::getInstance().getWritablePath() + file;
  return engine::FileUtils::getInstance().isFileExist(written) ? written : std::string(file);
}

bool Util::changeSpineFace(engine::SkeletonAnimation* skeleton, int set, int picture,
                           std::string slotName) {
  char file[64];
  std::snprintf(file, sizeof file, "face%d_%d.png", set, picture);
  engine::log("changeSpineFace facePath === %s", file);
  engine::Slot* slot = skeleton ? skeleton->findSlot(slotName) : nullptr;
  if (slot == nullptr) return false;
  engine::log("changeSpineFace attachmentName === %s", slot->getAttachmentName().c_str());
  engine::Attachment* shown = slot->getAttachment();
  // Nothing shown, or nothing to lay a picture on: leave the slot as it is.
  if (shown == nullptr || shown->getType() != engine::Attachment::Type::Region) return false;
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
  if (texture == nullptr) return false;
  // This cast relies on the Region check above. The texture is already loaded at this point, so no
  // failure can leave the region half changed.
  auto* region = static_cast<engine::RegionAttachment*>(shown);
  region->setTexture(texture);
  // The whole picture covers the region, corners in the runtime's order.
  const float uvs[8] = {1, 1, 0, 1, 0, 0, 1, 0};
  // Without this the region would keep the coordinates that belonged to its former texture.
  region->setUVs(uvs);
  return true;
}

// Appends the stored record to idxVector without clearing it, so a second call would add the
// record twice. With no grade stored, nothing is added and only the sort runs.
void Util::initFaceData() {
  int grade = store().getIntegerForKey("grade_0", -1);
  if (grade >= 0) {
    auto record = std::make_unique<IndexData>();
    record->id = 0;
    record->grade = grade;
    record->weight = store().getIntegerForKey("weight_0", 0);
    record->visible = store().getBoolForKey("visible_0", true);
    record->name = store().getStringForKey("name_0", "Vemi");
    record->body = store().getStringForKey("body_0", "a_0");
    idxVector.push_back(std::move(record));
  }
  // Stable, so records that sortFunc treats as equal keep the order in which they were added.
  std::stable_sort(idxVector.begin(), idxVector.end(),
                   [](const std::unique_ptr<IndexData>& a, const std::unique_ptr<IndexData>& b) {
                     return sortFunc(a.get(), b.get());
                   });
}

// Writes the starting values for record 0 and the second name under id -1, then copies the sample
// files to the names the game looks up. It overwrites what is stored under these keys.
void Util::initResData(const std::string& name, const std::string& secondName) {
  store().setBoolForKey("isFirst", false);
  store().setStringForKey("name_0", name);
  store().setStringForKey("name_-1", secondName);
  store().setStringForKey("body_0", "a_0");
  store().setIntegerForKey("grade_0", 6);
  store().setIntegerForKey("weight_0", 0);
  store().setBoolForKey("visible_0", true);
  store().setIntegerForKey("weight", 1);
  store().setIntegerForKey("story0_0" + langSuffix, -1);
  store().setIntegerForKey("game0_0" + langSuffix, -1);
  store().setIntegerForKey("dur0_0", 435);
  store().setIntegerForKey("dur1_0", 468);
  store().setIntegerForKey("dur0_-1", 260);
  store().setIntegerForKey("dur1_-1", 293);
  // Flushed before the copying, so the settings are stored whatever happens to the files.
  store().flush();

  auto& files = engine::FileUtils::getInstance();
  const std::string folder = files.getWritablePath();
  // Face pictures and name recordings alike are held to the picture ceiling: a recording
  // is far smaller, and the sound player holds it to its own when it plays.
  auto copy = [&](const std::string& from, const std::string& to) {
    if (!files.isFileExist(from)) return;
    std::vector<std::uint8_t> data = files.getDataFromFile(from, engine::Image::kMaxFileBytes);
    // Empty data from a file that has a size means the read was refused; a file that is really
    // empty is still copied.
    if (data.empty() && files.getFileSize(from) != 0) return;  // refused: skipped as missing
    if (!files.writeDataToFile(data, to)) engine::log("initResData: cannot write %s", to.c_str());
  };
  char from[64];
  char to[64];
  // sample3.png becomes face0_3.png, and the second loop turns sample_v1.wav into name0_1.wav. A
  // missing sample is skipped and the others are still copied.
  for (int i = 0; i < 10; ++i) {
    std::snprintf(from, sizeof from, "sample%d.png", i);
    std::snprintf(to, sizeof to, "face%d_%d.png", 0, i);
    copy(folder + from, folder + to);
  }
  for (int i = 0; i < 2; ++i) {
    std::snprintf(from, sizeof from, "sample_v%d.wav", i);
    std::snprintf(to, sizeof to, "name%d_%d.wav", 0, i);
    copy(folder + from, folder + to);
  }
}
