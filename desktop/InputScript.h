#pragma once
#include <string>
#include <vector>

// One timed event of a headless run's input file.
struct InputEvent {
  enum class Kind { Tap, Down, Move, Up, BackKey, Background, Foreground, Shot, Wait };

  Kind kind = Kind::Tap;
  double time = 0;    // seconds since launch
  long long frame = 0;  // the first frame (1/60 s each) whose time reaches `time`
  float x = 0, y = 0;  // design points, origin bottom-left
  std::string name;    // Shot: file name without ".png"; Wait: the node's name
  double limit = 0;    // Wait: seconds it may hold the input once its time has come
  int line = 0;
};

// The input file: one event a line, "#" to the end of a line is a comment, blank lines
// are skipped. Times never go back and the finger is put down before it moves or lifts.
// A "wait NAME LIMIT" line is a meeting point with the game: as soon as a node of that
// name is in the running scene, the events before the line not yet played are dropped and
// the line's time counts as now; when its time comes first, the input holds until the node
// shows, at most LIMIT seconds. Later times, the run's end too, move with it. A finger
// still down when it is met is lifted where it is.
class InputScript {
 public:
  // False with `error` naming the line ("FILE:LINE: ...") when a line cannot be used.
  static bool parse(const std::string& text, const std::string& fileName,
                    std::vector<InputEvent>& events, std::string& error);
  static bool load(const std::string& path, std::vector<InputEvent>& events, std::string& error);

  // A plain name a shot may be written under: no folder, no "..", no control character.
  static bool isShotName(const std::string& name);
  // A node's name as a wait line gives it: one word without control characters.
  static bool isNodeName(const std::string& name);
  static long long frameOf(double seconds);
};
