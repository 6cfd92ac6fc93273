/*
 * Turns the text of an input file into a list of timed events, or into one error message naming
 * the file and line. load() reads the whole file within a size limit and hands the text to
 * parse(), which splits each line into words, finds the verb in a table and checks its values. Two
 * things carry over from line to line: the last time, which may not go back, and whether the
 * finger is down. The first bad line ends the parse and empties the list.
 */
#include "desktop/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

constexpr double kFramesPerSecond = 60;
// One day, which at 60 frames a second is 5,184,000 frames.
constexpr double kMaxSeconds = 24 * 60 * 60;
// Far beyond any screen; keeps the float conversion exact enough and finite.
constexpr double kMaxCoordinate = 1e6;
constexpr size_t kMaxNameLength = 200;
constexpr std::streamoff kMaxFileBytes = 16 << 20;

constexpr size_t kMaxQuoted = 40;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Plain decimals only ("-12", "0.5", ".5"): no hex, exponent, infinity or spaces.
bool parseNumber(const std::string& text, double& number) {
  // Skips one leading sign; a second one fails in the loop below.
  size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses an empty text, a lone sign and a lone point, which the loop lets through.
  if (digits == 0) return false;
  // strtod sets errno when a value is out of range but does not clear it on success, so an older
  // error would otherwise refuse a good number. A few hundred digits in a row can overflow this
  // way.
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno != 0 || !std::isfinite(value)) return false;
  number = value;
  return true;
}

// A token as an error message shows it: a hostile file's token may be megabytes.
std::string quoted(const std::string& token) {
  if (token.size() <= kMaxQuoted) return "'" + token + "'";
  // If byte 40 is the second byte of a character that began at byte 39, the cut moves back to 39
  // and leaves that character out.
  size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return "'" + token.substr(0, cut) + "...'";
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  // A '#' anywhere starts a comment, so no name can hold one, nor a space. The carriage return of
  // a Windows line end counts as a space and drops out too.
  std::istringstream in(line.substr(0, line.find('#')));
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

struct Verb {
  const char* word;
  InputEvent::Kind kind;
  size_t arguments;  // words after the verb
};

// The argument count given here is what lets parse() index words[2] and words[3], so it must match
// what the verb's case reads.
constexpr Verb kVerbs[] = {
    {"tap", InputEvent::Kind::Tap, 2},
    {"down", InputEvent::Kind::Down, 2},
    {"move", InputEvent::Kind::Move, 2},
    {"up", InputEvent::Kind::Up, 2},
    {"key", InputEvent::Kind::BackKey, 1},
    {"background", InputEvent::Kind::Background, 0},
    {"foreground", InputEvent::Kind::Foreground, 0},
    {"shot", InputEvent::Kind::Shot, 1},
    {"wait", InputEvent::Kind::Wait, 2},
};

}  // namespace

// Rounds up to the frame at or after the time: 0.51 s is 30.6 frames and gives 31. For 0.0167 s
// the product is 1.002, which less 0.01 rounds up to 1 instead of 2.
long long InputScript::frameOf(double seconds) {
  // A time a hair past a frame, as 1/60 written 0.0167, lands on that frame.
  return static_cast<long long>(std::ceil(seconds * kFramesPerSecond - 0.01));
}

// The name becomes part of a file path, so separators and any ".." are refused, even inside a name
// such as "a..b".
bool InputScript::isShotName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || name == ".") return false;
  if (name.find("..") != std::string::npos) return false;
  // Unsigned, so that the bytes of UTF-8 letters, 0x80 and up, do not count as negative and fall
  // below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

