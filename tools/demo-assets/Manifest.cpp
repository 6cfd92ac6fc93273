/*
 * Builds the demo pack's table and checks it. The builders turn paths, sizes and texts into
 * entries, and `manifest` calls each part function in `kParts` and hands the results to
 * `mergeParts`, which pools sheets and reports other repeated paths. `validate` is a separate pass
 * over a finished table: it checks each entry by kind, then looks for files that two entries would
 * both write. Problems are collected as strings in an `errors` vector instead of stopping at the
 * first, so one run can list them all. `manifest` doesn't call `validate`, so a caller that wants
 * those checks runs it on the merged result.
 */
#include "tools/demo-assets/Manifest.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "Classes/common/GameIndex.h"

namespace demo_assets {

// Every part of the pack. A job or the story adds its Manifest*.cpp and one line here.
std::vector<Entry> manifestCommon();
std::vector<Entry> manifestFire();
std::vector<Entry> manifestDelivery();
std::vector<Entry> manifestPolice();
std::vector<Entry> manifestDentist();
std::vector<Entry> manifestPainter();
std::vector<Entry> manifestCarpenter();
std::vector<Entry> manifestFarmer();
std::vector<Entry> manifestMechanic();
std::vector<Entry> manifestTeacher();
std::vector<Entry> manifestTrain();
std::vector<Entry> manifestStory();

namespace {

using PartFn = std::vector<Entry> (*)();
// The order here is the merge order: an entry keeps the place of the first part that gave its
// path, and a shared sheet's frames follow the order of the parts.
constexpr PartFn kParts[] = {
    manifestCommon,
    manifestFire,
    manifestDelivery,
    manifestPolice,
    manifestDentist,
    manifestPainter,
    manifestCarpenter,
    manifestFarmer,
    manifestMechanic,
    manifestTeacher,
    manifestTrain,
    manifestStory,
};
// Ties the table to the game count, so a job added to the index without a part here stops the
// build instead of leaving its entries out.
static_assert(std::size(kParts) == kGameCount + 2,
              "Manifest.cpp kParts: the common part, one part per job, the story");

// Only a dot after the last slash counts as an extension: "a/b.png" gives "a/b", while "a.b/c"
// comes back whole because its dot belongs to the folder.
std::string withoutExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

// The dot is kept, so "a/b.png" gives ".png"; a path without an extension gives an empty string,
// which fits no kind.
std::string extensionOf(const std::string& path) {
  std::string stem = withoutExtension(path);
  return path.substr(stem.size());
}

bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // `<=` lets the loop run once more after a trailing slash: for "a/" start becomes 2, the size,
  // and the empty last part is refused. For "a/b" start becomes 4, past the size of 3, and the
  // loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The comparison is exact and case-sensitive, so ".PNG" is refused.
bool extensionFits(Kind kind, const std::string& ext) {
  switch (kind) {
    case Kind::Picture: return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
    case Kind::Sheet: return ext == ".plist";
    case Kind::Skeleton: return ext == ".json";
    case Kind::Sound: return ext == ".mp3" || ext == ".wav";
    case Kind::Font: return ext == ".ttf";
    case Kind::StringTable: return ext == ".xml";
    case Kind::JobTexts: return ext == ".json";
    case Kind::Face: return ext == ".png";
    case Kind::Data: return ext == ".json";
  }
  return false;
}

bool positive(Size s) { return s.w > 0 && s.h > 0; }

void validateSheet(const Entry& e, std::vector<std::string>& errors) {
  if (e.frames.empty()) errors.push_back(e.path + ": sheet without frames");
  std::set<std::string> names;
  // On a merged table a sheet may hold frames from several parts, so a name that two parts both
  // added is caught here.
  for (const Frame& f : e.frames) {
    if (f.name.empty()) errors.push_back(e.path + ": frame without a name");
    if (!names.insert(f.name).second) errors.push_back(e.path + ": frame " + f.name + " given twice");
    if (!positive(f.size)) errors.push_back(e.path + ": frame " + f.name + " has no size");
  }
}

void validateSkeleton(const Entry& e, std::vector<std::string>& errors) {
  if (!positive(e.size)) errors.push_back(e.path + ": skeleton has no bounds");
  if (e.slots.empty()) errors.push_back(e.path + ": skeleton without slots");
  std::set<std::string> slotNames;
  std::map<std::string, std::pair<int, int>> regions;
  for (const Slot& s : e.slots) {
    if (s.name.empty() || s.attachment.empty()) errors.push_back(e.path + ": slot without a name or attachment");
    if (!slotNames.insert(s.name).second) errors.push_back(e.path + ": slot " + s.name + " given twice");
    if (!positive(s.size)) errors.push_back(e.path + ": attachment " + s.attachment + " has no size");
    // Slots may share an attachment as long as its size agrees. `emplace` keeps the first size
    // seen: 40 x 40 followed by 40 x 60 under one name is reported.
    auto found = regions.emplace(s.attachment, std::make_pair(s.size.w, s.size.h));
    if (!found.second && found.first->second != std::make_pair(s.size.w, s.size.h)) {
      errors.push_back(e.path + ": attachment " + s.attachment + " given with two sizes");
    }
  }
  // Filled before the animations are checked, as they may fire only events declared on the
  // skeleton.
  std::set<std::string> eventNames;
  for (const Event& ev : e.events) {
    if (ev.name.empty() || !eventNames.insert(ev.name).second) {
      errors.push_back(e.path + ": event without a name or given twice");
    }
  }
  if (e.animations.empty()) errors.push_back(e.path + ": skeleton without animations");
  std::set<std::string> animNames;
  for (const Animation& a : e.animations) {
    if (a.name.empty() || !animNames.insert(a.name).second) {
      errors.push_back(e.path + ": animation without a name or given twice");
    }
    // Written as a negated test so that NaN is refused along with zero and negative lengths.
    if (!(a.duration > 0)) errors.push_back(e.path + ": animation " + a.name + " has no length");
    for (const AnimationEvent& ev : a.events) {
      if (!eventNames.count(ev.name)) {
        errors.push_back(e.path + ": animation " + a.name + " fires unknown event " + ev.name);
      }
      // Both ends are allowed: in an animation of 0.5 an event at 0 or 0.5 passes, one at 0.75 is
      // reported.
      if (ev.time < 0 || ev.time > a.duration) {
        errors.push_back(e.path + ": animation " + a.name + " fires " + ev.name + " outside its length");
      }
    }
  }
}

void validateEntry(const Entry& e, std::vector<std::string>& errors) {
  if (!isSafeRelativePath(e.path)) {
    errors.push_back("\"" + e.path + "\": not a plain relative path");
    // The remaining checks are skipped, so a bad path yields a single message from this function.
    return;
  }
  if (!extensionFits(e.kind, extensionOf(e.path))) {
    errors.push_back(e.path + ": extension does not fit its kind");
  }
  switch (e.kind) {
    case Kind::Picture:
      if (!positive(e.size)) errors.push_back(e.path + ": picture has no size");
      break;
    case Kind::Sheet: validateSheet(e, errors); break;
    case Kind::Skeleton: validateSkeleton(e, errors); break;
    case Kind::Sound:
      // A length of exactly 30 passes; zero, negative and NaN lengths are reported.
      if (!(e.seconds > 0) || e.seconds > 30) errors.push_back(e.path + ": sound length out of range");
      break;
    case Kind::Font:
      if (e.source.empty()) errors.push_back(e.path + ": font without a source");
      break;
    case Kind::StringTable:
    case Kind::JobTexts:
      for (const Text& t : e.texts) {
        if (t.key.empty()) errors.push_back(e.path + ": text without a key");
      }
      break;
    case Kind::Face:
      // The offset is stored as one signed byte, which can't hold a value outside this range.
      if (e.offset < -128 || e.offset > 127) errors.push_back(e.path + ": face offset beyond one byte");
      break;
    case Kind::Data:
      if (e.content.empty()) errors.push_back(e.path + ": data file without content");
      break;
  }
}

}  // namespace

// `pattern` goes to `snprintf` as the format, so it must take exactly one int. The result is cut
// at 127 characters, leaving room for the terminator.
std::string numbered(const char* pattern, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// As above, but the pattern must take two ints, filled in the order a, b.
std::string numbered(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// Both ends are included: "load_%d.png" from 1 to 3 gives three frames. When `first` is above
// `last` the list is empty.
std::vector<Frame> numberedFrames(const char* pattern, int first, int last, Size size) {
  std::vector<Frame> out;
  for (int i = first; i <= last; ++i) out.push_back({numbered(pattern, i), size});
  return out;
}

// Like the other builders, it sets only the fields its kind needs and leaves the rest at the
// defaults of `Entry`; a caller may still set label, mark or colour on the result.
Entry picture(std::string path, int w, int h, Shape shape) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::Picture;
  e.size = {w, h};
  e.shape = shape;
  return e;
}

Entry sheet(std::string plistPath, std::vector<Frame> frames) {
  Entry e;
  e.path = std::move(plistPath);
  e.kind = Kind::Sheet;
  e.frames = std::move(frames);
  return e;
}

// The bounds go into `size`, the field that pictures use for their dimensions.
Entry skeleton(std::string jsonPath, Size bounds, std::vector<Slot> slots,
               std::vector<Animation> animations, std::vector<Event> events) {
  Entry e;
  e.path = std::move(jsonPath);
  e.kind = Kind::Skeleton;
  e.size = bounds;
  e.slots = std::move(slots);
  e.animations = std::move(animations);
  e.events = std::move(events);
  return e;
}

Entry sound(std::string path, float seconds) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::Sound;
  e.seconds = seconds;
  return e;
}

Entry font(std::string path, std::string source) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::Font;
  e.source = std::move(source);
  return e;
}

