/*
 * Pads signature plus version with headerFill to 48 bytes, cutting longer text, then appends the
 * image cut to 4096 bytes or filled with 0xFF.
 */
#include "support/data_file_bytes.h"

std::string DataFileWithImage(
    std::string_view image, const std::string& signature, const std::string& version, char headerFill)
{
    std::string bytes = signature + version;
    bytes.resize(kDataFileHeaderSize, headerFill);
    bytes.append(image.substr(0, kDataFileImageSize));
    bytes.resize(kDataFileHeaderSize + kDataFileImageSize, '\xFF');
    return bytes;
}
