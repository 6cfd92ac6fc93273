/*
 * Builds archives in memory, unpacks them into a real folder and compares the whole tree with what
 * it should be. Each test gets its own temporary root holding a writable folder, a sibling folder
 * outside it and a link from the first to the second, so an entry that gets out leaves a trace.
 * The archive is written to the root, beside the target folder, and so never shows in a snapshot
 * of that folder. A good archive must give exactly the expected tree; a refused one must leave the
 * tree unchanged, even when good entries came before the bad one.
 */
#include "engine/platform/ZipUnpacker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RawZip.h"

namespace fs = std::filesystem;
using engine::ZipUnpacker;
using Result = engine::ZipUnpacker::Result;

namespace {

std::string readRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path under dir with what it is: a file's content, "<folder>", or a link's target.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // The map sorts by path, so two snapshots compare equal whatever order the directory is walked
  // in.
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    // The relative name is worked out from the text of the path alone, so a link keeps its own
    // name and is not resolved.
    const std::string name = it->path().lexically_relative(dir).string();
    // Links must be tested first: is_directory() follows them and would list a link to a folder as
    // a plain folder. The iterator does not descend into linked folders by default, so their
    // contents are not listed here.
    if (it->is_symlink()) {
      out[name] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[name] = "<folder>";
    } else {
      out[name] = readRaw(it->path());
    }
  }
  return out;
}

class ZipUnpackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zip-unpacker-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern has to be a writable array, not a
    // pointer to a literal. A failed ASSERT here keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root / "writable";
    outside = root / "outside";
    fs::create_directories(folder / "keep");
    fs::create_directories(outside);
    std::ofstream(folder / "keep/old.txt") << "old";
    // A link already in the folder, leading out of it.
    fs::create_directory_symlink(outside, folder / "linked");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed cleanup instead of throwing, so it cannot fail a
    // test that has passed.
    fs::remove_all(root, ec);
  }

  Result unpack(const std::string& archive, const ZipUnpacker::Limits& limits = {}) {
    const fs::path path = root / "archive.zip";
    // The temporary stream closes at the end of the statement, so the archive is complete on disk
    // before it is unpacked. Each call overwrites the archive of the call before.
    std::ofstream(path, std::ios::binary) << archive;
    return ZipUnpacker::unpack(path.string(), folder.string() + "/", limits);
  }

  fs::path root, folder, outside;
};

TEST_F(ZipUnpackerTest, AGoodArchiveIsUnpackedWholeAndReplacesOldFiles) {
  // 100000 bytes in two different halves, so a lost or repeated block in a large entry changes the
  // content.
  const std::string large = std::string(50000, 'x') + std::string(50000, 'y');
  const std::string archive = rawzip::make({
      {"d/", ""},
      {"d/f.txt", "in a folder"},
      {"a/b/c.bin", large},
      {"keep/old.txt", "new", false},  // stored, not deflated
      {"empty.txt", ""},
  });

  ASSERT_EQ(unpack(archive), Result::Unpacked);

  // The folders a and a/b have no entries of their own in the archive; they must be made for
  // a/b/c.bin. The link that was there before must survive.
  std::map<std::string, std::string> expected = {
      {"keep", "<folder>"}, {"keep/old.txt", "new"},          {"linked", "-> " + outside.string()},
      {"d", "<folder>"},    {"d/f.txt", "in a folder"},       {"a", "<folder>"},
      {"a/b", "<folder>"},  {"a/b/c.bin", large},             {"empty.txt", ""},
  };
  EXPECT_EQ(snapshot(folder), expected) << "no temporary folder is left behind";
}

TEST_F(ZipUnpackerTest, AnArchiveAtTheLimitsIsStillUnpacked) {
  ZipUnpacker::Limits limits;
  limits.maxBytes = 1000;
  limits.maxEntries = 3;
  // 600 + 400 bytes make exactly 1000, and the folder entry c/ counts as the third entry, so both
  // limits are met but not passed.
  const std::string archive =
      rawzip::make({{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(400, 'b')}, {"c/", ""}});
  EXPECT_EQ(unpack(archive, limits), Result::Unpacked);
  EXPECT_EQ(readRaw(folder / "b.txt"), std::string(400, 'b'));
}