Entry stringTable(std::string path, std::vector<Text> texts) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::StringTable;
  e.texts = std::move(texts);
  return e;
}

Entry jobTexts(std::string path, std::vector<Text> texts, std::vector<Placement> placements) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::JobTexts;
  e.texts = std::move(texts);
  e.placements = std::move(placements);
  return e;
}

// Size and shape are fixed for faces; only the offset differs, and its range is checked later by
// `validateEntry`.
Entry face(std::string path, int offset) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::Face;
  e.size = {256, 256};
  e.shape = Shape::Circle;
  e.offset = offset;
  return e;
}

Entry data(std::string path, std::string content) {
  Entry e;
  e.path = std::move(path);
  e.kind = Kind::Data;
  e.content = std::move(content);
  return e;
}

// The companion files are derived from the entry's path and never stored: "data_main.plist" gives
// "data_main.png", and "job_a.json" gives "job_a.atlas" and "job_a.png".
std::string sheetTexturePath(const Entry& sheetEntry) { return withoutExtension(sheetEntry.path) + ".png"; }
std::string skeletonAtlasPath(const Entry& skeletonEntry) { return withoutExtension(skeletonEntry.path) + ".atlas"; }
std::string skeletonPagePath(const Entry& skeletonEntry) { return withoutExtension(skeletonEntry.path) + ".png"; }