// Node names are compared and never used as a path, so slashes and dots may stay.
bool InputScript::isNodeName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// On success the events stand in file order with times that never decrease; a text of blank lines
// and comments gives an empty list and still succeeds.
bool InputScript::parse(const std::string& text, const std::string& fileName,
                        std::vector<InputEvent>& events, std::string& error) {
  events.clear();
  // Some editors start a UTF-8 file with a byte-order mark; it is no part of the first line.
  const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
  std::istringstream in(marked ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  int lineNumber = 0;
  double lastTime = 0;
  bool fingerDown = false;
  auto fail = [&](const std::string& message) {
    error = fileName + ":" + std::to_string(lineNumber) + ": " + message;
    events.clear();
    return false;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches the one an editor shows.
    ++lineNumber;
    std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    if (words.size() < 2) return fail("want 'T EVENT ...'");

    InputEvent event;
    event.line = lineNumber;
    if (!parseNumber(words[0], event.time) || event.time < 0 || event.time > kMaxSeconds) {
      return fail("bad time " + quoted(words[0]) + " (want seconds since launch)");
    }
    // Equal times pass, and such events keep their order in the file.
    if (event.time < lastTime) return fail("time " + quoted(words[0]) + " is before the line above");
    lastTime = event.time;
    event.frame = frameOf(event.time);

    const Verb* verb = nullptr;
    for (const Verb& candidate : kVerbs) {
      if (words[1] == candidate.word) verb = &candidate;
    }
    if (!verb) return fail("unknown event " + quoted(words[1]));
    // At least two words are certain here, so the subtraction cannot wrap around.
    if (words.size() - 2 != verb->arguments) {
      return fail(quoted(words[1]) + " takes " + std::to_string(verb->arguments) + " value(s)");
    }
    event.kind = verb->kind;

    switch (event.kind) {
      case InputEvent::Kind::Tap:
      case InputEvent::Kind::Down:
      case InputEvent::Kind::Move:
      case InputEvent::Kind::Up: {
        double x = 0, y = 0;
        if (!parseNumber(words[2], x) || !parseNumber(words[3], y) ||
            std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
          return fail("bad point " + quoted(words[2]) + " " + quoted(words[3]));
        }
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
        // Move and up need a finger already down, tap and down need it lifted: "down, move, up"
        // passes, "down, tap" fails. A tap is a press and lift in one, so it leaves the flag
        // alone.
        bool wantsDown = event.kind == InputEvent::Kind::Move || event.kind == InputEvent::Kind::Up;
        if (wantsDown && !fingerDown) return fail(quoted(words[1]) + " without 'down' first");
        if (!wantsDown && fingerDown) return fail(quoted(words[1]) + " while the finger is down");
        if (event.kind == InputEvent::Kind::Down) fingerDown = true;
        if (event.kind == InputEvent::Kind::Up) fingerDown = false;
        break;
      }
      case InputEvent::Kind::BackKey:
        if (words[2] != "back") return fail("unknown key " + quoted(words[2]) + " (only 'back')");
        break;
      case InputEvent::Kind::Shot:
        if (!isShotName(words[2])) {
          return fail("bad shot name " + quoted(words[2]) + " (a plain file name, no '/' or '..')");
        }
        event.name = words[2];
        break;
      case InputEvent::Kind::Wait:
        if (!isNodeName(words[2])) return fail("bad node name " + quoted(words[2]));
        if (!parseNumber(words[3], event.limit) || event.limit <= 0 || event.limit > kMaxSeconds) {
          return fail("bad limit " + quoted(words[3]) + " (want seconds above 0)");
        }
        // Events before it may be dropped, the finger's lift too: the runner lifts it here.
        fingerDown = false;
        event.name = words[2];
        break;
      case InputEvent::Kind::Background:
      case InputEvent::Kind::Foreground:
        break;
    }
    events.push_back(std::move(event));
  }
  return true;
}

bool InputScript::load(const std::string& path, std::vector<InputEvent>& events, std::string& error) {
  // Binary mode keeps the size found by seeking equal to the number of bytes read, whatever the
  // platform's line ends.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the input file '" + path + "'";
    return false;
  }
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  // tellg() gives -1 when it fails. The limit is checked before the buffer is allocated, so a huge
  // file costs no memory.
  if (size < 0 || size > kMaxFileBytes) {
    error = "the input file '" + path + "' is not a small text file";
    return false;
  }
  file.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!file.read(&text[0], size)) {
    error = "cannot read the input file '" + path + "'";
    return false;
  }
  // A zero byte marks a binary file. This and the failures above leave the caller's events as they
  // were; parse() is what clears them.
  if (text.find('\0') != std::string::npos) {
    error = "the input file '" + path + "' is not text";
    return false;
  }
  return parse(text, path, events, error);
}
