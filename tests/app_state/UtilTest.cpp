/*
 * Checks the state that Util keeps between starts: the sound and play switches, and the rotation
 * of popups with its time stamps. Values go into the key-value store, Util is created or called,
 * and the result is read from its fields or from a reopened store, which shows what was really
 * saved. A new start is imitated by destroying the instance and asking for it again. The final
 * test covers picture names and needs neither store nor instance.
 */
#include "AppStateFixture.h"

#include <climits>

namespace {

using UtilStateTest = AppStateTest;

TEST_F(UtilStateTest, FirstStartOnAnEmptyStore) {
  Util* util = Util::getInstance();
  EXPECT_EQ(util, Util::s_player);
  EXPECT_EQ(util, Util::getInstance());
  EXPECT_TRUE(util->isBackSound);
  EXPECT_TRUE(util->isNarration);
  EXPECT_FALSE(util->isAutoPlay);
  EXPECT_FALSE(util->isGameAutoPlay);
  EXPECT_EQ(util->langSuffix, "_en");
  EXPECT_EQ(util->currentMusic, -1);
  EXPECT_EQ(util->gameIndex, GAME_FIRE);
  EXPECT_EQ(util->heroIdx, 0);
  EXPECT_EQ(util->storySet, 0);
  EXPECT_EQ(util->storyIndex, 0);
  EXPECT_EQ(util->gameSubject, 0);
  EXPECT_EQ(util->currentToast, nullptr);
  EXPECT_TRUE(util->idxVector.empty());
  EXPECT_TRUE(util->popups.empty());
  EXPECT_TRUE(util->events.empty());
  EXPECT_EQ(util->serverTime, 0.0f);
  // No popup has been chosen yet, which -1 tells apart from the first popup, index 0.
  EXPECT_EQ(util->getPopupIndex(), -1);
  EXPECT_EQ(Util::getLanguage(), "korean");
  EXPECT_EQ(Util::getOS(), "android");
}

TEST_F(UtilStateTest, MirrorsReadTheStoredSwitches) {
  // Stored before this test first asks for Util, because the switches are copied into its fields
  // when it is created. Each value is the opposite of what an empty store gives.
  auto& store = engine::KeyValueStore::getInstance();
  store.setBoolForKey("isBackSound", false);
  store.setBoolForKey("isNarration", false);
  store.setBoolForKey("isAutoPlay", true);
  store.setBoolForKey("isGameAutoPlay", true);
  store.setIntegerForKey("is_korean", 0);
  Util* util = Util::getInstance();
  EXPECT_FALSE(util->isBackSound);
  EXPECT_FALSE(util->isNarration);
  EXPECT_TRUE(util->isAutoPlay);
  EXPECT_TRUE(util->isGameAutoPlay);
  EXPECT_EQ(Util::getLanguage(), "english");
}

TEST_F(UtilStateTest, SoundSwitchSetsVolumesAndIsStoredAtOnce) {
  Util* util = Util::getInstance();
  auto& music = engine::SimpleAudioEngine::getInstance();

  util->setIsBackground(false);
  EXPECT_FALSE(util->isBackSound);
  EXPECT_FLOAT_EQ(music.getBackgroundMusicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(music.getEffectsVolume(), 0.0f);
  // The default passed here is the opposite of the expected value, so a key that was never saved
  // fails the check and cannot pass by luck.
  EXPECT_FALSE(reopenedStore().getBoolForKey("isBackSound", true));

  util->setIsBackground(true);
  EXPECT_TRUE(util->isBackSound);
  EXPECT_FLOAT_EQ(music.getBackgroundMusicVolume(), 0.7f);
  EXPECT_FLOAT_EQ(music.getEffectsVolume(), 0.8f);
  EXPECT_TRUE(reopenedStore().getBoolForKey("isBackSound", false));

  // The next start reads what was stored.
  util->setIsBackground(false);
  // The fields of the old object would still say false by themselves; only a new one has to take
  // the value from the store.
  Util::destroyInstance();
  reopenedStore();
  EXPECT_FALSE(Util::getInstance()->isBackSound);
}

// Times below are exact in single precision, as the service's are once stored.
constexpr float kOldStamp = 1610612736000.0f;  // 1.5 * 2^40
constexpr float kNewStamp = 1649267441664.0f;  // 3 * 2^39

// The two has flags decide whether a key is written at all. When one is false, the value beside it
// is not used.
struct RotationCase {
  const char* name;
  bool hasSetting;
  float storedSetting;
  bool hasIndex;
  int storedIndex;
  float answerStamp;
  bool resets;
};

TEST_F(UtilStateTest, SavePopupInfoKeepsOrRestartsTheRotation) {
  // A missing index restarts the rotation, and so does a stored stamp that differs from the new
  // one. An index without a stamp is kept, and so is a matching stamp, even when it is 0.
  const RotationCase cases[] = {
      {"empty store", false, 0, false, 0, kNewStamp, true},
      {"index but no stamp yet", false, 0, true, 2, kNewStamp, false},
      {"stamp stored as -1, no index", true, -1.0f, false, 0, kNewStamp, true},
      {"same stamp", true, kNewStamp, true, 2, kNewStamp, false},
      {"new stamp", true, kOldStamp, true, 2, kNewStamp, true},
      {"stamp 0 against 0", true, 0.0f, true, 2, 0.0f, false},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Memory and file both have to go, or keys from the case before would still be found. The
    // store is fetched again afterwards, since the purge comes before it.
    engine::KeyValueStore::getInstance().purgeForTests();
    std::filesystem::remove(writable() + engine::KeyValueStore::kFileName);
    auto& store = engine::KeyValueStore::getInstance();
    if (c.hasSetting) store.setFloatForKey("popup_setting_time", c.storedSetting);
    if (c.hasIndex) store.setIntegerForKey("popup_index", c.storedIndex);
    // Any value other than 0 would do: it shows below whether the time was cleared or left alone.
    store.setFloatForKey("interval_popup_time", 4096.0f);
    store.flush();
    Util::destroyInstance();
    Util* util = Util::getInstance();
    util->popupSettingTime = c.answerStamp;

    util->savePopupInfo();

    auto& saved = reopenedStore();
    if (c.resets) {
      EXPECT_EQ(saved.getIntegerForKey("popup_index", -1), 0);
      EXPECT_EQ(saved.getFloatForKey("interval_popup_time", -1), 0.0f);
      EXPECT_EQ(saved.getFloatForKey("popup_setting_time", -1), c.answerStamp);
    } else {
      EXPECT_EQ(saved.getIntegerForKey("popup_index", -1), c.storedIndex);
      EXPECT_EQ(saved.getFloatForKey("interval_popup_time", -1), 4096.0f);
    }
  }
}

TEST_F(UtilStateTest, SavePopupInfoTwiceWithTheSameStampKeepsTheShownPopup) {
  Util* util = Util::getInstance();
  // The list needs three entries for index 2 to be accepted by setPopupIndex below.
  util->popups.resize(3);
  util->popupSettingTime = kNewStamp;
  util->serverTime = kOldStamp;
  util->savePopupInfo();
  util->setPopupIndex(2);
  util->savePopupInfo();
  EXPECT_EQ(util->getPopupIndex(), 2);
  // This stamp is older than the one stored, and the rotation restarts all the same: what counts
  // is that the stamps differ, not which is later.
  util->popupSettingTime = kOldStamp;
  util->savePopupInfo();
  EXPECT_EQ(util->getPopupIndex(), 0);
}

TEST_F(UtilStateTest, SetPopupIndexStoresOnlyIndicesOfTheList) {
  Util* util = Util::getInstance();
  util->popups.resize(3);
  util->serverTime = kNewStamp;
  util->popupSettingTime = kOldStamp;
  // With three popups the valid indices are 0 to 2. -1, 3 and INT_MAX fall outside and are stored
  // as 0, so the first popup is taken.
  const std::pair<int, int> cases[] = {{-1, 0}, {3, 0}, {INT_MAX, 0}, {0, 0}, {2, 2}, {1, 1}};
  for (auto [given, stored] : cases) {
    SCOPED_TRACE(given);
    util->setPopupIndex(given);
    auto& saved = reopenedStore();
    EXPECT_EQ(saved.getIntegerForKey("popup_index", -1), stored);
    // The index is not saved alone: the server's time and the current stamp go with it, even when
    // the index given was out of range.
    EXPECT_EQ(saved.getFloatForKey("interval_popup_time", -1), kNewStamp);
    EXPECT_EQ(saved.getFloatForKey("popup_setting_time", -1), kOldStamp);
    EXPECT_EQ(util->getPopupIndex(), stored);
  }
}

TEST_F(UtilStateTest, PromotionIsDueOnlyAfterItsPeriod) {
  struct Case {
    float lastShown;
    int periodHours;
    float serverTime;
    bool due;
  };
  // The popup is due when the server's time is later than the last showing plus the period, in
  // milliseconds: 24 hours are 24 * 3600000 = 86400000. Floats of that size are 8 apart, hence the
  // 86400008. INT_MAX hours come to about 7.7e15, far beyond the stamps here, and the sum must be
  // made in a type that can hold it.
  const Case cases[] = {
      {0, 24, 86400000.0f, false},  // strictly later only
      {0, 24, 86400008.0f, true},   // the next float up
      {0, 24, 1000.0f, false},
      {1000.0f, 0, 1000.0f, false},
      {1000.0f, 0, 1001.0f, true},
      {kOldStamp, 1, kNewStamp, true},
      {kNewStamp, 1, kOldStamp, false},
      {0, INT_MAX, kNewStamp, false},  // a wild period from the service is no overflow
  };
  Util* util = Util::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lastShown << " + " << c.periodHours << "h vs " << c.serverTime);
    // Set while Util already exists, so the time of the last showing has to be read from the store
    // at each question.
    engine::KeyValueStore::getInstance().setFloatForKey("interval_popup_time", c.lastShown);
    util->popup_period = c.periodHours;
    util->serverTime = c.serverTime;
    EXPECT_EQ(util->isTimeToShowPopup(), c.due);
  }
}

