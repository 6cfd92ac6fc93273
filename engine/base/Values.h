/*
 * Declares the engine's reference-counted values and containers. String and Box wrap plain values
 * as Ref objects, which lets Array and Dictionary hold them side by side through RefPtr<Ref>.
 * Constructors are private, so outside code makes objects through the create functions. Getters
 * return raw pointers or references into the container, which stays the holder.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// Reference-counted boxes the game keeps in arrays, dictionaries and user objects.
class String : public Ref {
 public:
  static String* create(const std::string& s);
  // The attribute lets the compiler check the arguments against the format. The positions are 1
  // and 2 because a static function has no hidden this parameter.
  static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  const std::string& getString() const { return _s; }
  const char* getCString() const { return _s.c_str(); }
  int intValue() const;
  float floatValue() const;
  double doubleValue() const;
  bool boolValue() const;
  size_t length() const { return _s.size(); }
  // Follows std::string::compare: negative, zero or positive. The pointer must not be null.
  int compare(const char* s) const { return _s.compare(s); }
  bool isEqual(const Ref* other) const;

 private:
  explicit String(std::string s) : _s(std::move(s)) {}
  std::string _s;
};

// Holds one value, fixed at creation. Each T makes a separate class, so a dynamic_cast to Box<int>
// fails on a Box<float>, and Dictionary::valueForKey returns the empty string for a box of any
// kind.
template <typename T>
class Box : public Ref {
 public:
  static Box* create(T v) {
    auto* b = new Box(v);
    b->autorelease();
    return b;
  }
  T getValue() const { return _v; }

 private:
  explicit Box(T v) : _v(v) {}
  T _v;
};
using Integer = Box<int>;
using Float = Box<float>;
using Double = Box<double>;
using Bool = Box<bool>;

// An ordered array of retained objects.
class Array : public Ref {
 public:
  static Array* create();
  static Array* createWithCapacity(size_t capacity);

  size_t count() const { return _items.size(); }
  // Out of range gives null instead of failing, so callers must check the result.
  Ref* getObjectAtIndex(size_t i) const { return i < _items.size() ? _items[i].get() : nullptr; }
  Ref* getLastObject() const { return _items.empty() ? nullptr : _items.back().get(); }
  Ref* getRandomObject() const;
  bool containsObject(const Ref* o) const { return getIndexOfObject(o) >= 0; }
  long getIndexOfObject(const Ref* o) const;

  // Does not look for duplicates: adding an object twice takes two slots.
  void addObject(Ref* o) { _items.emplace_back(o); }
  void insertObject(Ref* o, size_t index);
  void removeObject(Ref* o);
  void removeObjectAtIndex(size_t i);
  void removeLastObject();
  void removeAllObjects() { _items.clear(); }
  void exchangeObjectAtIndex(size_t a, size_t b);
  void replaceObjectAtIndex(size_t i, Ref* o);

  // These are plain vector iterators: adding or removing items inside a range-for over the array
  // can invalidate them.
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  Array() = default;
  std::vector<RefPtr<Ref>> _items;
};

// Retained objects under text keys.
class Dictionary : public Ref {
 public:
  static Dictionary* create();

  void setObject(Ref* o, const std::string& key);
  Ref* objectForKey(const std::string& key) const;
  // Shorthand for a String value; empty when absent or of another type.
  const std::string& valueForKey(const std::string& key) const;
  void removeObjectForKey(const std::string& key);
  void removeAllObjects() { _items.clear(); }
  size_t count() const { return _items.size(); }
  std::vector<std::string> allKeys() const;

 private:
  Dictionary() = default;
  // One entry per key; setting a key again replaces its object.
  std::map<std::string, RefPtr<Ref>> _items;
};

// Stores its points by value, unlike Array, so they carry no reference counts.
class PointArray : public Ref {
 public:
  // The capacity only reserves memory; count() still starts at 0.
  static PointArray* create(size_t capacity = 0);
  void addControlPoint(const Vec2& p) { _points.push_back(p); }
  void insertControlPoint(const Vec2& p, size_t index);
  void replaceControlPoint(const Vec2& p, size_t index);
  void removeControlPointAtIndex(size_t index);
  Vec2 getControlPointAtIndex(size_t index) const;
  size_t count() const { return _points.size(); }
  // Refers to the live vector, so later edits show through it.
  const std::vector<Vec2>& getControlPoints() const { return _points; }

 private:
  PointArray() = default;
  std::vector<Vec2> _points;
};

}  // namespace engine
