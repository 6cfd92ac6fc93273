/*
 * Checks the calls that go from the game to its host and the one that comes back. TestHost plays
 * the host: it has to be installed before it is seen, can lose methods or be given answers at any
 * time, and records the calls it receives. Util's functions and the hostbridge calls are then
 * compared with that record, or with fixed fallbacks when the host cannot answer. The way back is
 * tested through a global menu pointer and a hook, which the test has to reset itself.
 */
#include "AppStateFixture.h"

#include <climits>

#include "common/HostBridge.h"
#include "engine/app/Director.h"
#include "host/Methods.h"
#include "host/TestHost.h"

namespace {

using HostBridgeTest = AppStateTest;

// What each call gives when the host cannot answer, whether it lacks every method or
// there is no host at all.
void expectFallbacks(Util* util) {
  // The two network questions fall back in opposite directions: no Wi-Fi, but some network.
  EXPECT_FALSE(util->isWifiConnected());
  EXPECT_TRUE(util->isNetWorkConnected());
  EXPECT_EQ(util->getVersionCode(), INT_MAX);
  EXPECT_EQ(util->getPackageID(), "");
  EXPECT_EQ(util->get_country(), "");
  // The last argument is the fallback itself, returned when the host gives no answer.
  EXPECT_EQ(hostbridge::callInt(host::kIsFileInAssets, "main.jpg", 0), 0);
  // These five return nothing to compare. They pass by coming back normally with no host method to
  // run.
  util->move_app("com.example.other");
  util->initBanner();
  util->initInterstitial();
  util->openNativeWebView("http://127.0.0.1/policy/en/service/");
  util->moveEventWebView("http://127.0.0.1/event");
  // callVoid returns whether the method was really called, so false is the sign that it was
  // missing.
  for (host::MethodSpec method : {host::kMoveYoutube}) EXPECT_FALSE(hostbridge::callVoid(method, "x"));
  for (host::MethodSpec method : {host::kStopMusic, host::kPauseMusic, host::kResumeMusic}) {
    EXPECT_FALSE(hostbridge::callVoid(method));
  }
}

TEST_F(HostBridgeTest, HasMethodFollowsWhatTheHostOffers) {
  EXPECT_FALSE(hostbridge::hasMethod(host::kMoveAppStore));  // no host at all
  host::TestHost testHost;
  testHost.install();
  EXPECT_TRUE(hostbridge::hasMethod(host::kMoveAppStore));
  // Dropped after install, so the next question shows that the answer follows the host as it is
  // now and is not remembered from the first time.
  testHost.drop(host::kMoveAppStore.name);
  EXPECT_FALSE(hostbridge::hasMethod(host::kMoveAppStore));
  EXPECT_TRUE(hostbridge::hasMethod(host::kMoveYoutube));
  EXPECT_TRUE(testHost.calls().empty());  // asking is not calling
}

TEST_F(HostBridgeTest, HostWithoutMethodsGivesEveryFallback) {
  host::TestHost testHost;
  testHost.dropAll();
  testHost.install();
  Util* util = Util::getInstance();
  expectFallbacks(util);
  EXPECT_TRUE(testHost.calls().empty());
  // The menu's rule: Wi-Fi or else any network, so the request still goes out.
  EXPECT_TRUE(util->isWifiConnected() || util->isNetWorkConnected());
  // The update check (own code below the service's minimum) never fires on the fallback.
  util->version_code = 1000000;
  EXPECT_FALSE(util->getVersionCode() < util->version_code);
}

TEST_F(HostBridgeTest, NoHostAtAllGivesEveryFallback) { expectFallbacks(Util::getInstance()); }

TEST_F(HostBridgeTest, AnswersAndArgumentsPassThrough) {
  host::TestHost testHost;
  testHost.install();
  // The network answers, the version and the package differ from the fallbacks, so a result that
  // came from a fallback would fail below.
  testHost.answer(host::kIsWifiConnected.name, false);
  testHost.answer(host::kIsNetworkConnected.name, false);
  testHost.answer(host::kGetVersionCode.name, 42);
  testHost.answer(host::kGetPackageId.name, std::string("com.example.jobs"));
  testHost.answer(host::kIsFileInAssets.name, 1);
  Util* util = Util::getInstance();
  // The values 1 and 2 are not passed by the calls below; initBanner and initInterstitial take
  // them from these fields and hand them to the host.
  util->use_banner = 1;
  util->use_interstitial = 2;

  EXPECT_FALSE(util->isWifiConnected());
  EXPECT_FALSE(util->isNetWorkConnected());
  EXPECT_EQ(util->getVersionCode(), 42);
  EXPECT_EQ(util->getPackageID(), "com.example.jobs");
  // The answer 1 has to win over the fallback 0 given here.
  EXPECT_EQ(hostbridge::callInt(host::kIsFileInAssets, "story0_1_en/a.mp3", 0), 1);
  util->move_app("com.example.other");
  util->initBanner();
  util->initInterstitial();
  util->openNativeWebView("http://policy/en/service/");
  util->moveEventWebView("http://event/1");
  EXPECT_TRUE(hostbridge::callVoid(host::kMoveYoutube, std::string("http://video/")));
  EXPECT_TRUE(hostbridge::callVoid(host::kStopMusic));

  // One row for each call made above, in the same order. An empty argument stands for a method
  // called without one, so adding or moving a call above means changing this table too.
  struct Expected {
    host::MethodSpec method;
    host::Value argument;
  };
  const Expected expected[] = {
      {host::kIsWifiConnected, {}},
      {host::kIsNetworkConnected, {}},
      {host::kGetVersionCode, {}},
      {host::kGetPackageId, {}},
      {host::kIsFileInAssets, std::string("story0_1_en/a.mp3")},
      {host::kMoveAppStore, std::string("com.example.other")},
      {host::kInitBanner, 1},
      {host::kInitInterstitial, 2},
      {host::kShowWebView, std::string("http://policy/en/service/")},
      {host::kMoveWebView, std::string("http://event/1")},
      {host::kMoveYoutube, std::string("http://video/")},
      {host::kStopMusic, {}},
  };
  // An assertion that stops the test, because the loop indexes calls() by the length of the table.
  ASSERT_EQ(testHost.calls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].method.name);
    EXPECT_EQ(testHost.calls()[i].method, expected[i].method.name);
    EXPECT_EQ(testHost.calls()[i].signature, expected[i].method.signature);
    EXPECT_EQ(testHost.calls()[i].argument, expected[i].argument);
  }
}

