// demo-service --port P --scenario NAME: serves until SIGINT or SIGTERM.
#include "tools/demo-service/DemoService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {

// The caller picks the stream: stdout for requested help, stderr after a bad argument. "custom" is
// left out because main rejects it.
void usage(std::FILE* out) {
  std::fprintf(out, "usage: demo-service [--port P] [--scenario NAME]\n  P: 0 to 65535 (0 picks a free port), default %d\n  NAME:",
               demo::kDefaultPort);
  for (const std::string& name : demo::DemoService::scenarioNames()) {
    if (name != "custom") std::fprintf(out, " %s", name.c_str());
  }
  std::fprintf(out, "\n");
}

// Writes port only on success. The end checks reject "" (no digits) and "80x" (stops at x); a
// number too big for long is clamped by strtol and fails the range check.
bool parsePort(const char* text, int& port) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

// Exit status is 0 after help or a normal stop, 1 if listening fails, 2 for bad arguments.
int main(int argc, char** argv) {
  int port = demo::kDefaultPort;
  std::string scenario = "normal";
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      usage(stdout);
      return 0;
    }
    // Every option except help takes a value, so this runs before the name is checked: a trailing
    // "--foo" is reported as needing a value, not as unknown.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "demo-service: %s needs a value\n", arg);
      usage(stderr);
      return 2;
    }
    const char* value = argv[++i];
    if (std::strcmp(arg, "--port") == 0) {
      if (!parsePort(value, port)) {
        std::fprintf(stderr, "demo-service: bad port '%s'\n", value);
        return 2;
      }
    } else if (std::strcmp(arg, "--scenario") == 0) {
      scenario = value;
    } else {
      std::fprintf(stderr, "demo-service: unknown option '%s'\n", arg);
      usage(stderr);
      return 2;
    }
  }

  demo::DemoService service;
  // "custom" needs a body that only the library can give.
  if (scenario == "custom" || !service.setScenario(scenario)) {
    std::fprintf(stderr, "demo-service: unknown scenario '%s'\n", scenario.c_str());
    usage(stderr);
    return 2;
  }

  // Block the stop signals before any thread starts, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads created later inherit this mask. A signal that arrives before sigwait stays pending,
  // so an early Ctrl+C still leads to a stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with EPIPE instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  if (!service.start(port)) {
    std::fprintf(stderr, "demo-service: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("demo-service: listening on %s, scenario %s\n", service.baseUrl().c_str(),
              scenario.c_str());
  // Piped stdout is normally block-buffered, so without this a parent process would not see the
  // line while the service runs.
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  service.stop();
  std::printf("demo-service: stopped\n");
  return 0;
}
