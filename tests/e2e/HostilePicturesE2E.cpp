// The game on a pack whose pictures are each at the decoder's 64 MB cap, headless: the
// menu's skeletons with 40 pages at the cap, and every picture of the logo and the menu at
// the cap. The logo and the menu still come up, and the game holds what the texture
// cache's budget allows, far below what the pictures would take.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "RunnerProcess.h"
#include "engine/render/TextureCache.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 120;
// Above the demo pack's run: the budget filled, and one picture at the cap being decoded.
constexpr long kGrowthLimitKb = static_cast<long>((engine::TextureCache::kBudgetBytes >> 10) + 64 * 1024);

constexpr const char* kInput = "1.5 shot logo\n4.0 shot menu\n";
constexpr int kSide = 4096;
const char* const kMenuSkeletons[] = {"job_a", "job_b", "job_c", "job_d", "job_e"};
constexpr int kExtraPagesEach = 8;  // 40 in all

// One grey picture at the cap, deflated a row at a time: this process never holds its
// pixels, so its own memory stays as it was (a child's peak counts what the parent held
// when it started the child).
std::string pictureAtTheCap() {
  std::string idat;
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<Bytef> row(1 + size_t(kSide) * 4, 0xc0), out(1 << 16);
  row[0] = 0;  // no filter
  for (int y = 0; y < kSide; ++y) {
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, y + 1 == kSide ? Z_FINISH : Z_NO_FLUSH);
      idat.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  auto bigEndian = [](uLong v) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
    return bytes;
  };
  auto chunk = [&](const std::string& type, const std::string& body) {
    const std::string typed = type + body;
    return bigEndian(body.size()) + typed +
           bigEndian(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
  };
  const std::string size = bigEndian(kSide) + bigEndian(kSide) + std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", size) + chunk("IDAT", idat) + chunk("IEND", "");
}

// The demo pack mirrored by links, so that a case replaces only the files it names.
class PackCopy {
 public:
  bool create(const fs::path& root) {
    _root = root;
    std::error_code error;
    const fs::path from = DEMO_ASSETS_DIR;
    for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
      const fs::path to = _root / fs::relative(it->path(), from);
      if (it->is_directory()) {
        fs::create_directories(to, error);
      } else {
        fs::create_symlink(it->path(), to, error);
      }
    }
    _picture = _root / "at_the_cap.png";
    std::ofstream(_picture, std::ios::binary) << pictureAtTheCap();
    return !error && fs::file_size(_picture, error) > 0;
  }
  // The file becomes the picture at the cap.
  void atTheCap(const fs::path& relative) {
    std::error_code error;
    fs::remove(_root / relative, error);
    fs::create_symlink(_picture, _root / relative, error);
  }
  void append(const fs::path& relative, const std::string& text) {
    const std::string old = e2e::readFile(_root / relative);
    fs::remove(_root / relative);
    std::ofstream(_root / relative, std::ios::binary) << old << text;
  }
  const fs::path& root() const { return _root; }

 private:
  fs::path _root, _picture;
};

void pagesAtTheCap(PackCopy& pack) {
  for (const char* skeleton : kMenuSkeletons) {
    std::string pages;
    for (int p = 0; p < kExtraPagesEach; ++p) {
      const std::string name = std::string(skeleton) + "_cap" + std::to_string(p) + ".png";
      pack.atTheCap(name);
      pages += "\n" + name + "\nsize: 4096,4096\n" + name + "_unused\n  xy: 0, 0\n  size: 4, 4\n";
    }
    pack.append(std::string(skeleton) + ".atlas", pages);
  }
}

void everyMenuPictureAtTheCap(PackCopy& pack) {
  for (const auto& entry : fs::directory_iterator(pack.root())) {
    const std::string ext = entry.path().extension().string();
    if ((ext == ".png" || ext == ".jpg") && entry.path().filename() != "at_the_cap.png")
      pack.atTheCap(entry.path().filename());
  }
}

TEST(HostilePicturesE2E, TheLogoAndMenuComeUpWithinTheBudget) {
  struct Case {
    const char* what;
    void (*change)(PackCopy&);
    bool menuAsBuilt;  // else its pictures are at the cap too
  } cases[] = {
      {"the menu's skeletons with 40 pages at the cap", pagesAtTheCap, true},
      {"every picture of the logo and the menu at the cap", everyMenuPictureAtTheCap, false},
  };
  demo::DemoService service;
  ASSERT_TRUE(e2e::startService(service, "quiet"));
  long quietPeakKb = 0;
  {
    e2e::RunFolder quiet;
    ASSERT_TRUE(quiet.create("jobsgame-pictures"));
    ASSERT_TRUE(e2e::storeConsent(quiet.writable()));
    const e2e::RunResult result = e2e::runHeadless(quiet, e2e::serviceAddress(service), 5.0, kInput, kRunLimitSeconds);
    engine::KeyValueStore::getInstance().purgeForTests();
    ASSERT_EQ(result.status, 0) << result.output;
    quietPeakKb = result.peakKb;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::RunFolder folder;
    ASSERT_TRUE(folder.create("jobsgame-pictures"));
    PackCopy pack;
    ASSERT_TRUE(pack.create(folder.root() / "pack"));
    c.change(pack);
    ASSERT_TRUE(e2e::storeConsent(folder.writable()));
    const e2e::RunResult result = e2e::runHeadless(folder, e2e::serviceAddress(service), 5.0, kInput, kRunLimitSeconds,
                                                   {"--assets", pack.root().string()});
    engine::KeyValueStore::getInstance().purgeForTests();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("TextureCache: no room for"), std::string::npos) << result.output;
    ASSERT_TRUE(fs::exists(folder.shot("logo")));
    ASSERT_TRUE(fs::exists(folder.shot("menu")));
    if (c.menuAsBuilt) {
      EXPECT_TRUE(e2e::showsMenu(folder.loadShot("menu")));
    }
    std::printf("[ peak ] %s: %ld KB, demo pack %ld KB%s\n", c.what, result.peakKb, quietPeakKb,
                e2e::kSanitized ? " (sanitizer build)" : "");
    // A sanitizer build keeps shadow memory and freed blocks: only the growth over the
    // demo pack's run tells. A plain build must also stay under the game's own limit.
    EXPECT_LT(result.peakKb - quietPeakKb, kGrowthLimitKb);
    if (!e2e::kSanitized) {
      EXPECT_LT(result.peakKb, e2e::kPeakLimitKb);
    }
    folder.keepIf(HasFailure(), "PICTURES_E2E_KEEP");
  }
  service.stop();
}

}  // namespace
