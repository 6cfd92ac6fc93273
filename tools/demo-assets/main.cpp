// demo-assets-gen OUTDIR: writes the placeholder asset pack into OUTDIR.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"
#include "tools/demo-assets/Writer.h"

// Exit code 2 means bad usage or a faulty manifest, 1 that some entry could not be written, 0
// success. Manifest and validation errors are collected and printed together, and nothing is
// written if there are any.
int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: demo-assets-gen OUTDIR\n");
    return 2;
  }
  std::vector<std::string> errors;
  std::vector<demo_assets::Entry> entries = demo_assets::manifest(errors);
  for (const std::string& e : demo_assets::validate(entries)) errors.push_back(e);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "demo-assets: manifest: %s\n", e.c_str());
    return 2;
  }
  return demo_assets::writePack(entries, argv[1]) ? 0 : 1;
}
