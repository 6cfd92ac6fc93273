#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Activity.h"

namespace host {

// A host activity for tests: it records every call with its argument, answers what it
// is told, and can lose any method so that the game's fallbacks show.
class TestHost {
 public:
  struct Call {
    std::string method;
    std::string signature;
    Value argument;
  };

  // Every method of the game's table, answering: Wi-Fi and network true, version code 1,
  // package "com.example.jobsgame", country "KR", "isFileInAssets" 0 (or from the folder
  // given to setAssetsFolder), nothing for the rest.
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void install();
  void uninstall();

  // The next calls of `method` answer `value`.
  void answer(const std::string& method, Value value);
  // Runs after each call of `method` is recorded, before it answers.
  void onCall(const std::string& method, std::function<void(const Value& argument)> action);
  void setAssetsFolder(const std::string& folder);
  // The method is gone: lookups of it fail from now on.
  void drop(const std::string& method);
  void dropAll();

  const std::vector<Call>& calls() const { return _calls; }
  std::vector<Call> callsOf(const std::string& method) const;
  int countOf(const std::string& method) const;
  void clearCalls() { _calls.clear(); }

 private:
  Value respond(const std::string& method, const std::string& signature, const Value& argument);

  std::shared_ptr<Activity> _activity;
  std::map<std::string, Value> _answers;
  std::map<std::string, std::function<void(const Value&)>> _actions;
  std::string _assetsFolder;
  std::vector<Call> _calls;
};

}  // namespace host