TEST_F(HostBridgeTest, OneDroppedMethodFallsBackAlone) {
  host::TestHost testHost;
  testHost.install();
  testHost.drop(host::kGetVersionCode.name);
  Util* util = Util::getInstance();
  EXPECT_EQ(util->getVersionCode(), INT_MAX);
  EXPECT_TRUE(util->isWifiConnected());
  // A call to a dropped method never reaches the host's record.
  EXPECT_EQ(testHost.countOf(host::kGetVersionCode.name), 0);
}

TEST_F(HostBridgeTest, AnswerOfTheWrongTypeGivesTheFallback) {
  host::TestHost testHost;
  testHost.install();
  // Text where a bool is due, a bool where an int is due, an int where text is due. None is
  // converted: true does not become version 1, nor 7 the package "7".
  testHost.answer(host::kIsNetworkConnected.name, std::string("yes"));
  testHost.answer(host::kGetVersionCode.name, true);
  testHost.answer(host::kGetPackageId.name, 7);
  Util* util = Util::getInstance();
  EXPECT_TRUE(util->isNetWorkConnected());
  EXPECT_EQ(util->getVersionCode(), INT_MAX);
  EXPECT_EQ(util->getPackageID(), "");
}

TEST_F(HostBridgeTest, CountryIsAskedUntilTheHostGivesOneThenCached) {
  host::TestHost testHost;
  testHost.install();
  Util* util = Util::getInstance();
  // An empty answer is not cached, so two questions cost two calls. "US" is the third and last
  // call: the later "FR" is never asked for, and the count stays at 3.
  testHost.answer(host::kGetCountry.name, std::string(""));
  EXPECT_EQ(util->get_country(), "");
  EXPECT_EQ(util->get_country(), "");
  EXPECT_EQ(testHost.countOf(host::kGetCountry.name), 2);

  testHost.answer(host::kGetCountry.name, std::string("US"));
  EXPECT_EQ(util->get_country(), "US");
  testHost.answer(host::kGetCountry.name, std::string("FR"));
  EXPECT_EQ(util->get_country(), "US");
  EXPECT_EQ(util->countryCode, "US");
  EXPECT_EQ(testHost.countOf(host::kGetCountry.name), 3);
}

