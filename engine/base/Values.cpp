/*
 * Implements the out-of-line parts of the value and container classes. The create functions pass
 * each new object to autorelease() before returning it, so a caller does not delete the result.
 * The containers treat a bad index or a missing key as an ordinary case: they clamp it, ignore it
 * or return null.
 */
#include "engine/base/Values.h"

#include "engine/base/Format.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace engine {

String* String::create(const std::string& s) {
  auto* r = new String(s);
  r->autorelease();
  return r;
}

String* String::createWithFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat(format, args);
  va_end(args);
  return create(s);
}

// Parsing stops at the first character that does not fit and gives 0 when nothing fits: "42px"
// yields 42 and "abc" yields 0. The base is fixed at 10, so "010" is 10 and not octal 8.
int String::intValue() const { return static_cast<int>(std::strtol(_s.c_str(), nullptr, 10)); }
float String::floatValue() const { return std::strtof(_s.c_str(), nullptr); }
double String::doubleValue() const { return std::strtod(_s.c_str(), nullptr); }
// The comparisons are exact and case-sensitive, so "False", "00" and "0.0" all count as true.
bool String::boolValue() const {
  return !_s.empty() && _s != "0" && _s != "false" && _s != "no";
}
bool String::isEqual(const Ref* other) const {
  // dynamic_cast gives null both for a null argument and for an object of another type, so either
  // compares as unequal.
  auto* o = dynamic_cast<const String*>(other);
  return o && o->_s == _s;
}

Array* Array::create() {
  auto* a = new Array();
  a->autorelease();
  return a;
}

Array* Array::createWithCapacity(size_t capacity) {
  Array* a = create();
  a->_items.reserve(capacity);
  return a;
}

Ref* Array::getRandomObject() const {
  // Also keeps the modulo below from dividing by zero.
  if (_items.empty()) return nullptr;
  return _items[static_cast<size_t>(std::rand()) % _items.size()].get();
}

// Compares addresses, not contents: two String objects with the same text are different here. The
// first match wins, and the signed result leaves room for -1.
long Array::getIndexOfObject(const Ref* o) const {
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i].get() == o) return static_cast<long>(i);
  return -1;
}

void Array::insertObject(Ref* o, size_t index) {
  // An index past the end appends: with 3 items, index 10 becomes 3.
  if (index > _items.size()) index = _items.size();
  _items.insert(_items.begin() + static_cast<long>(index), RefPtr<Ref>(o));
}

void Array::removeObject(Ref* o) {
  long i = getIndexOfObject(o);
  // Removes one occurrence, the first; an object added twice stays in the array once.
  if (i >= 0) _items.erase(_items.begin() + i);
}

void Array::removeObjectAtIndex(size_t i) {
  if (i < _items.size()) _items.erase(_items.begin() + static_cast<long>(i));
}

void Array::removeLastObject() {
  if (!_items.empty()) _items.pop_back();
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
  if (a < _items.size() && b < _items.size()) _items[a].swap(_items[b]);
}

void Array::replaceObjectAtIndex(size_t i, Ref* o) {
  if (i < _items.size()) _items[i] = o;
}

Dictionary* Dictionary::create() {
  auto* d = new Dictionary();
  d->autorelease();
  return d;
}

void Dictionary::setObject(Ref* o, const std::string& key) {
  // Setting null removes the key, so no null is ever stored under one.
  if (!o) {
    _items.erase(key);
    return;
  }
  _items[key] = o;
}

Ref* Dictionary::objectForKey(const std::string& key) const {
  auto it = _items.find(key);
  return it == _items.end() ? nullptr : it->second.get();
}

const std::string& Dictionary::valueForKey(const std::string& key) const {
  // Static because the function returns a reference, which must outlive the call when no String is
  // found.
  static const std::string empty;
  auto* s = dynamic_cast<String*>(objectForKey(key));
  return s ? s->getString() : empty;
}

void Dictionary::removeObjectForKey(const std::string& key) { _items.erase(key); }

// The keys come out sorted, as std::map holds them. They are copies, so a caller may change the
// dictionary while walking the list.
std::vector<std::string> Dictionary::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(_items.size());
  for (const auto& kv : _items) keys.push_back(kv.first);
  return keys;
}

PointArray* PointArray::create(size_t capacity) {
  auto* p = new PointArray();
  p->_points.reserve(capacity);
  p->autorelease();
  return p;
}

void PointArray::insertControlPoint(const Vec2& p, size_t index) {
  if (index > _points.size()) index = _points.size();
  _points.insert(_points.begin() + static_cast<long>(index), p);
}

void PointArray::replaceControlPoint(const Vec2& p, size_t index) {
  if (index < _points.size()) _points[index] = p;
}

void PointArray::removeControlPointAtIndex(size_t index) {
  if (index < _points.size()) _points.erase(_points.begin() + static_cast<long>(index));
}

Vec2 PointArray::getControlPointAtIndex(size_t index) const {
  if (_points.empty()) return Vec2();
  // Past the end the last point repeats: with 4 points, index 9 reads point 3. The empty case is
  // handled first because size() - 1 would wrap around.
  return _points[std::min(index, _points.size() - 1)];
}

}  // namespace engine
