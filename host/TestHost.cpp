/*
 * Stands in for the host activity by sending each defined method into one function, which records
 * the call, runs the test's hook and then picks the answer. Answers and hooks are kept by method
 * name alone. The activity does nothing for the game until install makes it the current one.
 */
#include "host/TestHost.h"

#include "host/AssetLookup.h"
#include "host/Methods.h"

namespace host {

TestHost::TestHost() : _activity(std::make_shared<Activity>()) {
  _answers[kIsWifiConnected.name] = true;
  _answers[kIsNetworkConnected.name] = true;
  _answers[kGetVersionCode.name] = 1;
  _answers[kGetPackageId.name] = std::string("com.example.jobsgame");
  _answers[kGetCountry.name] = std::string("KR");
  for (const MethodSpec& method : kAllMethods) {
    std::string name = method.name;
    std::string signature = method.signature;
    // The name and signature are copied into the closure because the loop's strings die with each
    // pass.
    _activity->define(name, signature, [this, name, signature](const Value& argument) {
      return respond(name, signature, argument);
    });
  }
}

TestHost::~TestHost() {
  uninstall();
  // The activity is shared and may outlive this object, while its closures hold `this`.
  _activity->clear();
}

void TestHost::install() { setActivity(_activity); }

void TestHost::uninstall() {
  // A different activity installed since then stays in place.
  if (getActivity() == _activity) setActivity(nullptr);
}

void TestHost::answer(const std::string& method, Value value) { _answers[method] = std::move(value); }

void TestHost::onCall(const std::string& method, std::function<void(const Value&)> action) {
  _actions[method] = std::move(action);
}

void TestHost::setAssetsFolder(const std::string& folder) { _assetsFolder = folder; }

void TestHost::drop(const std::string& method) { _activity->remove(method); }

void TestHost::dropAll() { _activity->clear(); }

std::vector<TestHost::Call> TestHost::callsOf(const std::string& method) const {
  std::vector<Call> found;
  for (const Call& call : _calls) {
    if (call.method == method) found.push_back(call);
  }
  return found;
}

int TestHost::countOf(const std::string& method) const {
  return static_cast<int>(callsOf(method).size());
}

Value TestHost::respond(const std::string& method, const std::string& signature,
                        const Value& argument) {
  _calls.push_back({method, signature, argument});
  auto action = _actions.find(method);
  if (action != _actions.end() && action->second) {
    // Runs a copy, so a hook may replace itself through onCall while running.
    std::function<void(const Value&)> run = action->second;
    run(argument);
  }
  // Looked up after the hook, so an answer set inside it already counts for this call.
  auto told = _answers.find(method);
  if (told != _answers.end()) return told->second;
  // Reached when no answer was stored, so a stored one wins over the folder.
  if (method == kIsFileInAssets.name) {
    const std::string* name = std::get_if<std::string>(&argument);
    return Value(name && isFileInFolder(_assetsFolder, *name) ? 1 : 0);
  }
  return Value();
}

}  // namespace host
