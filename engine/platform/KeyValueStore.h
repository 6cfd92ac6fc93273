#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

// The persistent settings store. Values live in memory; flush() writes them to a
// file in the writable folder (a temporary file renamed over the old one, so a
// crash never leaves a half-written store). Keys may hold any bytes. A value read
// with another type than it was stored with is converted where that makes sense
// (numbers among each other, text that holds a number), else the default is given.
//
// The file has a ceiling: a larger one is read as damaged, and a set that would make one
// (or a key and value over their own ceiling) is refused with a log line.
class KeyValueStore {
 public:
  static constexpr const char* kFileName = "settings.store";
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxEntryBytes = 64u << 10;  // one key and value, as written

  static KeyValueStore& getInstance();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);

  void deleteValueForKey(const std::string& key);
  // Writes pending changes; false (with a log line) when the file cannot be written,
  // in which case the changes stay pending.
  bool flush();

  // Empty (the default) keeps the store at kFileName in the writable folder and
  // follows that folder when it changes.
  void setStoreFile(const std::string& path);
  std::string getStoreFile();
  // Drops every value and the chosen file without writing anything; the next use
  // reads the file again.
  void purgeForTests();

 private:
  using Value = std::variant<bool, int, float, double, std::string>;

  KeyValueStore() = default;
  void ensureOpenLocked();
  void loadLocked();
  void setAsideLocked(const char* why);
  bool writeLocked();
  const Value* findLocked(const std::string& key);
  void setLocked(const std::string& key, Value value);

  std::mutex _mutex;
  std::map<std::string, Value> _values;
  std::size_t _recordBytes = 0;  // the value lines of the file, as writeLocked makes them
  std::string _chosenPath;  // from setStoreFile
  std::string _path;        // the file the values were read from
  bool _open = false;
  bool _dirty = false;
};

}  // namespace engine