TEST_F(HostBridgeTest, UpdateEndsTheGameWithOrWithoutTheHostMethod) {
  host::TestHost testHost;
  testHost.install();
  // Starts at -1, a value exitCalls cannot give, so the 0 checked below proves that the host
  // method ran, and ran before the end of the game was asked for.
  int endsBeforeStore = -1;
  testHost.onCall(host::kForceUpdateApp.name, [&](const host::Value&) { endsBeforeStore = exitCalls(); });

  Util::getInstance()->updateApp();
  EXPECT_EQ(endsBeforeStore, 0);  // the store page first, then the end
  EXPECT_EQ(exitCalls(), 1);

  testHost.drop(host::kForceUpdateApp.name);
  Util::getInstance()->updateApp();
  EXPECT_EQ(exitCalls(), 2);

  // The end comes a third time with no host at all, while the host method's count stays at 1 from
  // the first round.
  testHost.uninstall();
  Util::getInstance()->updateApp();
  EXPECT_EQ(exitCalls(), 3);
  EXPECT_EQ(testHost.countOf(host::kForceUpdateApp.name), 1);
}

// The hook is a plain function and can capture nothing, so what it saw is kept in these globals.
// They outlive a test and are reset before use.
MainScene* resumedMenu = nullptr;
int resumeCount = 0;
void recordResume(MainScene* menu) {
  resumedMenu = menu;
  ++resumeCount;
}

TEST_F(HostBridgeTest, WayBackFromAnEventPageReachesOnlyALiveMenu) {
  Util::getInstance();  // registers the way back with the host
  resumeCount = 0;
  resumedMenu = nullptr;
  setMainSceneResumeHook(&recordResume);
  mainScene = nullptr;

  // Tried both directly and through the host's registered entry. With no menu the entry still
  // returns true, since it was found and run, but the hook must stay silent.
  nativeOnResumeCallback();
  EXPECT_TRUE(host::callNative(host::kNativeOnResume));
  EXPECT_EQ(resumeCount, 0);

  // Stands in for a live menu; the hook only passes the pointer on.
  alignas(std::max_align_t) static unsigned char menuStandIn[64];
  // No MainScene is ever built in these bytes, so the pointer may be compared and passed on but
  // never followed.
  mainScene = reinterpret_cast<MainScene*>(menuStandIn);
  EXPECT_TRUE(host::callNative(host::kNativeOnResume));
  EXPECT_EQ(resumeCount, 1);
  EXPECT_EQ(resumedMenu, mainScene);

  // Both are global: left set, a later test would find a menu that does not exist or report to
  // this hook.
  mainScene = nullptr;
  setMainSceneResumeHook(nullptr);
}

TEST_F(HostBridgeTest, HostMayChangeItselfDuringACall) {
  auto testHost = std::make_unique<host::TestHost>();
  testHost->install();
  host::TestHost* raw = testHost.get();
  // The handler removes every method, its own included, while it is still running. The call in
  // progress must finish and report true, and only the next one finds the method gone.
  raw->onCall(host::kStopMusic.name, [raw](const host::Value&) { raw->dropAll(); });
  EXPECT_TRUE(hostbridge::callVoid(host::kStopMusic));
  EXPECT_FALSE(hostbridge::callVoid(host::kStopMusic));
}

}  // namespace
