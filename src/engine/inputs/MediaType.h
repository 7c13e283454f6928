#pragma once

#include <string>

namespace marovex {

// The media type a web server sends a file with, by the extension of its
// name (any case): the common web, font, image, audio and video types, text
// types with "; charset=utf-8", and "application/octet-stream" for every
// other name.
std::string mediaType(const std::string &name);

// Whether a file of this name is compressed already (images but SVG and
// BMP, fonts but TTF and OTF, audio, video, archives), so that gzip would
// not make it smaller.
bool compressedAlready(const std::string &name);

} // namespace marovex
