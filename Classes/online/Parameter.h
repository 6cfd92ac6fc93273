#pragma once
#include <map>
#include <string>

// The form body of one request to the maker's service: "key=value&" pairs in
// byte order of the keys, then "language=...". Nothing is URL-encoded: the
// service reads the bytes as they are.
class Parameter {
 public:
  Parameter() = default;

  // The first value put under a key stays.
  void putData(std::string key, int value);
  void putData(std::string key, std::string value);
  void putData(std::string key, float value);
  void putData(std::string key, long value);
  void putData(std::string key, double value);

  std::string makeParameters();

 private:
  std::map<std::string, std::string> entries;
};
