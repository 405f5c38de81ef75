// Whether a deflate stream keeps to what zlib's inflate takes, for inflaters that take more.
#pragma once

#include <cstddef>

namespace SkinUI::Imaging {

// Walks the raw deflate stream `data` (the zlib stream past its two header bytes) block by block,
// decoding its codes but writing nothing, and says whether it keeps to zlib's rules for block headers,
// code tables and symbols. libdeflate takes what zlib refuses: a dynamic block declaring more than 286
// literal/length or 30 distance codes, and the literal/length symbols 286 and 287 and distance symbols 30
// and 31 of a fixed block. A stream that libdeflate inflates and that keeps to these rules inflates in
// zlib alike (what the walk does not check, distances and the output's size, libdeflate checks as zlib
// does), so a faster inflater's success counts only together with this walk. False as well when the
// stream runs past `size`.
bool DeflateKeepsToZlib(const unsigned char* data, size_t size);

} // namespace SkinUI::Imaging
