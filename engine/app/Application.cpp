/*
 * Keeps one global pointer to the application constructed last and hands the frame interval on to
 * the Director.
 */
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

Application::Application() {
  if (g_application) log("Application: a second application replaces the first");
  g_application = this;
}

Application::~Application() {
  // An application that was already replaced must not clear the pointer to the newer one.
  if (g_application == this) g_application = nullptr;
}

void Application::setAnimationInterval(double seconds) {
  Director::getInstance()->setAnimationInterval(seconds);
}

}  // namespace engine
