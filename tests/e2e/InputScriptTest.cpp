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
      "10 shot menu-1_b\n"
      "12.5 wait endingLayer 90.5\n";
  std::vector<InputEvent> events;
  std::string error;
  // "in.txt" is the name that error messages start with; the script itself is handed over in text.
  ASSERT_TRUE(InputScript::parse(text, "in.txt", events, error)) << error;

  struct Expected {
    Kind kind;
    long long frame;
    float x, y;
    const char* name;
    int line;
    // Given by the wait row alone; the other rows leave it out and so expect a limit of 0.
    double limit = 0;
  };
  const Expected expected[] = {
      {Kind::Shot, 0, 0, 0, "start", 2},       {Kind::Down, 1, 10, 20, "", 3},
      {Kind::Move, 30, 30.5f, 40, "", 4},      {Kind::Up, 60, 30.5f, 40, "", 5},
      {Kind::Tap, 60, 1000, 600, "", 7},       {Kind::BackKey, 150, 0, 0, "", 8},
      {Kind::Background, 180, 0, 0, "", 9},    {Kind::Foreground, 241, 0, 0, "", 10},
      {Kind::Shot, 600, 0, 0, "menu-1_b", 11}, {Kind::Wait, 750, 0, 0, "endingLayer", 12, 90.5},
  };
  // Stops the test here on a mismatch, since the loop runs to events.size() and would read past
  // the end of expected if there were more events.
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].frame, expected[i].frame);
    EXPECT_EQ(events[i].x, expected[i].x);
    EXPECT_EQ(events[i].y, expected[i].y);
    EXPECT_EQ(events[i].name, expected[i].name);
    EXPECT_EQ(events[i].line, expected[i].line);
    EXPECT_EQ(events[i].limit, expected[i].limit);
  }
}

// An editor's byte-order mark before the first line is no part of it; anywhere else it is.
TEST(InputScriptTest, OnlyALeadingByteOrderMarkIsPassedOver) {
  const std::string mark = "\xEF\xBB\xBF";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(InputScript::parse(mark + "1.5 tap 1 2\n", "in.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].time, 1.5);
  EXPECT_EQ(events[0].line, 1);
  EXPECT_TRUE(InputScript::parse(mark + "# a comment first\n", "in.txt", events, error)) << error;
  // One mark is passed over; the second becomes part of the time, which then is no number.
  EXPECT_FALSE(InputScript::parse(mark + mark + "1 tap 1 2\n", "in.txt", events, error));
  EXPECT_FALSE(InputScript::parse("1 tap 1 2\n" + mark + "2 tap 1 2\n", "in.txt", events, error));
  // The error is that of the last parse alone, and the mark's bytes are quoted in it along with
  // the 2 they stick to.
  EXPECT_EQ(error, "in.txt:2: bad time '" + mark + "2' (want seconds since launch)");
}

TEST(InputScriptTest, ShotNamesStayInTheShotsFolder) {
  for (const char* good : {"menu", "a.b", "logo_1", "x-y"}) EXPECT_TRUE(InputScript::isShotName(good)) << good;
  // Two dots in a row are refused even inside a plain name, as in "a..b", while the single dot of
  // "a.b" passes.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs", "a\\b", "a..b", "tab\there"}) {
    EXPECT_FALSE(InputScript::isShotName(bad)) << bad;
  }
}

TEST(InputScriptTest, ABadLineNamesItsLineAndQuotesAtMost40Characters) {
  // 10 << 20 is 10,485,760 characters, so a message that quoted its word whole would be as long.
  const std::string huge(10 << 20, 'z');
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // the whole error
  } cases[] = {
      {"a huge time", huge + " tap 1 2\n", "in.txt:1: bad time '" + std::string(40, 'z') + "...' (want seconds since launch)"},
      {"a huge event", "0 " + huge + "\n", "in.txt:1: unknown event '" + std::string(40, 'z') + "...'"},
      {"a huge point", "0 tap " + huge + " 2\n", "in.txt:1: bad point '" + std::string(40, 'z') + "...' '2'"},
      {"a huge key", "0 key " + huge + "\n", "in.txt:1: unknown key '" + std::string(40, 'z') + "...' (only 'back')"},
      {"a huge shot name", "0 shot " + huge + "/\n",
       "in.txt:1: bad shot name '" + std::string(40, 'z') + "...' (a plain file name, no '/' or '..')"},
      {"a time of 40 characters stays whole", "# first\n0" + std::string(39, 'x') + " tap 1 2\n",
       "in.txt:2: bad time '0" + std::string(39, 'x') + "' (want seconds since launch)"},
      {"a wait without its limit", "1 wait endingLayer\n", "in.txt:1: 'wait' takes 2 value(s)"},
      {"a wait of no time", "1 wait endingLayer 0\n", "in.txt:1: bad limit '0' (want seconds above 0)"},
      {"a wait for a name with a control character", "1 wait a\x01b 5\n", "in.txt:1: bad node name 'a\x01b'"},
      {"a wait lifts the finger", "1 down 5 5\n2 wait endingLayer 5\n3 up 5 5\n",
       "in.txt:3: 'up' without 'down' first"},
      {"cut between characters, never inside one", std::string(39, 'a') + "\xc3\xa9\xc3\xa9 tap 1 2\n",
       "in.txt:1: bad time '" + std::string(39, 'a') + "...' (want seconds since launch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(InputScript::parse(c.text, "in.txt", events, error));
    EXPECT_EQ(error, c.message);
    EXPECT_TRUE(events.empty());
  }
}

TEST(InputScriptTest, NumbersAreDecimalOnly) {
  // Digits on one side of the point are enough, and a sign may lead, so a point may be negative.
  for (const char* good : {"0", "12", "0.5", ".5", "5.", "-3.25", "+7"}) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_TRUE(InputScript::parse(std::string("1 tap ") + good + " 0\n", "in.txt", events, error)) << good << error;
  }
  // Hexadecimal, exponents, inf and nan are forms that strtod would accept, so the parser can't
  // simply take whatever that function takes.
  for (const char* bad : {"0x10", "0X1p3", "1e3", "inf", "nan", "-", ".", "1.2.3", "1,5", "--1", "12a"}) {
    SCOPED_TRACE(bad);
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(InputScript::parse(std::string("1 tap ") + bad + " 0\n", "in.txt", events, error));
    // The same word as the time, with a good point after it, so that only the time can be what
    // fails.
    EXPECT_FALSE(InputScript::parse(std::string(bad) + " tap 0 0\n", "in.txt", events, error));
  }
}

