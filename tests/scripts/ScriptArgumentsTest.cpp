// scripts/fuzz and scripts/soak refuse bad arguments before they configure or build
// anything: a clear message of what they take, status 2, no shell error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(TEST_FIXTURES_DIR).parent_path().parent_path();

struct Refused {
  const char* script;
  const char* arguments;
  const char* says;  // a part of the usage line: what the script takes
};

// A build would take minutes; a refusal takes a moment.
constexpr int kFenceSeconds = 60;

const Refused kRefused[] = {
    {"fuzz", "abc", "a whole number of 1 or more (default 60)"},
    {"fuzz", "0", "a whole number of 1 or more"},  // libFuzzer reads 0 as no limit
    {"fuzz", "-5", "a whole number of 1 or more"},
    {"fuzz", "1.5", "a whole number of 1 or more"},
    {"fuzz", "10 20", "usage: scripts/fuzz [SECONDS]"},
    {"soak", "x", "at least 2 rounds and 12 s a job"},
    {"soak", "1", "at least 2 rounds and 12 s a job"},
    {"soak", "3 11", "at least 2 rounds and 12 s a job"},
    {"soak", "3 x", "at least 2 rounds and 12 s a job"},
    {"soak", "2 12 1", "usage: scripts/soak [ROUNDS] [SECONDS_PER_JOB]"},
};

TEST(ScriptArguments, BadArgumentsAreRefusedBeforeAnyBuild) {
  const fs::path builds = fs::temp_directory_path() / ("jobs-script-args-" + std::to_string(::getpid()));
  fs::remove_all(builds);
  for (const Refused& c : kRefused) {
    const std::string name = std::string(c.script) + " " + c.arguments;
    SCOPED_TRACE(name);
    const fs::path build = builds / "build";
    const std::string command = "BUILD_DIR='" + build.string() + "' FUZZ_BUILD_DIR='" + build.string() +
                                "' timeout " + std::to_string(kFenceSeconds) + " '" +
                                (kRoot / "scripts" / c.script).string() + "' " + c.arguments + " 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
    // Only the script's own lines: no shell complaint before them.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.rfind(std::string(c.script) + ": ", 0) == 0 || line.rfind("usage: ", 0) == 0) << line;
    }
    EXPECT_FALSE(fs::exists(build)) << "a build was started";
    fs::remove_all(builds);
  }
}

}  // namespace
