#pragma once
#include <string>

// One event popup of the start-up answer.
struct EventInfo {
  std::string tbl_key;
  std::string event_name;
  float interval = 0.0f;  // snooze length, milliseconds of service time
  std::string event_link;
  std::string img_url;
  std::string btn_text;
  float fix_date = 0.0f;  // date stamp; second part of the snooze key

  EventInfo() = default;
  EventInfo(const EventInfo& other) = default;
  EventInfo& operator=(const EventInfo& other) = default;
};
