#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// An 8-bit RGBA PNG file of width x height pixels; rgba holds width * height * 4
// bytes, rows from the top. Empty when the sizes do not match or compression fails.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace demo
