#include "online/Parameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"

using onlinetest::pumpFor;
using onlinetest::pumpUntil;
using onlinetest::RpcTest;
using onlinetest::ScratchFolder;

namespace {

TEST(FormTest, BodiesAreThePairsInByteOrderThenTheLanguage) {
  struct Case {
    const char* what;
    int korean;  // stored "is_korean"; -1 leaves it absent
    std::function<void(Parameter&)> fill;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"empty, no language stored", -1, [](Parameter&) {}, "language=english"},
      {"empty, english", 0, [](Parameter&) {}, "language=english"},
      {"empty, korean", 1, [](Parameter&) {}, "language=korean"},
      {"any other number is english", 2, [](Parameter&) {}, "language=english"},
      {"start-up form", 0,
       [](Parameter& p) {
         p.putData("package_name", std::string("P"));
         p.putData("os", std::string("android"));
       },
       "os=android&package_name=P&language=english"},
      {"keys put out of order", 0,
       [](Parameter& p) {
         p.putData("popup_package", std::string("t"));
         p.putData("country", std::string("english"));
         p.putData("popup", 1);
         p.putData("click_package", std::string("c"));
         p.putData("banner", 0);
       },
       "banner=0&click_package=c&country=english&popup=1&popup_package=t&language=english"},
      {"byte order, capitals first", 1,
       [](Parameter& p) {
         p.putData("b", std::string("1"));
         p.putData("B", std::string("2"));
         p.putData("\xc3\xa9", std::string("3"));
         p.putData("a", std::string("4"));
       },
       "B=2&a=4&b=1&\xc3\xa9=3&language=korean"},
      {"a duplicate key keeps the first value", 0,
       [](Parameter& p) {
         p.putData("os", std::string("android"));
         p.putData("os", std::string("ios"));
         p.putData("os", 7);
       },
       "os=android&language=english"},
      {"no escaping of & = and spaces", 0,
       [](Parameter& p) { p.putData("event_name", std::string("a&b=c d")); },
       "event_name=a&b=c d&language=english"},
      {"number formats", 0,
       [](Parameter& p) {
         p.putData("f", 1.5f);
         p.putData("i", -3);
         p.putData("l", 1612345678000L);
         p.putData("d", 0.25);
         p.putData("g", -0.000001f);
       },
       "d=0.250000&f=1.500000&g=-0.000001&i=-3&l=1612345678000&language=english"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    if (c.korean >= 0) engine::KeyValueStore::getInstance().setIntegerForKey("is_korean", c.korean);
    Parameter form;
    c.fill(form);
    EXPECT_EQ(form.makeParameters(), c.body);
  }
}

class ReportTest : public RpcTest {};

TEST_F(ReportTest, EachRequestGoesToItsPathWithItsExactBody) {
  engine::KeyValueStore::getInstance().setIntegerForKey("is_korean", 0);
  service.setCustomAnswer(200, "{ }");  // names no pictures: one request per case
  const std::string pkg = util()->getPackageID();
  ASSERT_EQ(pkg, "com.example.jobsgame");
  struct Case {
    const char* what;
    std::function<void(CommonRPC&)> send;
    std::string target;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"start-up", [](CommonRPC& c) { c.requestInitData(); }, "/rpc/mobile/other/main/init/v2",
       "os=android&package_name=" + pkg + "&language=english"},
      {"header show",
       [&](CommonRPC& c) { c.setUserAction("show", pkg, "android", "english", 1, 0, 0, 0, "org.demo.more"); },
       "/rpc/mobile/advertise/show",
       "banner=0&country=english&home=1&list=0&os=android&package=" + pkg +
           "&popup=0&popup_package=org.demo.more&language=english"},
      {"promotion click",
       [&](CommonRPC& c) { c.setUserAction("click", pkg, "android", "korean", 0, 0, 0, 1, "org.demo.promo"); },
       "/rpc/mobile/advertise/click",
       "banner=0&click_package=org.demo.promo&country=korean&home=0&list=0&os=android&package=" + pkg +
           "&popup=1&language=english"},
      {"unknown kind goes to the root",
       [&](CommonRPC& c) { c.setUserAction("Show", pkg, "android", "english", 0, 1, 1, 0, "t"); }, "/",
       "banner=1&country=english&home=0&list=1&os=android&package=" + pkg + "&popup=0&language=english"},
      {"empty kind goes to the root",
       [&](CommonRPC& c) { c.setUserAction("", "p", "android", "english", -1, 0, 0, 0, "t"); }, "/",
       "banner=0&country=english&home=-1&list=0&os=android&package=p&popup=0&language=english"},
      {"event show",
       [&](CommonRPC& c) { c.setEventAction(pkg, "android", "english", "show", "spring party&more=1"); },
       "/rpc/mobile/advertise/event",
       "country=english&event_name=spring party&more=1&os=android&package=" + pkg +
           "&type=show&language=english"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service.clearRequests();
    c.send(rpc);
    ASSERT_TRUE(service.waitForRequests(1, 10.0));
    pumpFor(0.1);
    auto log = service.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].target, c.target);
    EXPECT_EQ(log[0].body, c.body);
  }
}

TEST_F(ReportTest, ReportsNeedNoCallbackAndLeaveTheResultAlone) {
  bool called = false;
  rpc.setCallback([&](bool) { called = true; });
  rpc.setUserAction("show", "p", "android", "english", 1, 0, 0, 0, "t");
  rpc.setEventAction("p", "android", "english", "click", "e");
  ASSERT_TRUE(service.waitForRequests(2, 10.0));
  pumpFor(0.3);
  EXPECT_FALSE(called);
}

TEST_F(ReportTest, ASecondStartBeforeTheFirstAnswerOnlyCallsTheSecondCallback) {
  ASSERT_TRUE(service.setScenario("slow"));
  service.setSlowDelay(0.4);
  int first = 0;
  int second = 0;
  rpc.startNetwork([&](bool) { ++first; });
  ASSERT_TRUE(service.waitForRequests(1, 10.0));
  rpc.startNetwork([&](bool ok) {
    EXPECT_TRUE(ok);
    ++second;
  });

  ASSERT_TRUE(pumpUntil([&] { return second > 0; }));
  pumpFor(1.0);  // the first answer has long arrived by now

  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(logged("POST").size(), 2u);
}

TEST_F(ReportTest, TheSingleInstanceIsMadeOnceAndKept) {
  CommonRPC* made = CommonRPC::getInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(CommonRPC::_instance, made);
  EXPECT_EQ(CommonRPC::getInstance(), made);
}

}  // namespace