// Kinds that write companion files must list them here, because `validate` finds clashes through
// this list alone.
std::vector<std::string> outputFiles(const Entry& entry) {
  switch (entry.kind) {
    case Kind::Sheet: return {entry.path, sheetTexturePath(entry)};
    case Kind::Skeleton: return {entry.path, skeletonAtlasPath(entry), skeletonPagePath(entry)};
    default: return {entry.path};
  }
}

std::vector<Entry> mergeParts(const std::vector<std::vector<Entry>>& parts,
                              std::vector<std::string>& errors) {
  std::vector<Entry> merged;
  // Holds indexes into `merged`, not pointers, since `push_back` may move the entries.
  std::map<std::string, size_t> byPath;
  for (const auto& part : parts) {
    for (const Entry& e : part) {
      auto found = byPath.find(e.path);
      if (found == byPath.end()) {
        byPath.emplace(e.path, merged.size());
        merged.push_back(e);
        continue;
      }
      Entry& first = merged[found->second];
      if (first.kind == Kind::Sheet && e.kind == Kind::Sheet) {
        // Only the frames are taken from the later sheet; its other fields are dropped. Two frames
        // joined by three more under one path become one entry of five. Repeated names are left
        // for `validateSheet`.
        first.frames.insert(first.frames.end(), e.frames.begin(), e.frames.end());
      } else {
        // The first entry stays in the table and the later one is left out.
        errors.push_back(e.path + ": given twice");
      }
    }
  }
  return merged;
}

std::vector<std::string> validate(const std::vector<Entry>& entries) {
  std::vector<std::string> errors;
  // Maps each output file to the entry that claimed it first. A picture "job_a.png" beside a
  // skeleton "job_a.json" is reported here, though their own paths differ.
  std::map<std::string, std::string> owners;
  for (const Entry& e : entries) {
    validateEntry(e, errors);
    for (const std::string& file : outputFiles(e)) {
      auto found = owners.emplace(file, e.path);
      if (!found.second) errors.push_back(file + ": written by " + found.first->second + " and " + e.path);
    }
  }
  return errors;
}

// The table is returned even when the merge found errors, so `errors` has to be looked at before
// the result is used.
std::vector<Entry> manifest(std::vector<std::string>& errors) {
  std::vector<std::vector<Entry>> parts;
  for (PartFn part : kParts) parts.push_back(part());
  return mergeParts(parts, errors);
}

}  // namespace demo_assets
