#pragma once
// Data files built by hand for tests, byte for byte as the format lays them
// out: a 48-byte header (the signature and version text, the rest filled),
// then the radio's 4096-byte image.

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kDataFileHeaderSize = 48;
constexpr std::size_t kDataFileImageSize = 4096;

// The header holds signature + version, then headerFill up to 48 bytes;
// image is the 4096 bytes that follow (shorter: the rest is 0xFF).
std::string DataFileWithImage(std::string_view image,
    const std::string& signature = "Tavro Radio Program data", const std::string& version = " v1.03",
    char headerFill = '\0');