TEST_F(ZipUnpackerTest, AHostileOrBrokenArchiveLeavesTheFolderAsItWas) {
  const std::string good = "a good entry before the bad one";
  std::vector<rawzip::Entry> tooMany;
  // 1001 entries, one over the 1000 that the default limits allow.
  for (int i = 0; i < 1001; ++i) tooMany.push_back({"f" + std::to_string(i), "x"});
  // 2 GB of zeros that claim to be 1 KB, and the same honestly declared.
  const std::string bomb = rawzip::deflatedZeros(2ull << 30);
  rawzip::Entry lyingBomb{"bomb.bin", "", true, 1024};
  lyingBomb.packed = bomb;
  // Declares 2147483647 bytes, the largest value a signed 32-bit integer holds.
  rawzip::Entry honestBomb{"bomb.bin", "", true, static_cast<int64_t>(2ull << 30) - 1};
  honestBomb.packed = bomb;
  rawzip::Entry link{"link", "/etc/passwd", false};
  // The file type bits mark the entry as a symbolic link, whose stored content is then the link's
  // target.
  link.unixMode = S_IFLNK | 0777;

  struct Case {
    const char* what;
    std::string archive;
    Result expected;
  } cases[] = {
      {"not a zip", "<html>not found</html>", Result::CannotOpen},
      {"a bad checksum after a good entry", rawzip::make({{"good.txt", good}, {"bad.txt", "data", true, -1, 1}}),
       Result::Refused},
      {"a stored entry with a bad checksum", rawzip::make({{"bad.txt", "data", false, -1, 1}}), Result::Refused},
      {"an entry declaring one byte more than it holds",
       rawzip::make({{"good.txt", good}, {"short.txt", "0123456789", true, 11}}), Result::Refused},
      {"an entry declaring one byte less than it holds", rawzip::make({{"long.txt", "0123456789", true, 9}}),
       Result::Refused},
      {"a 2 GB bomb declaring 1 KB", rawzip::make({{"good.txt", good}, lyingBomb}), Result::Refused},
      {"a 2 GB entry declared as such", rawzip::make({honestBomb}), Result::Refused},
      {"more than 32 MB in all", rawzip::make({{"a", std::string(20u << 20, 'a')}, {"b", std::string(20u << 20, 'b')}}),
       Result::Refused},
      {"more than 1000 entries", rawzip::make(tooMany), Result::Refused},
      {"a link entry", rawzip::make({{"good.txt", good}, link}), Result::Refused},
      {"a file through a link already in the folder", rawzip::make({{"linked/escaped.txt", "out"}}), Result::Refused},
      {"a folder through a link already in the folder", rawzip::make({{"linked/", ""}, {"linked/x/", ""}}),
       Result::Refused},
      {"a parent entry", rawzip::make({{"good.txt", good}, {"../escaped.txt", "out"}}), Result::Refused},
      {"a parent inside the name", rawzip::make({{"a/../../escaped.txt", "out"}}), Result::Refused},
      {"an absolute entry", rawzip::make({{(outside / "escaped.txt").string(), "out"}}), Result::Refused},
      {"a file where a folder is", rawzip::make({{"keep", "a file"}}), Result::Refused},
      {"a file under a file", rawzip::make({{"keep/old.txt/x", "y"}}), Result::Refused},
      {"the same name twice", rawzip::make({{"twice.txt", "one"}, {"twice.txt", "two"}}), Result::Refused},
      {"a name too long to read whole", rawzip::make({{std::string(600, 'n'), "long"}}), Result::Refused},
  };
  // Taken once, since all cases share one tree: anything a case leaves behind also fails the cases
  // after it.
  const std::map<std::string, std::string> before = snapshot(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unpack(c.archive), c.expected);
    EXPECT_EQ(snapshot(folder), before);
    // A write through the link lands here, where the snapshot of the folder cannot show it, as
    // that records just the link's target.
    EXPECT_TRUE(fs::is_empty(outside));
    // From the target folder, both ../escaped.txt and a/../../escaped.txt lead to this name
    // directly under the root.
    EXPECT_EQ(snapshot(root).count("escaped.txt"), 0u);
  }
}

TEST_F(ZipUnpackerTest, MakeFolderMakesOneFolderAndAcceptsOneThatIsThere) {
  EXPECT_TRUE(ZipUnpacker::makeFolder((folder / "new").string()));
  // The second call finds the folder the first one made and must still report success.
  EXPECT_TRUE(ZipUnpacker::makeFolder((folder / "new").string()));
  EXPECT_TRUE(fs::is_directory(folder / "new"));
  EXPECT_FALSE(ZipUnpacker::makeFolder((folder / "missing/new").string())) << "one folder, not its parents";
  EXPECT_FALSE(ZipUnpacker::makeFolder((folder / "keep/old.txt").string())) << "a file is no folder";
  EXPECT_FALSE(ZipUnpacker::makeFolder(""));
}

}  // namespace
