/*
 * Keeps the one running activity and a table of callbacks, the two ways game and host reach each
 * other. The game gets a lookup function from findStaticMethod, calls it for the activity and then
 * finds an instance method by name and signature; the host calls back by name through callNative.
 * Both stores are function-local statics, made on first use and shared by the whole process
 * without a lock.
 */
#include "host/Activity.h"

namespace host {

void Activity::define(const std::string& name, const std::string& signature, Method method) {
  _methods[{name, signature}] = std::move(method);
}

void Activity::remove(const std::string& name) {
  for (auto it = _methods.begin(); it != _methods.end();) {
    // Erasing invalidates the iterator at that entry, so the loop continues from the one erase
    // returns.
    it = it->first.first == name ? _methods.erase(it) : std::next(it);
  }
}

const Activity::Method* Activity::findMethod(const std::string& name,
                                             const std::string& signature) const {
  auto it = _methods.find({name, signature});
  return it == _methods.end() ? nullptr : &it->second;
}

namespace {

std::shared_ptr<Activity>& runningActivity() {
  static std::shared_ptr<Activity> activity;
  return activity;
}

std::map<std::string, std::function<void()>>& natives() {
  static std::map<std::string, std::function<void()>> table;
  return table;
}

std::shared_ptr<Activity> lookupActivity() { return runningActivity(); }

}  // namespace

StaticMethod findStaticMethod(const std::string& name, const std::string& signature) {
  if (!runningActivity()) return nullptr;
  if (name != kActivityLookup || signature != kActivityLookupSignature) return nullptr;
  return &lookupActivity;
}

void setActivity(std::shared_ptr<Activity> activity) { runningActivity() = std::move(activity); }

std::shared_ptr<Activity> getActivity() { return runningActivity(); }

void registerNative(const std::string& name, std::function<void()> function) {
  natives()[name] = std::move(function);
}

bool callNative(const std::string& name) {
  auto it = natives().find(name);
  // A name registered with an empty function counts as unregistered, since calling an empty
  // std::function throws.
  if (it == natives().end() || !it->second) return false;
  // A copy, so a native that registers again does not pull the function from under us.
  std::function<void()> function = it->second;
  function();
  return true;
}

}  // namespace host
