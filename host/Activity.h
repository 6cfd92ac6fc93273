#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace host {

// What passes between the game and its host: nothing, a boolean, a 32-bit int or text.
using Value = std::variant<std::monostate, bool, int, std::string>;

// The running activity object: instance methods found by name and signature, the
// way the game asks for them. Main thread only.
class Activity {
 public:
  using Method = std::function<Value(const Value& argument)>;

  void define(const std::string& name, const std::string& signature, Method method);
  // Drops the method under every signature it has.
  void remove(const std::string& name);
  void clear() { _methods.clear(); }
  // nullptr when there is no method of that name with that signature.
  const Method* findMethod(const std::string& name, const std::string& signature) const;

 private:
  std::map<std::pair<std::string, std::string>, Method> _methods;
};

// The host activity class. Its one static method hands out the running activity.
constexpr const char* kActivityLookup = "cppCall_logsth";
constexpr const char* kActivityLookupSignature = "()Ljava/lang/Object;";
using StaticMethod = std::shared_ptr<Activity> (*)();

// nullptr when no host is installed or the class has no such static method.
StaticMethod findStaticMethod(const std::string& name, const std::string& signature);

// Installs the running activity; nullptr leaves the game without a host.
void setActivity(std::shared_ptr<Activity> activity);
std::shared_ptr<Activity> getActivity();

// Functions of the game that the host calls back by name; the game registers them.
void registerNative(const std::string& name, std::function<void()> function);
// False when the game registered nothing under that name.
bool callNative(const std::string& name);

}  // namespace host
