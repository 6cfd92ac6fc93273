/*
 * Collects key and value pairs as text and joins them into one request body. The numeric putData
 * overloads turn their value into text with format and pass it to the string overload, which
 * stores it. makeParameters reads the pairs and leaves them in place.
 */
#include "online/Parameter.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

template <typename T>
std::string format(const char* pattern, T value) {
  // Large enough for any float or double printed with "%f" (at most 309 digits).
  char buffer[400];
  // snprintf returns the length the full text needs, even when it had to cut it, so the result is
  // held to the 399 characters the buffer can hold.
  int n = std::snprintf(buffer, sizeof buffer, pattern, value);
  if (n < 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

}  // namespace

void Parameter::putData(std::string key, int value) { putData(std::move(key), format("%d", value)); }

void Parameter::putData(std::string key, std::string value) { entries.emplace(std::move(key), std::move(value)); }

void Parameter::putData(std::string key, float value) {
  putData(std::move(key), format("%f", static_cast<double>(value)));
}

void Parameter::putData(std::string key, long value) { putData(std::move(key), format("%ld", value)); }

void Parameter::putData(std::string key, double value) { putData(std::move(key), format("%lf", value)); }

std::string Parameter::makeParameters() {
  std::string body;
  for (const auto& entry : entries) {
    body += entry.first;
    body += '=';
    body += entry.second;
    body += '&';
  }
  // An absent key counts as English here.
  bool korean = engine::KeyValueStore::getInstance().getIntegerForKey("is_korean", 0) == 1;
  // Follows the last '&', so the body has no trailing separator; with no entries it is just this
  // pair.
  body += "language=";
  body += korean ? "korean" : "english";
  engine::log("____ %s, Make Parametar :: %s", "makeParameters", body.c_str());
  return body;
}
