#pragma once
// What every fuzz target shares: quiet logs, a scratch folder of its own, and the
// checks that stop the run when a reader lets something unsafe through.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fuzz {

// Stops the run with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz: %s: %.200s\n", what, detail.c_str());
  std::abort();
}

// A fresh folder per process under TMPDIR, also made the writable folder; log lines
// are dropped, since every bad input logs one.
inline const std::string& scratch() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/jobs-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) fail("cannot make a scratch folder", pattern);
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance().setWritablePath(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(engine::FileUtils::getInstance().getWritablePath(), ec);
    });
    return pattern + "/";
  }();
  return folder;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fail("cannot write", path);
  if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write", path);
  std::fclose(f);
}

// A picture name taken from the service becomes a file in the writable folder and a
// settings key: it must be a plain file name.
inline void checkPictureName(const std::string& name) {
  if (name.empty()) return;
  if (name == "." || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    fail("picture name leaves the folder", name);
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) fail("picture name with a control character", name);
  }
}

}  // namespace fuzz
