/*
 * Turns skeleton JSON into a SkeletonData, or into null and a log line. The text is parsed into a
 * document first, then a Reader walks it in dependency order: bones, slots, skins, events and last
 * the animations, which refer to the others by index or pointer. Field helpers do not stop on a
 * bad value; they record a fault and return a fallback, so callers test ok() before they keep what
 * they read. The first fault ends the read, and the half-built data is dropped with it.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"

namespace engine {

namespace {

using Value = rapidjson::Value;

// Reads with a type check at every step; the first fault is kept and fails the file.
class Reader {
 public:
  // One Reader serves one file: the fault and the set of missing regions are not reset between
  // reads. The atlas is only borrowed, and must outlive the read.
  Reader(const Atlas* atlas, float scale) : _atlas(atlas), _scale(scale) {}

  std::unique_ptr<SkeletonData> read(const Value& root);
  const std::string& error() const { return _error; }

 private:
  // Returns false so that a caller can record a fault and leave in one statement. Later faults do
  // not overwrite the first, which is the one logged.
  bool fail(const std::string& what) {
    if (_error.empty()) _error = what;
    return false;
  }
  bool ok() const { return _error.empty(); }

  // A key holding JSON null counts as missing, so the callers' fallbacks apply to both. The
  // pointer belongs to the document. obj must be an object, which callers check beforehand.
  const Value* member(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
  }
  // The fallback comes back both for a missing key and for a wrong type; only ok() tells the two
  // apart.
  float number(const Value& obj, const char* key, float fallback) {
    const Value* v = member(obj, key);
    if (!v) return fallback;
    if (!v->IsNumber()) {
      fail(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    return static_cast<float>(v->GetDouble());
  }
  // IsInt is strict: 3.0 or a number beyond 32 bits is a fault and is not rounded or cut.
  int integer(const Value& obj, const char* key, int fallback) {
    const Value* v = member(obj, key);
    if (!v) return fallback;
    if (!v->IsInt()) {
      fail(std::string("\"") + key + "\" is not an integer");
      return fallback;
    }
    return v->GetInt();
  }
  // Copies by length, so a string with a zero character inside is kept whole, and the result does
  // not depend on the document.
  std::string text(const Value& obj, const char* key, const std::string& fallback = "") {
    const Value* v = member(obj, key);
    if (!v) return fallback;
    if (!v->IsString()) {
      fail(std::string("\"") + key + "\" is not a string");
      return fallback;
    }
    return std::string(v->GetString(), v->GetStringLength());
  }
  // Null means either missing, which is no fault, or of the wrong type, which is. Callers with an
  // optional part therefore return ok() on null, not plain true.
  const Value* object(const Value& obj, const char* key) {
    const Value* v = member(obj, key);
    if (v && !v->IsObject()) {
      fail(std::string("\"") + key + "\" is not an object");
      return nullptr;
    }
    return v;
  }
  // Null has the same two meanings as in object().
  const Value* array(const Value& obj, const char* key) {
    const Value* v = member(obj, key);
    if (v && !v->IsArray()) {
      fail(std::string("\"") + key + "\" is not an array");
      return nullptr;
    }
    return v;
  }
  Color4F color(const Value& obj, const char* key, Color4F fallback);

  bool readBones(const Value& root, SkeletonData& data);
  bool readSlots(const Value& root, SkeletonData& data);
  bool readSkins(const Value& root, SkeletonData& data);
  bool readSkin(const std::string& name, const Value& slots, SkeletonData& data);
  bool readEvents(const Value& root, SkeletonData& data);
  bool readAnimation(const std::string& name, const Value& anim, SkeletonData& data);
  bool readBoneTimelines(const std::string& name, const Value& anim, const SkeletonData& data, SkeletonClip& clip);
  bool readBoneTimeline(const std::string& kind, int bone, const Value& keys, SkeletonClip& clip);
  bool readSlotTimelines(const std::string& name, const Value& anim, const SkeletonData& data, SkeletonClip& clip);
  bool readAttachmentTimeline(int slot, const Value& keys, SkeletonClip& clip);
  bool readColorTimeline(int slot, const Value& keys, SkeletonClip& clip);
  bool readEventKeys(const std::string& name, const Value& anim, const SkeletonData& data, SkeletonClip& clip);
  bool readDrawOrderTimeline(const Value& anim, const SkeletonData& data, SkeletonClip& clip);
  // Working space shared by the keys of one draw order timeline, so that each key need not
  // allocate its own.
  struct DrawOrderScratch {
    std::vector<bool> taken;
    std::vector<DrawOrderTimeline::Move> moves;
  };
  bool readDrawOrderKey(float time, const Value* offsets, const SkeletonData& data, DrawOrderScratch& scratch,
                        DrawOrderTimeline& timeline);
  template <typename T, typename ReadFields, typename AddKey>
  bool readTimeline(const Value& keys, const char* what, std::unique_ptr<T> timeline, SkeletonClip& clip,
                    ReadFields readFields, AddKey addKey);
  // frame is the index of the key that starts the curve.
  bool readCurve(const Value& key, CurveSet& curves, size_t frame);
  template <typename T>
  bool readCurveTimeline(const Value& keys, std::unique_ptr<T> timeline, const char* const* names, int count,
                         float fallback, float scale, SkeletonClip& clip);

  const Atlas* _atlas;
  float _scale;
  std::string _error;
  // Paths already logged as absent from the atlas, so that a picture used by many attachments
  // gives one line per file.
  std::set<std::string> _missingRegions;
};

// Takes RRGGBB or RRGGBBAA in hex; without the last pair alpha stays 1. "ff8000" gives 1, 128/255,
// 0, 1. An empty string counts as missing and gives the fallback.
Color4F Reader::color(const Value& obj, const char* key, Color4F fallback) {
  std::string hex = text(obj, key);
  if (hex.empty()) return fallback;
  if (hex.size() != 8 && hex.size() != 6) {
    fail(std::string("\"") + key + "\" is not a colour");
    return fallback;
  }
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char part[3] = {hex[2 * i], hex[2 * i + 1], 0};
    char* end = nullptr;
    long v = std::strtol(part, &end, 16);
    // strtol stops at the first character that is no hex digit: for "1g" end is one past the
    // start, not two, and the colour is refused.
    if (end != part + 2) {
      fail(std::string("\"") + key + "\" is not a colour");
      return fallback;
    }
    c[i] = static_cast<float>(v) / 255.f;
  }
  return {c[0], c[1], c[2], c[3]};
}

bool Reader::readBones(const Value& root, SkeletonData& data) {
  const Value* bones = array(root, "bones");
  // Bones are required, so null fails either way; a wrong type has already recorded its own fault.
  if (!bones) return ok() ? fail("no bones") : false;
  for (const Value& b : bones->GetArray()) {
    if (!b.IsObject()) return fail("a bone is not an object");
    BoneData bone;
    bone.name = text(b, "name");
    if (bone.name.empty()) return fail("a bone has no name");
    // Names must be unique here because slots, children and animations find a bone by name alone.
    if (data.findBoneIndex(bone.name) >= 0) return fail("bone " + bone.name + " twice");
    std::string parent = text(b, "parent");
    if (!parent.empty()) {
      // Only bones already added can be found, so a parent's index is always below its child's,
      // and a bone cannot be its own ancestor. Without a parent the index stays -1.
      bone.parentIndex = data.findBoneIndex(parent);
      if (bone.parentIndex < 0) return fail("bone " + bone.name + " before its parent " + parent);
    }
    // Only lengths and positions take the scale; angles, shear and scale factors do not depend on
    // the unit.
    bone.length = number(b, "length", 0) * _scale;
    bone.x = number(b, "x", 0) * _scale;
    bone.y = number(b, "y", 0) * _scale;
    bone.rotation = number(b, "rotation", 0);
    bone.scaleX = number(b, "scaleX", 1);
    bone.scaleY = number(b, "scaleY", 1);
    bone.shearX = number(b, "shearX", 0);
    bone.shearY = number(b, "shearY", 0);
    // One test covers all the field reads above, and it comes before the bone is stored.
    if (!ok()) return false;
    data.addBone(std::move(bone));
  }
  // Reached with an empty array, which passes the type check above.
  if (data.bones.empty()) return fail("no bones");
  return true;
}

bool Reader::readSlots(const Value& root, SkeletonData& data) {
  const Value* slots = array(root, "slots");
  // Slots are optional: a missing list is fine, a list of the wrong type is not.
  if (!slots) return ok();
  for (const Value& s : slots->GetArray()) {
    if (!s.IsObject()) return fail("a slot is not an object");
    SlotData slot;
    slot.name = text(s, "name");
    if (slot.name.empty()) return fail("a slot has no name");
    if (data.findSlotIndex(slot.name) >= 0) return fail("slot " + slot.name + " twice");
    std::string bone = text(s, "bone");
    // A slot with no "bone" looks up the empty name, which no bone can have, and so fails here
    // too.
    slot.boneIndex = data.findBoneIndex(bone);
    if (slot.boneIndex < 0) return fail("slot " + slot.name + " on an unknown bone");
    slot.color = color(s, "color", slot.color);
    slot.attachmentName = text(s, "attachment");
    // Any other blend name is drawn as normal and is not a fault.
    slot.blend = text(s, "blend") == "additive" ? SlotBlend::Additive : SlotBlend::Normal;
    if (!ok()) return false;
    data.addSlot(std::move(slot));
  }
  return true;
}

// Builds one skin from an object of slot names, each holding an object of attachments by name.
// Needs the slots to be read already, since attachments are filed under the slot's index.
bool Reader::readSkin(const std::string& name, const Value& slots, SkeletonData& data) {
  if (data.findSkin(name)) return fail("skin " + name + " twice");
  auto skin = std::make_unique<Skin>(name);
  for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
    std::string slotName(s->name.GetString(), s->name.GetStringLength());
    int slotIndex = data.findSlotIndex(slotName);
    if (slotIndex < 0) return fail("skin " + name + " names an unknown slot " + slotName);
    if (!s->value.IsObject()) return fail("skin " + name + " slot " + slotName + " is not an object");
    for (auto a = s->value.MemberBegin(); a != s->value.MemberEnd(); ++a) {
      std::string attName(a->name.GetString(), a->name.GetStringLength());
      const Value& v = a->value;
      if (!v.IsObject()) return fail("attachment " + attName + " is not an object");
      std::string type = text(v, "type", "region");
      // Skipped before its fields are read, so odd values in such an attachment cannot fail the
      // file. The skin then has no entry under that name.
      if (type != "region") continue;  // meshes and the like are not drawn
      auto region = std::make_unique<RegionAttachment>(attName);
      // The picture is looked up by "path", else by "name", else by the attachment's own key. The
      // inner call runs in any case, so a "name" that is not a string is a fault even beside a
      // good "path".
      region->path = text(v, "path", text(v, "name", attName));
      region->x = number(v, "x", 0) * _scale;
      region->y = number(v, "y", 0) * _scale;
      region->rotation = number(v, "rotation", 0);
      region->scaleX = number(v, "scaleX", 1);
      region->scaleY = number(v, "scaleY", 1);
      region->width = number(v, "width", 32) * _scale;
      region->height = number(v, "height", 32) * _scale;
      region->color = color(v, "color", region->color);
      if (!ok()) return false;
      // Null without an atlas as well as for a path the atlas lacks; either way the attachment
      // joins the skin, but only the second case is logged.
      const AtlasRegion* r = _atlas ? _atlas->findRegion(region->path) : nullptr;
      if (r) {
        region->setRegion(*r);
      } else {
        region->updateOffset();
        // insert reports true only the first time a path is added, which limits the log to one
        // line per path.
        if (_atlas && _missingRegions.insert(region->path).second)
          log("skeleton: no region %s in the atlas", region->path.c_str());
      }
      skin->addAttachment(slotIndex, attName, std::move(region));
    }
  }
  // Taken before the move below empties the pointer; the Skin itself stays at the same address, so
  // defaultSkin remains valid while data owns the skin.
  if (name == "default") data.defaultSkin = skin.get();
  data.addSkin(std::move(skin));
  return true;
}

// Two layouts are accepted: an object of skins by name, or an array whose entries carry "name" and
// "attachments". Both end in readSkin. A file without skins is valid, and leaves defaultSkin null.
bool Reader::readSkins(const Value& root, SkeletonData& data) {
  const Value* skins = member(root, "skins");
  if (!skins) return true;
  if (skins->IsObject()) {
    for (auto s = skins->MemberBegin(); s != skins->MemberEnd(); ++s) {
      std::string name(s->name.GetString(), s->name.GetStringLength());
      if (!s->value.IsObject()) return fail("skin " + name + " is not an object");
      if (!readSkin(name, s->value, data)) return false;
    }
    return true;
  }
  if (!skins->IsArray()) return fail("\"skins\" is neither an object nor an array");
  for (const Value& s : skins->GetArray()) {
    if (!s.IsObject()) return fail("a skin is not an object");
    std::string name = text(s, "name");
    if (name.empty()) return fail("a skin has no name");
    const Value* attachments = object(s, "attachments");
    // Needed before the branch below: a wrongly typed "attachments" also gives null and would
    // otherwise pass for a skin without any.
    if (!ok()) return false;
    if (attachments) {
      if (!readSkin(name, *attachments, data)) return false;
    } else {
      // A skin without attachments is still added, so that it can be found by name and a second
      // one of that name is refused.
      Value empty(rapidjson::kObjectType);
      if (!readSkin(name, empty, data)) return false;
    }
  }
  return true;
}

// Must run before the animations, whose event keys point at these entries and take their defaults
// from them. Each entry is its own allocation, so those pointers hold while the list grows.
bool Reader::readEvents(const Value& root, SkeletonData& data) {
  const Value* events = object(root, "events");
  if (!events) return ok();
  for (auto e = events->MemberBegin(); e != events->MemberEnd(); ++e) {
    if (!e->value.IsObject()) return fail("an event is not an object");
    auto ev = std::make_unique<EventData>();
    ev->name.assign(e->name.GetString(), e->name.GetStringLength());
    ev->intValue = integer(e->value, "int", 0);
    ev->floatValue = number(e->value, "float", 0);
    ev->stringValue = text(e->value, "string");
    if (!ok()) return false;
    data.addEvent(std::move(ev));
  }
  return true;
}

// Sets how the stretch from this key to the next is eased. With no curve, or with "linear",
// nothing is set for the frame. Otherwise it is "stepped", or a Bezier given by four numbers as
// two control points.
bool Reader::readCurve(const Value& key, CurveSet& curves, size_t frame) {
  const Value* curve = member(key, "curve");
  if (!curve) return true;
  if (curve->IsString()) {
    std::string kind = curve->GetString();
    if (kind == "stepped") curves.setStepped(frame);
    else if (kind != "linear") return fail("unknown curve " + kind);
    return true;
  }
  float c[4];
  if (curve->IsArray()) {
    if (curve->Size() != 4) return fail("a curve has not four numbers");
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
      if (!(*curve)[i].IsNumber()) return fail("a curve has not four numbers");
      c[i] = static_cast<float>((*curve)[i].GetDouble());
    }
  } else if (curve->IsNumber()) {
    // The same four numbers spread over "curve", "c2", "c3" and "c4".
    c[0] = static_cast<float>(curve->GetDouble());
    // Missing numbers fall back to 0, 1, 1, so a lone "curve": 0.25 reads as 0.25, 0, 1, 1.
    c[1] = number(key, "c2", 0);
    c[2] = number(key, "c3", 1);
    c[3] = number(key, "c4", 1);
    if (!ok()) return false;
  } else {
    return fail("a curve is neither a name nor numbers");
  }
  curves.setBezier(frame, c[0], c[1], c[2], c[3]);
  return true;
}

// Reads the keys of one timeline, in time order (negative times count as out of order), and
// adds it to the clip. readFields(key) reads what a key holds: its faults come before the
// order's. addKey(timeline, key, time) stores the key once its time is known to be in order.
template <typename T, typename ReadFields, typename AddKey>
bool Reader::readTimeline(const Value& keys, const char* what, std::unique_ptr<T> timeline, SkeletonClip& clip,
                          ReadFields readFields, AddKey addKey) {
  // Size needs an array: callers must have checked the type of keys.
  timeline->reserve(keys.Size());
  // Starting at 0 is what refuses a negative time on the first key.
  float last = 0;
  for (const Value& k : keys.GetArray()) {
    if (!k.IsObject()) return fail(std::string(what) + " is not an object");
    float time = number(k, "time", 0);
    // ok() is tested as well because readFields may return true after a field read has recorded a
    // fault; this also catches a bad "time".
    if (!readFields(k) || !ok()) return false;
    // Equal times pass, so two keys may share one moment.
    if (time < last) return fail("keys out of time order");
    last = time;
    if (!addKey(*timeline, k, time)) return false;
  }
  // Reached only when all keys were good; on a fault the timeline is destroyed with this call. An
  // empty array still adds a timeline with no keys.
  clip.addTimeline(std::move(timeline));
  return true;
}

// Reads timelines whose keys hold count numbers, at most the four that v has room for. Both
// callbacks share v: the first fills it, the second stores it, and readTimeline calls them in turn
// for each key.
template <typename T>
bool Reader::readCurveTimeline(const Value& keys, std::unique_ptr<T> timeline, const char* const* names,
                               int count, float fallback, float scale, SkeletonClip& clip) {
  // The value comes straight from a member loop with no type check yet, unlike those fetched
  // through array().
  if (!keys.IsArray()) return fail("a timeline is not an array");
  float v[4];
  return readTimeline(
      keys, "a key", std::move(timeline), clip,
      [&](const Value& k) {
        // The fallback is scaled too, which is harmless with the values passed in: 0 for
        // positions, and 1 with a scale of 1 for scale keys.
        for (int i = 0; i < count; ++i) v[i] = number(k, names[i], fallback) * scale;
        return true;
      },
      [&](T& tl, const Value& k, float time) {
        // The curve goes first because frameCount() is then still the index the new key will get:
        // with three keys stored, this one is frame 3.
        if (!readCurve(k, tl.curves(), tl.frameCount())) return false;
        tl.addKey(time, v);
        return true;
      });
}

// Kinds a bone's timelines may have other than these are not played.
bool Reader::readBoneTimeline(const std::string& kind, int bone, const Value& keys, SkeletonClip& clip) {
  // Field names in the order their values are handed to addKey; the count passed below must match
  // the length of the list.
  static const char* const kAngle[] = {"angle"};
  static const char* const kXY[] = {"x", "y"};
  // A field a key leaves out means no change: 0 for angle, shift and shear, 1 for scale. Only
  // translation is a length, so only it takes the file's scale.
  if (kind == "rotate") return readCurveTimeline(keys, std::make_unique<RotateTimeline>(bone), kAngle, 1, 0, 1, clip);
  if (kind == "translate")
    return readCurveTimeline(keys, std::make_unique<TranslateTimeline>(bone), kXY, 2, 0, _scale, clip);
  if (kind == "scale") return readCurveTimeline(keys, std::make_unique<ScaleTimeline>(bone), kXY, 2, 1, 1, clip);
  if (kind == "shear") return readCurveTimeline(keys, std::make_unique<ShearTimeline>(bone), kXY, 2, 0, 1, clip);
  return true;
}

// One bone may have several timelines, one per kind, and each joins the clip separately. The
// animation's name serves only the messages.
bool Reader::readBoneTimelines(const std::string& name, const Value& anim, const SkeletonData& data,
                               SkeletonClip& clip) {
  const Value* bones = object(anim, "bones");
  if (!bones) return ok();
  for (auto b = bones->MemberBegin(); b != bones->MemberEnd(); ++b) {
    std::string boneName(b->name.GetString(), b->name.GetStringLength());
    int bone = data.findBoneIndex(boneName);
    if (bone < 0) return fail("animation " + name + " moves an unknown bone " + boneName);
    if (!b->value.IsObject()) return fail("animation " + name + " bone " + boneName + " is not an object");
    for (auto t = b->value.MemberBegin(); t != b->value.MemberEnd(); ++t)
      if (!readBoneTimeline(t->name.GetString(), bone, t->value, clip)) return false;
  }
  return ok();
}

// n carries the name from the first callback to the second; it points into the document, which
// outlives the read.
bool Reader::readAttachmentTimeline(int slot, const Value& keys, SkeletonClip& clip) {
  const Value* n = nullptr;
  return readTimeline(
      keys, "a key", std::make_unique<AttachmentTimeline>(slot), clip,
      [&](const Value& k) {
        n = member(k, "name");
        return n && !n->IsString() ? fail("\"name\" is not a string") : true;
      },
      [&](AttachmentTimeline& tl, const Value&, float time) {
        // A key whose name is missing or null is stored with the flag false and an empty name, as
        // distinct from naming an attachment.
        tl.addKey(time, n != nullptr, n ? std::string(n->GetString(), n->GetStringLength()) : "");
        return true;
      });
}

// A key without a colour reads as opaque white, not as the slot's own colour.
bool Reader::readColorTimeline(int slot, const Value& keys, SkeletonClip& clip) {
  Color4F c;
  return readTimeline(
      keys, "a key", std::make_unique<ColorTimeline>(slot), clip,
      [&](const Value& k) {
        c = color(k, "color", {1, 1, 1, 1});
        return true;
      },
      [&](ColorTimeline& tl, const Value& k, float time) {
        // Before addKey, while frameCount() is still this key's index.
        if (!readCurve(k, tl.curves(), tl.frameCount())) return false;
        const float v[4] = {c.r, c.g, c.b, c.a};
        tl.addKey(time, v);
        return true;
      });
}

// Only the "attachment" and "color" members are looked up; others are passed over without a fault.
bool Reader::readSlotTimelines(const std::string& name, const Value& anim, const SkeletonData& data,
                               SkeletonClip& clip) {
  const Value* slots = object(anim, "slots");
  if (!slots) return ok();
  for (auto s = slots->MemberBegin(); s != slots->MemberEnd(); ++s) {
    std::string slotName(s->name.GetString(), s->name.GetStringLength());
    int slot = data.findSlotIndex(slotName);
    if (slot < 0) return fail("animation " + name + " changes an unknown slot " + slotName);
    if (!s->value.IsObject()) return fail("animation " + name + " slot " + slotName + " is not an object");
    if (const Value* keys = array(s->value, "attachment"))
      if (!readAttachmentTimeline(slot, *keys, clip)) return false;
    // Tells a missing "attachment" list from one of the wrong type, since array() gives null for
    // both.
    if (!ok()) return false;
    if (const Value* keys = array(s->value, "color"))
      if (!readColorTimeline(slot, *keys, clip)) return false;
    if (!ok()) return false;
  }
  return true;
}

// Unlike the timelines, event keys need not be in time order in the file; they are gathered,
// sorted by time and then added. Those with equal times keep the file's order, as the sort is
// stable.
bool Reader::readEventKeys(const std::string& name, const Value& anim, const SkeletonData& data,
                           SkeletonClip& clip) {
  const Value* events = array(anim, "events");
  if (!events) return ok();
  std::vector<EventKey> keys;
  for (const Value& k : events->GetArray()) {
    if (!k.IsObject()) return fail("an event key is not an object");
    EventKey key;
    key.time = number(k, "time", 0);
    std::string evName = text(k, "name");
    // Points into data, so the clip must not outlive the SkeletonData, which owns both.
    key.data = data.findEvent(evName);
    if (!key.data) return fail("animation " + name + " fires an unknown event " + evName);
    // What the key leaves out comes from the event: if the event has int 5, a key without "int"
    // fires with 5.
    key.intValue = integer(k, "int", key.data->intValue);
    key.floatValue = number(k, "float", key.data->floatValue);
    key.stringValue = text(k, "string", key.data->stringValue);
    if (!ok()) return false;
    keys.push_back(std::move(key));
  }
  // Sorted first, so that each lands at the end: keys out of order cost no shifting.
  std::stable_sort(keys.begin(), keys.end(), [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
  for (EventKey& key : keys) clip.addEvent(std::move(key));
  return true;
}

// Listed slots move by their offset; the others keep their order in the gaps. The scratch
// lists are kept from key to key: one place per slot, all free between keys.
bool Reader::readDrawOrderKey(float time, const Value* offsets, const SkeletonData& data, DrawOrderScratch& scratch,
                              DrawOrderTimeline& timeline) {
  std::vector<DrawOrderTimeline::Move>& moves = scratch.moves;
  std::vector<bool>& taken = scratch.taken;
  moves.clear();
  if (offsets) {
    // One place per slot, so valid positions run from 0 to n - 1.
    const long n = static_cast<long>(taken.size());
    for (const Value& o : offsets->GetArray()) {
      if (!o.IsObject()) return fail("a draw order offset is not an object");
      int slot = data.findSlotIndex(text(o, "slot"));
      int offset = integer(o, "offset", 0);
      if (!ok()) return false;
      // Slots must be listed in rising order, which also rules out naming one twice; a name that
      // is not found gives a negative index and fails here.
      if (slot < 0 || (!moves.empty() && slot <= moves.back().slot)) return fail("a draw order names a bad slot");
      long to = static_cast<long>(slot) + offset;
      // Two slots may not claim one place. With slots A, B, C, D, moving B by 2 takes place 3, and
      // the others fill the gaps: A, C, D, B.
      if (to < 0 || to >= n || taken[to]) return fail("a draw order offset is out of range");
      taken[to] = true;
      moves.push_back({slot, static_cast<int>(to)});
    }
    // Frees only the places this key took, which is cheaper than clearing the whole list. The
    // failing returns above skip this, but they end the whole read, so the list is not used again.
    for (const DrawOrderTimeline::Move& m : moves) taken[m.position] = false;
  }
  // Without offsets the list is empty: no slot is moved, and the key stands for the slots' own
  // order.
  timeline.addKey(time, moves);
  return true;
}

bool Reader::readDrawOrderTimeline(const Value& anim, const SkeletonData& data, SkeletonClip& clip) {
  const Value* order = array(anim, "drawOrder");
  // Both spellings are accepted; the second is tried only when the first is missing, not when it
  // is faulty.
  if (!order && ok()) order = array(anim, "draworder");
  if (!order) return ok();
  DrawOrderScratch scratch;
  // Sized once for all keys, and all places start free.
  scratch.taken.resize(data.slots.size());
  const Value* offsets = nullptr;
  return readTimeline(
      *order, "a draw order key", std::make_unique<DrawOrderTimeline>(), clip,
      [&](const Value& k) {
        offsets = array(k, "offsets");
        return true;
      },
      [&](DrawOrderTimeline& tl, const Value&, float time) {
        return readDrawOrderKey(time, offsets, data, scratch, tl);
      });
}

// The parts run in order and stop at the first fault. The clip joins data only when all four
// succeed, so no half-read animation is ever stored.
bool Reader::readAnimation(const std::string& name, const Value& anim, SkeletonData& data) {
  auto clip = std::make_unique<SkeletonClip>(name);
  if (!readBoneTimelines(name, anim, data, *clip) || !readSlotTimelines(name, anim, data, *clip) ||
      !readEventKeys(name, anim, data, *clip) || !readDrawOrderTimeline(anim, data, *clip))
    return false;
  data.addAnimation(std::move(clip));
  return true;
}

std::unique_ptr<SkeletonData> Reader::read(const Value& root) {
  if (!root.IsObject()) {
    fail("the top is not an object");
    return nullptr;
  }
  auto data = std::make_unique<SkeletonData>();
  if (const Value* skeleton = object(root, "skeleton")) {
    data->hash = text(*skeleton, "hash");
    data->width = number(*skeleton, "width", 0) * _scale;
    data->height = number(*skeleton, "height", 0) * _scale;
  }
  // The order matters, and || keeps it: slots look up bones, skins look up slots, and the
  // animations below look up bones, slots and events.
  if (!ok() || !readBones(root, *data) || !readSlots(root, *data) || !readSkins(root, *data) ||
      !readEvents(root, *data))
    return nullptr;
  if (const Value* animations = object(root, "animations")) {
    for (auto a = animations->MemberBegin(); a != animations->MemberEnd(); ++a) {
      std::string name(a->name.GetString(), a->name.GetStringLength());
      if (!a->value.IsObject()) {
        fail("animation " + name + " is not an object");
        return nullptr;
      }
      if (!readAnimation(name, a->value, *data)) return nullptr;
    }
  }
  // Catches "animations" of the wrong type, which skips the block above just as a missing one
  // does.
  if (!ok()) return nullptr;
  return data;
}

}  // namespace

// The document lives until this returns, which covers the pointers the Reader holds into it; names
// and texts were copied into the result, so nothing there refers to it afterwards.
std::unique_ptr<SkeletonData> SkeletonJson::read(const std::string& json, const Atlas* atlas, float scale) {
  rapidjson::Document doc;
  const JsonKept kept = parseJsonKept(doc, json.data(), json.size(), {kMaxEntries, kMaxValues});
  if (kept.result.IsError()) {
    log("skeleton: bad JSON %s", jsonError(kept.result).c_str());
    return nullptr;
  }
  // Not a failure: what was kept is still read, though the result may fail below if something
  // needed was cut.
  if (kept.dropped) {
    log("skeleton: more than %zu entries in a list, or %zu values in all; the rest is not read", kMaxEntries,
        kMaxValues);
  }
  Reader reader(atlas, scale);
  auto data = reader.read(doc);
  if (!data) log("skeleton: %s", reader.error().c_str());
  return data;
}

}  // namespace engine
