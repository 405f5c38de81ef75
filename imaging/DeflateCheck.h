// Whether a deflate stream keeps to what zlib's inflate takes, for inflaters that take more.
#pragma once

#include <cstddef>

namespace SkinUI::Imaging {

// Walks the raw deflate stream `data` (the zlib stream past its two header bytes) block by block, decoding
// its codes but writing nothing, and says whether zlib would inflate it to exactly `expected` bytes without
// error. libdeflate takes what zlib refuses: a dynamic block declaring more than 286 literal/length or 30
// distance codes, and the literal/length symbols 286 and 287 and distance symbols 30 and 31 of a fixed
// block. A faster inflater's success counts only together with this walk, so that both give one answer.
// False as well whenever the walk cannot tell (the stream runs past `size` or past `expected` bytes).
bool DeflateKeepsToZlib(const unsigned char* data, size_t size, size_t expected);

} // namespace SkinUI::Imaging
