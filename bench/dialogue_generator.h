// Dialogue files the size of real game installs, for the benchmarks: short names, lines of
// speech, item descriptions of a few hundred bytes with line breaks, and some empty strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnelle::bench {

// The strings of a dialogue file with `count` entries. The same count always gives the same
// strings.
std::vector<std::string> MakeGameStrings(uint32_t count);

// A name and a description as an item's texts would read, for saves.
std::string MakeItemName(uint32_t seed);
std::string MakeItemDescription(uint32_t seed);

}  // namespace varnelle::bench
