// The runner's input file.
#include "FuzzSupport.h"
#include "desktop/InputScript.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<InputEvent> events;
  std::string error;
  const bool ok = InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "in.txt", events, error);
  // A line number, a message and two quoted tokens of 40 characters at most.
  if (!ok && error.size() > 300) fuzz::fail("an error line that long", error);
  if (!ok && !events.empty()) fuzz::fail("a refused file kept events", "");
  long long frame = 0;
  for (const InputEvent& e : events) {
    if (e.frame < frame) fuzz::fail("events out of order", "");
    frame = e.frame;
  }
  return 0;
}
