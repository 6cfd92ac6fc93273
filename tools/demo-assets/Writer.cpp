/*
 * Turns a list of manifest entries into files under one output folder: pictures, sprite sheets,
 * skeletons, tones, fonts, texts and raw data. writePack hands each entry to a PackWriter, whose
 * write picks a method by the entry's kind. Drawing kinds get a canvas from Painter, and
 * multi-tile kinds pack their tiles first so that the picture and its description share the same
 * rectangles. Bytes reach the disk through savePicture or writeBytes, which create the parent
 * folder. Failure travels back as a plain false, already reported on stderr at the place where it
 * was found.
 */
#include "tools/demo-assets/Writer.h"

#include <SDL_image.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "tools/demo-assets/Painter.h"

namespace demo_assets {

namespace {

namespace fs = std::filesystem;
using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Samples per second, used both to synthesise the tones and to fill the WAV header; the two must
// agree or the sound plays at the wrong pitch and length.
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Returns false so that a caller can report and leave in one statement, as in return fail(path,
// why).
bool fail(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "demo-assets: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

// The error code decides, not the return value: create_directories also returns false when the
// folder is already there, which is no failure here.
bool makeParent(const fs::path& file) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return !ec;
}

bool writeBytes(const fs::path& file, const std::string& bytes) {
  if (!makeParent(file)) return fail(file.string(), "cannot create its folder");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing before the test flushes the buffer, so a write error that shows up late, such as a
  // full disk, is still caught by the check below.
  out.close();
  if (!out) return fail(file.string(), "cannot write");
  return true;
}

// The comparison is case-sensitive and ext includes its dot: "a.jpg" matches ".jpg", "a.JPG" does
// not.
bool hasExtension(const std::string& path, const char* ext) {
  std::string e = fs::path(path).extension().string();
  return e == ext;
}

// The extension picks the encoder: .jpg and .jpeg give a JPEG at quality 90, anything else a PNG.
// Both SDL_image calls return 0 on success.
bool savePicture(SDL_Surface* s, const fs::path& file) {
  if (!makeParent(file)) return fail(file.string(), "cannot create its folder");
  std::string name = file.string();
  bool jpeg = hasExtension(name, ".jpg") || hasExtension(name, ".jpeg");
  int rc = jpeg ? IMG_SaveJPG(s, name.c_str(), 90) : IMG_SavePNG(s, name.c_str());
  if (rc != 0) return fail(name, std::string("cannot save picture: ") + IMG_GetError());
  return true;
}

// Keeps key times short in the JSON: 0.6, not 0.6000000238418579.
double rounded(float v) { return std::round(double(v) * 1000.0) / 1000.0; }

void writeNumber(JsonWriter& w, float v) {
  double r = rounded(v);
  if (r == std::floor(r) && std::fabs(r) < 1e9) {
    w.Int(int(r));
  } else {
    w.Double(r);
  }
}

// Gives the nested brace text of the plist: x 2, y 4, w 30, h 10 becomes {{2,4},{30,10}}.
std::string frameRect(const Rect& r) {
  return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
         std::to_string(r.h) + "}}";
}

std::string pair(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// A plist dict pairs a key with the element that follows it, so the two children must be appended
// together and in this order.
void addKeyString(pugi::xml_node dict, const char* key, const std::string& value) {
  dict.append_child("key").text().set(key);
  dict.append_child("string").text().set(value.c_str());
}

std::string xmlText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

// Holds the output root and one Painter for the whole run, so the entries share the painter's
// state.
class PackWriter {
 public:
  explicit PackWriter(fs::path root) : root_(std::move(root)), painter_(JOBS_FONT_LATIN) {}

  bool write(const Entry& e) {
    switch (e.kind) {
      case Kind::Picture: return writePicture(e);
      case Kind::Sheet: return writeSheet(e);
      case Kind::Skeleton: return writeSkeleton(e);
      case Kind::Sound: return writeSound(e);
      case Kind::Font: return copyFont(e);
      case Kind::StringTable: return writeStringTable(e);
      case Kind::JobTexts: return writeJobTexts(e);
      case Kind::Face: return writeFace(e);
      case Kind::Data: return writeData(e);
    }
    // Reached when the kind holds a value outside the cases above. The switch has no default, so a
    // compiler can warn when a new Kind is not handled.
    return fail(e.path, "unknown kind");
  }

 private:
  // A colour of 0 in the entry means none was chosen, and one is derived from the name instead, so
  // the same name keeps its colour from run to run.
  uint32_t colourOf(const Entry& e, const std::string& name) const {
    return e.colour != 0 ? e.colour : colourFor(name);
  }
  // Returns a reference into the entry, so the result must not outlive e.
  static const std::string& labelOf(const Entry& e) { return e.label.empty() ? e.path : e.label; }

  bool writePicture(const Entry& e) {
    // JPEG has no alpha channel, so those pictures get an opaque background in a darkened tile
    // colour; other formats keep a transparent one.
    bool opaque = hasExtension(e.path, ".jpg") || hasExtension(e.path, ".jpeg");
    uint32_t colour = colourOf(e, e.path);
    SurfacePtr s = Painter::canvas(e.size.w, e.size.h, opaque, darker(colour, 0.35f));
    if (!s) return fail(e.path, SDL_GetError());
    painter_.tile(s.get(), {0, 0, e.size.w, e.size.h}, e.shape, colour, labelOf(e), e.mark);
    return savePicture(s.get(), root_ / e.path);
  }

  // Packs named tiles into one transparent page, each coloured by its name and labelled.
  SurfacePtr drawPage(const Entry& e, const std::vector<std::string>& names, const std::vector<std::string>& labels,
                      const std::vector<Size>& sizes, Packing& packing) {
    // The three vectors run in parallel, and shelfPack returns its rectangles in input order, so
    // index i means the same tile throughout. packing is handed back because the callers describe
    // the same rectangles in their text files.
    packing = shelfPack(sizes);
    SurfacePtr page = Painter::canvas(packing.width, packing.height, false, 0);
    if (!page) return page;
    for (size_t i = 0; i < names.size(); ++i) {
      // The entry's path is part of the colour key, so equal tile names in two entries can differ
      // in colour. A colour set on the entry overrides this and applies to all its tiles.
      painter_.tile(page.get(), packing.rects[i], e.shape, colourOf(e, e.path + "/" + names[i]), labels[i]);
    }
    return page;
  }

  // Draws and saves the texture first, then writes the plist that describes it. If the texture
  // cannot be saved, no plist is written.
  bool writeSheet(const Entry& e) {
    std::vector<std::string> names, labels;
    std::vector<Size> sizes;
    for (const Frame& f : e.frames) {
      names.push_back(f.name);
      // The label is only what is painted on the tile; the plist below uses the frame's name as
      // its key.
      labels.push_back(f.label.empty() ? f.name : f.label);
      sizes.push_back(f.size);
    }
    Packing packing;
    SurfacePtr page = drawPage(e, names, labels, sizes, packing);
    if (!page) return fail(e.path, SDL_GetError());
    std::string texture = sheetTexturePath(e);
    if (!savePicture(page.get(), root_ / texture)) return false;

    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    auto root = plist.append_child("dict");
    root.append_child("key").text().set("frames");
    auto frames = root.append_child("dict");
    for (size_t i = 0; i < e.frames.size(); ++i) {
      // Frames were pushed in order with none skipped, so rects[i] belongs to frames[i].
      const Rect& r = packing.rects[i];
      frames.append_child("key").text().set(e.frames[i].name.c_str());
      auto f = frames.append_child("dict");
      addKeyString(f, "frame", frameRect(r));
      addKeyString(f, "offset", "{0,0}");
      f.append_child("key").text().set("rotated");
      f.append_child("false");
      // Tiles are not trimmed: the colour rectangle covers the full frame, the source size equals
      // the frame size and the offset stays zero. Trimming would mean changing all three together.
      addKeyString(f, "sourceColorRect", frameRect({0, 0, r.w, r.h}));
      addKeyString(f, "sourceSize", pair(r.w, r.h));
    }
    // The metadata names the texture by file name alone, without its folder.
    std::string textureName = fs::path(texture).filename().string();
    root.append_child("key").text().set("metadata");
    auto meta = root.append_child("dict");
    meta.append_child("key").text().set("format");
    meta.append_child("integer").text().set(2);
    addKeyString(meta, "realTextureFileName", textureName);
    addKeyString(meta, "size", pair(packing.width, packing.height));
    addKeyString(meta, "textureFileName", textureName);
    return writeBytes(root_ / e.path, xmlText(doc));
  }

  // Writes three files in turn: the page picture, the atlas text that locates regions on it, and
  // the skeleton JSON. The first failure stops the rest.
  bool writeSkeleton(const Entry& e) {
    // One region per distinct attachment, in slot order.
    std::vector<std::string> regions;
    std::vector<Size> sizes;
    std::set<std::string> seen;
    for (const Slot& s : e.slots) {
      // insert reports true only for a name not seen before. When several slots share an
      // attachment, the region takes the size of the first one: slots using a, b, a give regions a
      // and b.
      if (seen.insert(s.attachment).second) {
        regions.push_back(s.attachment);
        sizes.push_back(s.size);
      }
    }
    Packing packing;
    // The region names serve as labels too.
    SurfacePtr page = drawPage(e, regions, regions, sizes, packing);
    if (!page) return fail(e.path, SDL_GetError());
    std::string pagePath = skeletonPagePath(e);
    if (!savePicture(page.get(), root_ / pagePath)) return false;

    // The atlas starts with the page's file name and its properties; the region blocks follow,
    // tied to it by that position.
    std::string atlas = fs::path(pagePath).filename().string() + "\n";
    atlas += "size: " + std::to_string(packing.width) + "," + std::to_string(packing.height) + "\n";
    atlas += "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (size_t i = 0; i < regions.size(); ++i) {
      const Rect& r = packing.rects[i];
      // Used for both size and orig, which together with a zero offset tells the reader that
      // nothing was trimmed.
      std::string size = std::to_string(r.w) + ", " + std::to_string(r.h);
      atlas += regions[i] + "\n  rotate: false\n  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) +
               "\n  size: " + size + "\n  orig: " + size + "\n  offset: 0, 0\n  index: -1\n";
    }
    if (!writeBytes(root_ / skeletonAtlasPath(e), atlas)) return false;
    return writeBytes(root_ / e.path, skeletonJson(e));
  }

  // Writes one timeline for a bone. Each motion ends on the values it started with, so the
  // animation loops without a jump; d is the duration in seconds.
  static void keyframes(JsonWriter& w, Motion motion, float d, float height) {
    struct Key {
      float time, a, b;
    };
    const char* timeline = "translate";
    std::vector<Key> keys;
    keys.reserve(4);
    const char* first = "x";
    const char* second = "y";
    switch (motion) {
      case Motion::Bob:
        // Rises by 6% of the height at half time, with a floor of 6 so that small figures still
        // move: height 200 gives 12, height 50 would give 3 and gets 6.
        keys = {{0, 0, 0}, {d / 2, 0, std::max(6.0f, height * 0.06f)}, {d, 0, 0}};
        break;
      case Motion::Turn:
        timeline = "rotate";
        first = "angle";
        // A rotation key has one value, so the null name makes the loop below leave out the second
        // number.
        second = nullptr;
        // Swings to 15 degrees at a quarter and -15 at three quarters: with d = 2 the keys fall at
        // 0, 0.5, 1.5 and 2.
        keys = {{0, 0, 0}, {d / 4, 15, 0}, {d * 3 / 4, -15, 0}, {d, 0, 0}};
        break;
      case Motion::Pulse:
        timeline = "scale";
        keys = {{0, 1, 1}, {d / 2, 1.15f, 1.15f}, {d, 1, 1}};
        break;
    }
    w.Key(timeline);
    w.StartArray();
    for (const Key& k : keys) {
      w.StartObject();
      w.Key("time");
      writeNumber(w, k.time);
      w.Key(first);
      writeNumber(w, k.a);
      if (second) {
        w.Key(second);
        writeNumber(w, k.b);
      }
      w.EndObject();
    }
    w.EndArray();
  }

  // Builds the whole skeleton as one JSON object. Names link its parts: slots name their bone and
  // attachment, skins are keyed by slot and then attachment, and animations name the bone they
  // move.
  static std::string skeletonJson(const Entry& e) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.SetIndent(' ', 1);
    w.StartObject();
    w.Key("skeleton");
    w.StartObject();
    w.Key("hash");
    w.String("");
    w.Key("spine");
    w.String("3.6.53");
    w.Key("width");
    w.Int(e.size.w);
    w.Key("height");
    w.Int(e.size.h);
    w.EndObject();

    w.Key("bones");
    w.StartArray();
    // The root bone comes before its child, because a bone's parent has to be listed ahead of it.
    w.StartObject();
    w.Key("name");
    w.String("root");
    w.EndObject();
    w.StartObject();
    w.Key("name");
    w.String("body");
    w.Key("parent");
    w.String("root");
    w.EndObject();
    w.EndArray();

    w.Key("slots");
    w.StartArray();
    for (const Slot& s : e.slots) {
      w.StartObject();
      w.Key("name");
      w.String(s.name.c_str());
      w.Key("bone");
      // All slots hang on the body bone, so moving that one bone moves the whole figure.
      w.String("body");
      w.Key("attachment");
      w.String(s.attachment.c_str());
      w.EndObject();
    }
    w.EndArray();

    w.Key("skins");
    w.StartObject();
    w.Key("default");
    w.StartObject();
    for (const Slot& s : e.slots) {
      w.Key(s.name.c_str());
      w.StartObject();
      w.Key(s.attachment.c_str());
      w.StartObject();
      w.Key("x");
      writeNumber(w, s.x);
      w.Key("y");
      writeNumber(w, s.y);
      w.Key("width");
      w.Int(s.size.w);
      w.Key("height");
      w.Int(s.size.h);
      w.EndObject();
      w.EndObject();
    }
    w.EndObject();
    w.EndObject();

    w.Key("events");
    w.StartObject();
    // Events are declared here with a default value; the animations refer to them by name and
    // carry their own value.
    for (const Event& ev : e.events) {
      w.Key(ev.name.c_str());
      w.StartObject();
      w.Key("int");
      w.Int(ev.value);
      w.EndObject();
    }
    w.EndObject();

    w.Key("animations");
    w.StartObject();
    for (const Animation& a : e.animations) {
      w.Key(a.name.c_str());
      w.StartObject();
      w.Key("bones");
      w.StartObject();
      w.Key("body");
      w.StartObject();
      keyframes(w, a.motion, a.duration, float(e.size.h));
      w.EndObject();
      w.EndObject();
      // Without events the key is left out rather than written as an empty array.
      if (!a.events.empty()) {
        w.Key("events");
        w.StartArray();
        for (const AnimationEvent& ev : a.events) {
          w.StartObject();
          w.Key("time");
          writeNumber(w, ev.time);
          w.Key("name");
          w.String(ev.name.c_str());
          w.Key("int");
          w.Int(ev.value);
          w.EndObject();
        }
        w.EndArray();
      }
      w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
  }

  bool writeSound(const Entry& e) {
    // A tone per name; narrations alternate two notes so they read as speech.
    uint32_t h = nameHash(e.path);
    // The hash spreads the pitch evenly in octaves: 0 gives 196 Hz, half the range gives 196 *
    // 2^1.5, about 554 Hz, and the top stays just under 1568 Hz.
    double base = 196.0 * std::pow(2.0, 3.0 * double(h) / 4294967296.0);  // G3 up to three octaves
    bool narration = e.seconds >= 1.5f;
    size_t samples = size_t(std::lround(double(e.seconds) * kSampleRate));
    std::string data;
    data.reserve(samples * 2);
    const double fade = 0.01 * kSampleRate;
    double phase = 0;
    for (size_t i = 0; i < samples; ++i) {
      double t = double(i) / kSampleRate;
      // Narrations change note each quarter second: at t = 0.3, int(0.3 / 0.25) is 1, which is
      // odd, so the tone is a fifth higher.
      double freq = narration && (int(t / 0.25) % 2 == 1) ? base * 1.5 : base;
      // The phase is summed up rather than computed from t, so the wave runs on without a click
      // when the frequency changes.
      phase += 2.0 * kPi * freq / kSampleRate;
      // Ramps over the first and last 10 ms, about 220 samples, so the sound neither starts nor
      // stops with a click. For very short sounds the smaller ramp wins.
      double envelope = std::min({1.0, double(i) / fade, double(samples - i) / fade});
      // The peak is 0.3 of full scale, about 9830, well inside 16 bits.
      auto v = int16_t(std::lround(std::sin(phase) * envelope * 0.3 * 32767.0));
      // WAV samples are little-endian, so the low byte goes first.
      data.push_back(char(v & 0xff));
      data.push_back(char((v >> 8) & 0xff));
    }

    std::string wav;
    auto u32 = [&wav](uint32_t v) {
      for (int i = 0; i < 4; ++i) wav.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&wav](uint16_t v) {
      wav.push_back(char(v & 0xff));
      wav.push_back(char(v >> 8));
    };
    wav += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(uint32_t(36 + data.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second, one channel of two bytes per sample; then the bytes per sample frame and
    // the bits per sample. Changing the format means changing these together.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(uint32_t(data.size()));
    wav += data;
    return writeBytes(root_ / e.path, wav);
  }

  // The source path is used as given, not joined to the output root. An empty font file counts as
  // a failure.
  bool copyFont(const Entry& e) {
    std::ifstream in(e.source, std::ios::binary);
    if (!in) return fail(e.path, "cannot read font " + e.source);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) return fail(e.path, "cannot read font " + e.source);
    return writeBytes(root_ / e.path, bytes);
  }

  bool writeStringTable(const Entry& e) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto dict = doc.append_child("dict");
    for (const Text& t : e.texts) addKeyString(dict, t.key.c_str(), t.value);
    return writeBytes(root_ / e.path, xmlText(doc));
  }

  bool writeData(const Entry& e) { return writeBytes(root_ / e.path, e.content); }

  bool writeJobTexts(const Entry& e) {
    rapidjson::StringBuffer buf;
    JsonWriter w(buf);
    w.SetIndent(' ', 2);
    w.StartObject();
    for (const Text& t : e.texts) {
      w.Key(t.key.c_str());
      w.String(t.value.c_str());
    }
    for (const Placement& p : e.placements) {
      w.Key(p.key.c_str());
      w.StartArray();
      for (size_t i = 0; i < p.values.size(); ++i) {
        // Index 4 is cast straight to int, dropping any fraction, so it can never come out with
        // decimals like its neighbours.
        if (i == 4) {
          w.Int(int(p.values[i]));  // the face index is read as an integer
        } else {
          writeNumber(w, p.values[i]);
        }
      }
      w.EndArray();
    }
    w.EndObject();
    return writeBytes(root_ / e.path, std::string(buf.GetString(), buf.GetSize()) + "\n");
  }

  // The picture must be saved and closed before the append below, since saving rewrites the file
  // and would lose the extra byte.
  bool writeFace(const Entry& e) {
    uint32_t colour = colourOf(e, e.path);
    SurfacePtr s = Painter::canvas(e.size.w, e.size.h, false, 0);
    if (!s) return fail(e.path, SDL_GetError());
    painter_.tile(s.get(), {0, 0, e.size.w, e.size.h}, e.shape, colour, labelOf(e));
    fs::path file = root_ / e.path;
    if (!savePicture(s.get(), file)) return false;
    // The game reads the face's vertical offset from the file's last byte.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // Keeps the low eight bits, so a negative offset is stored in two's complement: -3 becomes
    // 253. The byte lies after the image data, where PNG readers do not look.
    out.put(char(static_cast<unsigned char>(e.offset & 0xff)));
    out.close();
    if (!out) return fail(e.path, "cannot append the offset");
    return true;
  }

  fs::path root_;
  Painter painter_;
};

}  // namespace

bool writePack(const std::vector<Entry>& entries, const std::string& outDir) {
  PackWriter writer{fs::path(outDir)};
  bool ok = true;
  // The write stands left of && so that it runs even after an earlier failure; swapping the
  // operands would skip all entries after the first bad one.
  for (const Entry& e : entries) ok = writer.write(e) && ok;
  return ok;
}

}  // namespace demo_assets
