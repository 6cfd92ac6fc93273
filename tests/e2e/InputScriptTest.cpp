// The runner's input file and command line, read without starting the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/InputScript.h"
#include "desktop/RunnerOptions.h"

namespace {

using Kind = InputEvent::Kind;

TEST(InputScriptTest, EveryEventLandsOnItsFrame) {
  const std::string text =
      "# a drag, a tap and the rest\n"
      "0 shot start\n"
      "0.0167 down 10 20   # one frame in\n"
      "0.5 move 30.5 40\n"
      "1 up 30.5 40\n"
      "\n"
      "1 tap 1000 600\n"
      "2.5 key back\n"
      "3 background\n"
      "4.001 foreground\n"
      "10 shot menu-1_b\n";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(InputScript::parse(text, "in.txt", events, error)) << error;

  struct Expected {
    Kind kind;
    long long frame;
    float x, y;
    const char* name;
    int line;
  };
  const Expected expected[] = {
      {Kind::Shot, 0, 0, 0, "start", 2},       {Kind::Down, 1, 10, 20, "", 3},
      {Kind::Move, 30, 30.5f, 40, "", 4},      {Kind::Up, 60, 30.5f, 40, "", 5},
      {Kind::Tap, 60, 1000, 600, "", 7},       {Kind::BackKey, 150, 0, 0, "", 8},
      {Kind::Background, 180, 0, 0, "", 9},    {Kind::Foreground, 241, 0, 0, "", 10},
      {Kind::Shot, 600, 0, 0, "menu-1_b", 11},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].frame, expected[i].frame);
    EXPECT_EQ(events[i].x, expected[i].x);
    EXPECT_EQ(events[i].y, expected[i].y);
    EXPECT_EQ(events[i].name, expected[i].name);
    EXPECT_EQ(events[i].line, expected[i].line);
  }
}

TEST(InputScriptTest, ShotNamesStayInTheShotsFolder) {
  for (const char* good : {"menu", "a.b", "logo_1", "x-y"}) EXPECT_TRUE(InputScript::isShotName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs", "a\\b", "a..b", "tab\there"}) {
    EXPECT_FALSE(InputScript::isShotName(bad)) << bad;
  }
}

TEST(RunnerOptionsTest, ServiceAddresses) {
  for (const char* good : {"127.0.0.1:2021", "localhost:1", "my-host.example:65535"}) {
    EXPECT_TRUE(isServiceAddress(good)) << good;
  }
  for (const char* bad : {"", "host", ":80", "host:", "host:0", "host:65536", "host:8x", "a b:80",
                          "http://host:80", "host:80/path", "ho;st:80"}) {
    EXPECT_FALSE(isServiceAddress(bad)) << bad;
  }
}

TEST(RunnerOptionsTest, AHeadlessLineIsReadWhole) {
  const char* argv[] = {"jobsgame", "--headless", "--seconds", "2.5", "--input", "in.txt",
                        "--shots", "out", "--assets", "a", "--writable", "w",
                        "--service", "127.0.0.1:9", "--offline", "--story", "3"};
  RunnerOptions options;
  std::string error;
  ASSERT_TRUE(RunnerOptions::parse(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.seconds, 2.5);
  EXPECT_EQ(options.inputFile, "in.txt");
  EXPECT_EQ(options.shotsDir, "out");
  EXPECT_EQ(options.assetsDir, "a");
  EXPECT_EQ(options.writableDir, "w");
  EXPECT_EQ(options.serviceHost, "127.0.0.1:9");
  EXPECT_TRUE(options.offline);
  EXPECT_EQ(options.story, 3);
}

}  // namespace