TEST(RunnerOptionsTest, ServiceAddresses) {
  // The ports 1 and 65535 are the ends of the allowed range; 0 and 65536 below fall just outside
  // it.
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
                        "--service", "127.0.0.1:9", "--offline", "--story", "3", "--shuffle-seed", "7",
                        "--wall-clock", "1767225602", "--set", "host_open_pages=on",
                        "--set", "host_version_code=12", "--set", "content_host=localhost:8"};
  RunnerOptions options;
  std::string error;
  // The count alone marks the end of argv here: unlike main's, this array has no null pointer
  // after its last word.
  ASSERT_TRUE(RunnerOptions::parse(static_cast<int>(std::size(argv)), argv, options, error)) << error;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.seconds, 2.5);
  EXPECT_EQ(options.inputFile, "in.txt");
  EXPECT_EQ(options.shotsDir, "out");
  EXPECT_EQ(options.assetsDir, "a");
  EXPECT_EQ(options.writableDir, "w");
  EXPECT_EQ(options.serviceHost, "127.0.0.1:9");
  // The flag takes no value and leaves the service address given before it in place.
  EXPECT_TRUE(options.offline);
  EXPECT_EQ(options.story, 3);
  EXPECT_EQ(options.shuffleSeed, 7);
  EXPECT_EQ(options.wallClock, 1767225602);
  // A repeated --set adds a setting rather than replacing the last, and the order of the line is
  // kept. The check also guards the indexing below.
  ASSERT_EQ(options.settings.size(), 3u);
  EXPECT_EQ(options.settings[0].key, "host_open_pages");
  // The text of a value picks its type: "on" becomes a bool, "12" an integer, and "localhost:8",
  // being neither, stays a string.
  EXPECT_EQ(options.settings[0].value, (RunnerOptions::Setting::Value(true)));
  EXPECT_EQ(options.settings[1].key, "host_version_code");
  EXPECT_EQ(options.settings[1].value, (RunnerOptions::Setting::Value(12)));
  EXPECT_EQ(options.settings[2].key, "content_host");
  EXPECT_EQ(options.settings[2].value, (RunnerOptions::Setting::Value(std::string("localhost:8"))));
}

}  // namespace
