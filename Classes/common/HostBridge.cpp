/*
 * Carries calls between the game and its host activity in both directions. Outgoing calls go
 * through call, which looks the method up afresh, runs it and checks the answer's type against the
 * signature; the typed helpers turn an empty result into the caller's fallback. Incoming, the host
 * reaches nativeOnResumeCallback, registered by registerNatives, which passes the live menu to the
 * installed hook.
 */
#include "common/HostBridge.h"

#include <cstring>
#include <memory>

#include "engine/base/Log.h"

MainScene* mainScene = nullptr;

namespace {
// Stays null until the menu installs its function; a resume before that is ignored.
MainSceneResumeHook resumeHook = nullptr;

// The result type is the last letter of the signature: Z bool, I int, V nothing, else text.
bool resultFits(const char* signature, const host::Value& result) {
  const char* close = std::strrchr(signature, ')');
  // For "()Z" this picks 'Z'. A signature without ')' gives '\0' and is treated as text.
  char kind = close ? close[1] : '\0';
  switch (kind) {
    case 'V': return true;
    case 'Z': return std::holds_alternative<bool>(result);
    case 'I': return std::holds_alternative<int>(result);
    default: return std::holds_alternative<std::string>(result);
  }
}

// The method as the host offers it now, copied: it may change the activity while it runs.
std::optional<host::Activity::Method> findMethod(const host::MethodSpec& method) {
  // Looked up on each call, so nothing here goes stale when the host replaces its activity.
  host::StaticMethod lookup = host::findStaticMethod(host::kActivityLookup, host::kActivityLookupSignature);
  if (lookup == nullptr) return std::nullopt;
  // Held for the lookup only, like a local reference.
  std::shared_ptr<host::Activity> activity = lookup();
  if (!activity) return std::nullopt;
  const host::Activity::Method* found = activity->findMethod(method.name, method.signature);
  // A method that is listed but holds no function counts as missing; calling an empty
  // std::function would throw.
  if (found == nullptr || !*found) return std::nullopt;
  return *found;
}
}  // namespace

void setMainSceneResumeHook(MainSceneResumeHook hook) { resumeHook = hook; }

void nativeOnResumeCallback() {
  // The pointer is null while no menu is alive, so a late return from an event page does nothing.
  if (mainScene == nullptr || resumeHook == nullptr) return;
  resumeHook(mainScene);
}

namespace hostbridge {

bool hasMethod(const host::MethodSpec& method) { return findMethod(method).has_value(); }

std::optional<host::Value> call(const host::MethodSpec& method, const host::Value& argument) {
  std::optional<host::Activity::Method> run = findMethod(method);
  if (!run) return std::nullopt;
  host::Value result = (*run)(argument);
  // The method has already run by now: a wrong type discards the answer, not the call's effects.
  if (!resultFits(method.signature, result)) {
    engine::log("host: %s answered with the wrong type", method.name);
    return std::nullopt;
  }
  return result;
}

bool callBool(const host::MethodSpec& method, bool fallback) {
  auto result = call(method);
  // call has matched the answer to the signature, but the signature may name a type other than
  // bool; get_if then gives null and the fallback is used.
  const bool* answer = result ? std::get_if<bool>(&*result) : nullptr;
  return answer ? *answer : fallback;
}

int callInt(const host::MethodSpec& method, int fallback) {
  auto result = call(method);
  const int* answer = result ? std::get_if<int>(&*result) : nullptr;
  return answer ? *answer : fallback;
}

int callInt(const host::MethodSpec& method, const std::string& argument, int fallback) {
  auto result = call(method, argument);
  const int* answer = result ? std::get_if<int>(&*result) : nullptr;
  return answer ? *answer : fallback;
}

std::string callString(const host::MethodSpec& method, const std::string& fallback) {
  auto result = call(method);
  const std::string* answer = result ? std::get_if<std::string>(&*result) : nullptr;
  return answer ? *answer : fallback;
}

// True means the method ran and its answer fitted the signature; the answer itself is dropped.
bool callVoid(const host::MethodSpec& method) { return call(method).has_value(); }

bool callVoid(const host::MethodSpec& method, const std::string& argument) {
  return call(method, argument).has_value();
}

bool callVoid(const host::MethodSpec& method, int argument) {
  return call(method, argument).has_value();
}

void registerNatives() { host::registerNative(host::kNativeOnResume, &nativeOnResumeCallback); }

}  // namespace hostbridge
