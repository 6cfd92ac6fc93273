#pragma once
// What a failure message shows of a long text or log: a few KB at most, so a failing test
// of a megabyte text does not print the megabyte.
#include <cstddef>
#include <string>
#include <vector>

namespace engine_test {

// The text when it is short; else its start and its end, and how much lies between.
inline std::string excerpt(const std::string& text, size_t most = 2048) {
  if (text.size() <= most) return text;
  const size_t half = most / 2;
  return text.substr(0, half) + " [... " + std::to_string(text.size() - 2 * half) + " bytes left out ...] " +
         text.substr(text.size() - half);
}

// Log lines for a failure message, one a line, each cut to a few hundred bytes, and only
// the last ones that fit in `most` bytes.
inline std::string logExcerpt(const std::vector<std::string>& lines, const std::string& prefix = "",
                              size_t most = 4096) {
  std::string shown;
  size_t first = lines.size();
  while (first > 0) {
    const std::string line = prefix + excerpt(lines[first - 1], 240) + "\n";
    if (shown.size() + line.size() > most) break;
    shown.insert(0, line);
    --first;
  }
  if (first > 0) shown.insert(0, prefix + "[" + std::to_string(first) + " earlier lines left out]\n");
  return shown;
}

// The same for a process's whole output.
inline std::string logExcerpt(const std::string& output, size_t most = 4096) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return logExcerpt(lines, "", most);
}

}  // namespace engine_test
