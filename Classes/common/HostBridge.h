#pragma once
#include <optional>
#include <string>

#include "host/Activity.h"
#include "host/Methods.h"

class MainScene;

// The live main menu, for the host's way back in; the menu sets and clears it.
extern MainScene* mainScene;

// How the way back reaches the menu: the menu installs MainScene::onResume here, so this
// bridge does not depend on the menu.
using MainSceneResumeHook = void (*)(MainScene* menu);
void setMainSceneResumeHook(MainSceneResumeHook hook);

// Called by the host, on the main thread, when the user comes back from an event page.
void nativeOnResumeCallback();

// Every call into the host takes this one path: the activity from the class's static
// lookup, then the method by name and signature. Empty when the host, the activity or
// the method is missing, or when it answers with another type than its signature says.
namespace hostbridge {

// The host offers the method now, so a call would reach it.
bool hasMethod(const host::MethodSpec& method);

std::optional<host::Value> call(const host::MethodSpec& method, const host::Value& argument = {});

bool callBool(const host::MethodSpec& method, bool fallback);
int callInt(const host::MethodSpec& method, int fallback);
int callInt(const host::MethodSpec& method, const std::string& argument, int fallback);
std::string callString(const host::MethodSpec& method, const std::string& fallback);
// False when the host lacks the method.
bool callVoid(const host::MethodSpec& method);
bool callVoid(const host::MethodSpec& method, const std::string& argument);
bool callVoid(const host::MethodSpec& method, int argument);

// Lets the host find nativeOnResumeCallback; done when the shared state is made.
void registerNatives();

}  // namespace hostbridge