TEST(UtilImageName, NamesOfPicturesAndRejectedAddresses) {
  // The name runs from the last "/" before ".png" to the end of the text, so a query such as
  // "?v=2" stays in it. It is then refused if it holds another "/", a "..", a backslash or a
  // control character. The NUL case gives its length, 9, because a plain literal would end at the
  // NUL and look like a good name.
  const std::pair<std::string, std::string> cases[] = {
      {"img/x.png", "x.png"},
      {"a/b/pic.png", "pic.png"},
      {"a/b/pic.png?v=2", "pic.png?v=2"},
      {"a/b/c.png.png", "c.png.png"},
      {"http://127.0.0.1:2021/img/event_1.png", "event_1.png"},
      {"img/x.jpg", ""},                   // no ".png"
      {"x.png", ""},                       // no "/" before it
      {".png", ""},
      {"", ""},
      {"a/b.png/c", ""},                   // the name would hold a "/"
      {"a/b.png?next=/etc/passwd", ""},
      {"a/..png", ""},                     // ".."
      {"a/x.png..", ""},
      {"a/x\\y.png", ""},                  // backslash
      {std::string("a/x.png\0z", 9), ""},  // NUL
      {"a/x.png\n", ""},                   // control characters
      {"a/x\t.png", ""},
      {"a/x.png\x7f", ""},
  };
  for (const auto& [url, name] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Util::getImageName(url), name);
  }
}

}  // namespace
