#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The demo pack is described by one table of entries. Each part of the game
// (the shared files, each job, the story) contributes its own entries from its
// own Manifest*.cpp; Manifest.cpp lists the parts.
namespace demo_assets {

enum class Kind {
  Picture,      // PNG or JPEG, chosen by the extension
  Sheet,        // path is the ".plist"; the texture is the ".png" beside it
  Skeleton,     // path is the ".json"; ".atlas" and the page ".png" beside it
  Sound,        // 16-bit mono WAV, whatever the extension says
  Font,         // a copy of `source`
  StringTable,  // root "dict" of key and string elements, from `texts`
  JobTexts,     // a job's "strings.json": `texts` and `placements`
  Face,         // 256 x 256 PNG with `offset` appended as one signed byte
  Data,         // a text file written as it stands, from `content`
};

enum class Shape { RoundedRect, Circle };

// What a picture carries on its face besides its shape.
enum class Mark {
  Label,  // its label (or path) in the top-left corner
  None,   // nothing: the game stretches it in nine slices, which would garble a label
  Tick,   // a tick across it, in place of a label: a ticked box
};

// Skeleton animation shapes: a vertical bob, a turn to and fro, a scale pulse.
enum class Motion { Bob, Turn, Pulse };

struct Size {
  int w = 0;
  int h = 0;
};

struct Frame {
  std::string name;
  Size size;
  std::string label = {};  // written on the frame; empty: its name
};

// A skeleton slot with one region attachment, centred at (x, y) in bone space.
struct Slot {
  std::string name;
  std::string attachment;
  Size size;
  float x = 0;
  float y = 0;
};

struct Event {
  std::string name;
  int value = 0;
};

struct AnimationEvent {
  float time = 0;
  std::string name;
  int value = 0;
};

struct Animation {
  std::string name;
  float duration = 1;
  Motion motion = Motion::Bob;
  std::vector<AnimationEvent> events;
};

struct Text {
  std::string key;
  std::string value;
};

// A face placement of a job's texts: x, y from the top, width, rotation, face.
struct Placement {
  std::string key;
  std::array<float, 5> values{};
};

struct Entry {
  std::string path;  // relative to the pack's root
  Kind kind = Kind::Picture;
  Size size;                 // pictures; a skeleton's bounds
  uint32_t colour = 0;       // 0xRRGGBB; 0 picks one from the path
  Shape shape = Shape::RoundedRect;
  std::string label;         // written on the picture; empty: the path
  Mark mark = Mark::Label;   // pictures
  std::vector<Frame> frames;
  std::vector<Slot> slots;
  std::vector<Event> events;
  std::vector<Animation> animations;
  float seconds = 0.3f;      // sounds
  int offset = 0;            // faces: -128 .. 127
  std::string source;        // fonts
  std::vector<Text> texts;
  std::vector<Placement> placements;
  std::string content;       // data files
};

// Short forms that keep the manifest tables readable.
Entry picture(std::string path, int w, int h, Shape shape = Shape::RoundedRect);
Entry sheet(std::string plistPath, std::vector<Frame> frames);
Entry skeleton(std::string jsonPath, Size bounds, std::vector<Slot> slots,
               std::vector<Animation> animations, std::vector<Event> events = {});
Entry sound(std::string path, float seconds = 0.3f);
Entry font(std::string path, std::string source);
Entry stringTable(std::string path, std::vector<Text> texts);
Entry jobTexts(std::string path, std::vector<Text> texts, std::vector<Placement> placements);
Entry face(std::string path, int offset);
Entry data(std::string path, std::string content);

// A numbered file or frame name: numbered("1_%d.png", 3), numbered("1_%d_%d.png", 3, 2).
std::string numbered(const char* pattern, int a);
std::string numbered(const char* pattern, int a, int b);
// Frames of one size named pattern % first .. pattern % last.
std::vector<Frame> numberedFrames(const char* pattern, int first, int last, Size size);

// Files an entry produces, its own path first.
std::vector<std::string> outputFiles(const Entry& entry);
std::string sheetTexturePath(const Entry& sheetEntry);
std::string skeletonAtlasPath(const Entry& skeletonEntry);
std::string skeletonPagePath(const Entry& skeletonEntry);

// Joins the parts in order. Sheets that share a path pool their frames, so a
// job may add frames to a shared sheet; any other shared path is an error.
std::vector<Entry> mergeParts(const std::vector<std::vector<Entry>>& parts,
                              std::vector<std::string>& errors);

// Problems that would make a broken pack: unsafe or clashing paths, missing
// sizes, unknown event names. Empty when the table is sound.
std::vector<std::string> validate(const std::vector<Entry>& entries);

// The whole pack: every part merged. Errors of the merge are appended.
std::vector<Entry> manifest(std::vector<std::string>& errors);

}  // namespace demo_assets
