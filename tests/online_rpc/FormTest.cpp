#include "online/Parameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"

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

}  // namespace
