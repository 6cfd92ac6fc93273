/*
 * Keeps typed settings in a map and saves them as a text file with a checksum. Public calls on the
 * store take the mutex, and the helpers ending in Locked expect it to be held. Reads, sets,
 * deletes and flush pass through ensureOpenLocked, which loads the file on first use and again
 * when its path changes. Sets and deletes change memory and mark the store dirty; flush writes it
 * out. _recordBytes follows the size of the value lines, so a set can be held to the file ceiling
 * without building the whole text.
 */
#include "engine/platform/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// File layout: a header line, one line per value "<type> <key> <value>" with key and
// text escaped so that neither holds a space or a line break, then a closing line
// with the count and a CRC-32 of everything above it. A file without a valid closing
// line was cut short or damaged.
constexpr const char* kHeader = "jobs-settings 1\n";
constexpr const char* kHex = "0123456789ABCDEF";

// Space and line break separate fields and lines, and '%' opens an escape, so they must not appear
// raw. Control and non-ASCII bytes are escaped too.
bool plainByte(unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; }

void escapeInto(const std::string& text, std::string* out) {
  // Taken as unsigned, since a negative char would give a bad index into kHex. "a b%" becomes
  // "a%20b%25".
  for (unsigned char c : text) {
    if (plainByte(c)) {
      out->push_back(static_cast<char>(c));
    } else {
      out->push_back('%');
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool unescape(const std::string& field, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c != '%') {
      // A raw byte that escapeInto would have escaped means the field was not written by it.
      if (!plainByte(c)) return false;
      out->push_back(static_cast<char>(c));
      continue;
    }
    // Both digits must be there: "%4" has size 2 and is refused at i = 0, while "%41" passes.
    if (i + 2 >= field.size()) return false;
    int hi = hexDigit(field[i + 1]);
    int lo = hexDigit(field[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    // Skips the two digits; the loop's own step skips the '%'.
    i += 2;
  }
  return true;
}

// The whole text must be the number: "12x", " 12" and "+5" fail, as does a value too big for Int.
// *out may be changed even on failure ("12x" leaves 12), so use it only after true.
template <typename Int>
bool parseWhole(const std::string& text, Int* out, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out, base);
  return ec == std::errc() && ptr == end;
}

// The exact length catches a shortened field, and at most 16 digits cannot overflow 64 bits.
bool parseHexBits(const std::string& text, std::size_t digits, std::uint64_t* out) {
  return text.size() == digits && parseWhole(text, out, 16);
}

template <typename Bits>
std::string hexBits(Bits bits) {
  std::string s(sizeof(Bits) * 2, '0');
  // Fills from the last digit back, four bits a step, keeping leading zeros: the bits of 1.0f give
  // "3F800000".
  for (std::size_t i = s.size(); i-- > 0; bits >>= 4) s[i] = kHex[bits & 0xF];
  return s;
}

std::uint32_t floatBits(float f) {
  std::uint32_t b;
  // Copying the bytes is the defined way to see a float's bits; a pointer cast would break the
  // aliasing rules.
  std::memcpy(&b, &f, sizeof b);
  return b;
}

std::uint64_t doubleBits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

std::uint32_t crcOf(const char* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    // zlib takes a 32-bit length, so large data goes in pieces of at most 1 GiB, with the running
    // value carried between them.
    uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
    data += chunk;
    size -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

// Splits "a b c" into exactly three fields; escaped fields hold no spaces.
bool splitThree(const std::string& line, std::string* a, std::string* b, std::string* c) {
  std::size_t s1 = line.find(' ');
  if (s1 == std::string::npos) return false;
  std::size_t s2 = line.find(' ', s1 + 1);
  // Fields may be empty: "s name " has an empty third field, which is how empty text is stored. A
  // third space is refused.
  if (s2 == std::string::npos || line.find(' ', s2 + 1) != std::string::npos) return false;
  *a = line.substr(0, s1);
  *b = line.substr(s1 + 1, s2 - s1 - 1);
  *c = line.substr(s2 + 1);
  return true;
}

// Reads back what appendRecord writes, and the type letters of the two must agree. The value is
// assigned with its exact type, so the variant holds the same alternative as before saving. On
// false, key may already be filled.
template <typename Value>
bool parseRecord(const std::string& line, std::string* key, Value* value) {
  std::string type, rawKey, raw;
  if (!splitThree(line, &type, &rawKey, &raw) || !unescape(rawKey, key)) return false;
  if (type == "b") {
    if (raw != "0" && raw != "1") return false;
    *value = raw == "1";
  } else if (type == "i") {
    int v;
    if (!parseWhole(raw, &v)) return false;
    *value = v;
  } else if (type == "f") {
    std::uint64_t bits;
    if (!parseHexBits(raw, 8, &bits)) return false;
    // Eight hex digits fill just the low 32 bits, so nothing is lost.
    auto b32 = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &b32, sizeof f);
    *value = f;
  } else if (type == "d") {
    std::uint64_t bits;
    if (!parseHexBits(raw, 16, &bits)) return false;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    *value = d;
  } else if (type == "s") {
    std::string text;
    if (!unescape(raw, &text)) return false;
    *value = std::move(text);
  } else {
    return false;
  }
  return true;
}

// Checks the frame first, then the records. On false, values may already hold some records, so the
// caller has to clear it.
template <typename Map>
bool parseStore(const std::string& text, Map* values) {
  const std::size_t headerSize = std::strlen(kHeader);
  if (text.size() < headerSize || text.compare(0, headerSize, kHeader) != 0 || text.back() != '\n') return false;
  // The closing line is the last one.
  std::size_t closeStart = text.rfind('\n', text.size() - 2);
  // A store without values passes: the newline found is the header's own at index 15, and 15 + 1
  // equals the header size of 16.
  if (closeStart == std::string::npos || closeStart + 1 < headerSize) return false;
  ++closeStart;
  std::string kind, countText, crcText;
  if (!splitThree(text.substr(closeStart, text.size() - closeStart - 1), &kind, &countText, &crcText)) return false;
  std::size_t count;
  std::uint64_t crc;
  if (kind != "end" || !parseWhole(countText, &count) || !parseHexBits(crcText, 8, &crc)) return false;
  // Covers the header up to the newline before the closing line, the same span writeLocked sums,
  // and is tested before any record is parsed.
  if (crcOf(text.data(), closeStart) != crc) return false;

  std::size_t records = 0;
  std::size_t pos = headerSize;
  while (pos < closeStart) {
    // Finds a newline each time, because the byte just before closeStart is one.
    std::size_t eol = text.find('\n', pos);
    std::string key;
    typename Map::mapped_type value;
    if (!parseRecord(text.substr(pos, eol - pos), &key, &value)) return false;
    (*values)[std::move(key)] = std::move(value);
    ++records;
    pos = eol + 1;
  }
  // Counts lines, not map entries; if a key came twice, the later value would stand.
  return records == count;
}

// Cuts toward zero before the range test: 2.9 gives 2, -2.9 gives -2, and 2147483647.9 still fits
// an int. NaN and infinities are refused, as casting them is undefined.
template <typename To>
bool fromNumber(double v, To* out) {
  if (!std::isfinite(v)) return false;
  double t = std::trunc(v);
  if (t < static_cast<double>(std::numeric_limits<To>::min()) ||
      t > static_cast<double>(std::numeric_limits<To>::max()))
    return false;
  *out = static_cast<To>(t);
  return true;
}

// from_chars ignores the locale, so the decimal point is a dot on every system.
bool textToDouble(const std::string& text, double* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end;
}

// Gives the shortest text that reads back as the same value: 0.1f becomes "0.1".
template <typename Number>
std::string numberText(Number v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// One value line of the file.
template <typename Value>
void appendRecord(const std::string& key, const Value& value, std::string* text) {
  // The index follows the order of types in KeyValueStore::Value. Reordering them there would
  // write wrong letters here.
  switch (value.index()) {
    case 0: *text += "b "; break;
    case 1: *text += "i "; break;
    case 2: *text += "f "; break;
    case 3: *text += "d "; break;
    default: *text += "s "; break;
  }
  escapeInto(key, text);
  *text += ' ';
  if (auto b = std::get_if<bool>(&value)) {
    *text += *b ? '1' : '0';
  } else if (auto i = std::get_if<int>(&value)) {
    *text += numberText(*i);
  } else if (auto f = std::get_if<float>(&value)) {
    *text += hexBits(floatBits(*f));  // the bit pattern, so every float comes back exactly
  } else if (auto d = std::get_if<double>(&value)) {
    *text += hexBits(doubleBits(*d));
  } else {
    escapeInto(std::get<std::string>(value), text);
  }
  *text += '\n';
}

// Measures by building the real line, so the count cannot drift from what is written. Key "vol"
// with 1.0f gives "f vol 3F800000" and a newline, 15 bytes.
template <typename Value>
std::size_t recordBytes(const std::string& key, const Value& value) {
  std::string line;
  appendRecord(key, value, &line);
  return line.size();
}

// The whole file: header, value lines and the closing line.
std::size_t fileBytes(std::size_t records, std::size_t count) {
  // The literal holds the closing line's fixed characters and 8 is the CRC's digits. With no
  // values that is 16 + 0 + 6 + 1 + 8 = 31 bytes.
  return std::strlen(kHeader) + records + std::strlen("end  \n") + numberText(count).size() + 8;
}

std::string keyForLog(const std::string& key) {
  std::string shown;
  // Cut before escaping, so no escape is split, and a key with line breaks still logs on one line.
  escapeInto(key.substr(0, 40), &shown);
  return key.size() > 40 ? shown + "..." : shown;
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
  static KeyValueStore instance;
  return instance;
}

// Works out the path anew at each call, so a changed writable folder or chosen file takes effect
// at the next use. FileUtils takes its own lock inside this one and does not call back into the
// store.
void KeyValueStore::ensureOpenLocked() {
  std::string wanted =
      _chosenPath.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : _chosenPath;
  if (_open && wanted == _path) return;
  // Must come before _path changes and loadLocked clears the map, since writeLocked writes _values
  // to _path.
  if (_open && _dirty) writeLocked();  // what was set for the old folder goes there
  _path = std::move(wanted);
  loadLocked();
}

void KeyValueStore::loadLocked() {
  _values.clear();
  _recordBytes = 0;
  // Marked open before reading, so a missing or damaged file counts as an empty store and is not
  // tried again at each access.
  _open = true;
  _dirty = false;
  FileUtils& files = FileUtils::getInstance();
  if (!files.isFileExist(_path)) return;
  // The game never writes a file over the ceiling, so a larger one is not its own.
  const long long size = files.getFileSize(_path);
  // Tested apart from the read, which would return empty text for such a file and have it logged
  // as damaged.
  if (size > static_cast<long long>(kMaxFileBytes)) {
    setAsideLocked("is over its ceiling");
    return;
  }
  std::string text = files.getStringFromFile(_path, kMaxFileBytes);
  if (parseStore(text, &_values)) {
    // Summed from the values rather than the file's length, to match what writeLocked would
    // produce.
    for (const auto& [key, value] : _values) _recordBytes += recordBytes(key, value);
    return;
  }
  // Drops the records parsed before the damage was found.
  _values.clear();
  setAsideLocked("is damaged");
}

// Renaming replaces an earlier ".corrupt" file, so just the latest is kept. If it fails, the file
// stays in place until a later write replaces it.
void KeyValueStore::setAsideLocked(const char* why) {
  FileUtils& files = FileUtils::getInstance();
  const std::string aside = _path + ".corrupt";
  if (files.renameFile(_path, aside)) {
    engine::log("KeyValueStore: %s %s, kept as %s; starting empty", _path.c_str(), why, aside.c_str());
  } else {
    engine::log("KeyValueStore: %s %s and cannot be moved aside; starting empty", _path.c_str(), why);
  }
}

bool KeyValueStore::writeLocked() {
  std::string text = kHeader;
  text.reserve(fileBytes(_recordBytes, _values.size()));
  // The map is sorted by key, so equal contents give the same bytes whatever the order of the
  // sets.
  for (const auto& [key, value] : _values) appendRecord(key, value, &text);
  // Summed before the closing line is added, as that line carries the sum.
  std::uint32_t crc = crcOf(text.data(), text.size());
  text += "end " + numberText(_values.size()) + " " + hexBits(crc) + "\n";
  if (!FileUtils::getInstance().writeStringToFile(text, _path)) {
    engine::log("KeyValueStore: cannot write %s; changes kept in memory", _path.c_str());
    return false;
  }
  // Cleared only after the file is in place, so a failed flush can be repeated.
  _dirty = false;
  return true;
}

// The pointer leads into _values: use it while the lock is held and before the map changes.
const KeyValueStore::Value* KeyValueStore::findLocked(const std::string& key) {
  ensureOpenLocked();
  auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

// Stores a value after three tests: unchanged, too large alone, too large for the file. A refused
// set keeps the old value, and the caller learns of it only through the log.
void KeyValueStore::setLocked(const std::string& key, Value value) {
  ensureOpenLocked();
  auto it = _values.find(key);
  if (it != _values.end()) {
    // Compare by bits, so that setting -0.0 over 0.0 is a change.
    bool same = it->second.index() == value.index();
    if (same) {
      // Comparing bits also makes a NaN equal to the same NaN, so setting it again does not dirty
      // the store.
      if (auto f = std::get_if<float>(&value)) {
        same = floatBits(*f) == floatBits(std::get<float>(it->second));
      } else if (auto d = std::get_if<double>(&value)) {
        same = doubleBits(*d) == doubleBits(std::get<double>(it->second));
      } else {
        same = it->second == value;
      }
    }
    // Leaves _dirty alone, so repeating a set causes no file write.
    if (same) return;
  }
  // Refused before it is taken, so the file never passes its ceiling.
  const std::size_t line = recordBytes(key, value);
  if (line > kMaxEntryBytes) {
    engine::log("KeyValueStore: the value for \"%s\" takes %zu bytes, over the ceiling of %zu; not set",
                keyForLog(key).c_str(), line, kMaxEntryBytes);
    return;
  }
  const std::size_t old = it == _values.end() ? 0 : recordBytes(key, it->second);
  // Cannot wrap, because old is part of _recordBytes: 100 bytes with a 15-byte line replaced by a
  // 20-byte one gives 105.
  const std::size_t records = _recordBytes - old + line;
  const std::size_t count = _values.size() + (it == _values.end() ? 1 : 0);
  if (fileBytes(records, count) > kMaxFileBytes) {
    engine::log("KeyValueStore: the value for \"%s\" would take the file past %zu bytes; not set",
                keyForLog(key).c_str(), kMaxFileBytes);
    return;
  }
  // Updated only once the value is certain to be taken, in step with the map.
  _recordBytes = records;
  if (it == _values.end()) {
    _values.emplace(key, std::move(value));
  } else {
    it->second = std::move(value);
  }
  _dirty = true;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  const Value* v = findLocked(key);
  if (!v) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b;
  if (auto i = std::get_if<int>(v)) return *i != 0;
  if (auto f = std::get_if<float>(v)) return *f != 0.0f;
  if (auto d = std::get_if<double>(v)) return *d != 0.0;
  // Text counts only in these exact spellings; "TRUE" or "2" gives the default.
  const std::string& s = std::get<std::string>(*v);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  const Value* v = findLocked(key);
  if (!v) return defaultValue;
  int out = defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b ? 1 : 0;
  if (auto i = std::get_if<int>(v)) return *i;
  if (auto f = std::get_if<float>(v)) return fromNumber(*f, &out) ? out : defaultValue;
  if (auto d = std::get_if<double>(v)) return fromNumber(*d, &out) ? out : defaultValue;
  // Text must be a whole integer: "3.7" gives the default, while a stored number 3.7 gives 3.
  return parseWhole(std::get<std::string>(*v), &out) ? out : defaultValue;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  const Value* v = findLocked(key);
  if (!v) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  if (auto i = std::get_if<int>(v)) return *i;
  if (auto f = std::get_if<float>(v)) return *f;
  if (auto d = std::get_if<double>(v)) return *d;
  double out;
  return textToDouble(std::get<std::string>(*v), &out) ? out : defaultValue;
}

// Floats and text are handled here, so text is rounded once, straight to float, not first to
// double. The other types go through getDoubleForKey after the inner scope has released the mutex,
// which cannot be locked twice by one thread.
float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    if (auto f = std::get_if<float>(v)) return *f;
    if (std::holds_alternative<std::string>(*v)) {
      float out;
      const std::string& s = std::get<std::string>(*v);
      const char* end = s.data() + s.size();
      auto [ptr, ec] = std::from_chars(s.data(), end, out);
      return !s.empty() && ec == std::errc() && ptr == end ? out : defaultValue;
    }
  }
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

// Numbers come back in shortest form, so a stored 1.0f reads as "1".
std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(_mutex);
  const Value* v = findLocked(key);
  if (!v) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b ? "true" : "false";
  if (auto i = std::get_if<int>(v)) return numberText(*i);
  if (auto f = std::get_if<float>(v)) return numberText(*f);
  if (auto d = std::get_if<double>(v)) return numberText(*d);
  return std::get<std::string>(*v);
}

// The setter decides the stored type. Setting an integer 1 over a true is therefore a change, as
// setLocked compares types first.
void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
  std::lock_guard<std::mutex> lock(_mutex);
  setLocked(key, value);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  std::lock_guard<std::mutex> lock(_mutex);
  setLocked(key, value);
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
  std::lock_guard<std::mutex> lock(_mutex);
  setLocked(key, value);
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  std::lock_guard<std::mutex> lock(_mutex);
  setLocked(key, value);
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(_mutex);
  setLocked(key, value);
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(_mutex);
  ensureOpenLocked();
  auto it = _values.find(key);
  if (it == _values.end()) return;
  // Measured before erase, which ends the iterator's life.
  _recordBytes -= recordBytes(key, it->second);
  _values.erase(it);
  _dirty = true;
}

// If the path has changed, ensureOpenLocked first writes pending changes to the old file and loads
// the new one, which leaves nothing to write here.
bool KeyValueStore::flush() {
  std::lock_guard<std::mutex> lock(_mutex);
  ensureOpenLocked();
  return !_dirty || writeLocked();
}

// Just notes the path; the switch, with its write and load, happens at the next use.
void KeyValueStore::setStoreFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  _chosenPath = path;
}

std::string KeyValueStore::getStoreFile() {
  std::lock_guard<std::mutex> lock(_mutex);
  // Asking for the path may thus load the file, or write pending changes to the previous one.
  ensureOpenLocked();
  return _path;
}

void KeyValueStore::purgeForTests() {
  std::lock_guard<std::mutex> lock(_mutex);
  _values.clear();
  _recordBytes = 0;
  _chosenPath.clear();
  _path.clear();
  // Makes the next ensureOpenLocked load without first writing, even if changes were pending.
  _open = false;
  _dirty = false;
}

}  // namespace engine
