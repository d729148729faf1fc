#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace appearance {

// The family name recorded in a TrueType/OpenType file (UTF-8), or empty when the
// file cannot be read or has none.
std::string readFontFamilyName(const std::string& path);

// The same over the file's bytes.
std::string fontFamilyNameFromBytes(const std::vector<std::uint8_t>& bytes);

}  // namespace appearance
