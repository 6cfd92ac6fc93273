/*
 * Sets the flag before calling the application, so the same request made during that call returns
 * at once.
 */
#include "desktop/AppLifecycle.h"

#include "engine/app/Application.h"

void AppLifecycle::enterBackground() {
  if (_inBackground) return;
  _inBackground = true;
  _app.applicationDidEnterBackground();
}

void AppLifecycle::enterForeground() {
  if (!_inBackground) return;
  _inBackground = false;
  _app.applicationWillEnterForeground();
}
