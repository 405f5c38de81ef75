// The gate in front of stb_image for untrusted bytes, shared by the engine's image loader and the
// platform's GDI+: only the formats we decode get through, and inputs known to fault stb_image's readers
// are refused or mended first. Plain C++, so the platform needs nothing else of the engine.
#pragma once

#include <cstddef>

namespace SkinUI::Imaging::StbImageGuard {

// The one limit on decoded image size, for every decoder of untrusted images (the engine's loader and the
// platform's GDI+, stills and animations alike). Skins ship strips and backgrounds of a few hundred
// pixels; a file that declares more is refused from its header, before any pixel memory is allocated, so
// that a small crafted file (a header declaring 16384 x 16384, or thousands of frames on a large canvas)
// costs neither seconds nor gigabytes:
//   - width and height each at most kMaxImageSide pixels;
//   - width x height x 4 bytes x frames at most kMaxImageBytes (every frame of an animation is decoded
//     into its own 32-bit picture).
constexpr long long kMaxImageSide = 16384;
constexpr long long kMaxImageBytes = 256LL << 20; // 256 MiB

// True when `frames` decoded 32-bit pictures of width x height fit the limit.
constexpr bool ImageSizeAllowed(long long width, long long height, long long frames = 1) {
    return width > 0 && height > 0 && frames > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 <= kMaxImageBytes / frames;
}

// The formats handed to stb_image, as bit flags. stb_image reads more (PNM, PSD, HDR, TGA, PIC), but those
// readers are not hardened against hostile input (the PNM header reader overflows on long numbers, for
// one), so bytes of any other format never reach it.
enum Format : unsigned {
    kNone = 0,
    kPng = 1,
    kJpeg = 2,
    kBmp = 4,
    kGif = 8,
};

// The limit holds for memory at its peak, not only for the finished picture. Our PNG decoder writes into
// the caller's pixels and needs nothing else of the image's size; stb_image keeps buffers of its own while
// the caller's bitmap is made from its output, so a picture it decodes may be only a fraction of the limit:
// the number of 32-bit pictures of the image's size that are held at once at the worst. BMP: its output
// and the bitmap. JPEG: one byte a pixel for each of up to three components, two more each
// for a progressive file's coefficients, and the output (13 bytes a pixel).
constexpr long long PeakPictures(Format format) {
    return format == kJpeg ? 4 : format == kBmp ? 2 : 1; // GIFs are read by GifReader.h, into the bitmap
}

// The format told by the signature at the start of the bytes; kNone for anything else.
Format FormatOf(const unsigned char* bytes, size_t length);

// False for a JPEG with a Huffman table of more than 256 codes, which stb_image writes past its table for.
// Bytes that are not a JPEG pass.
bool JpegHuffmanTablesFit(const unsigned char* bytes, size_t length);

// False for a PNG with a chunk that claims more bytes than the file has left: stb_image grows its buffer
// for the image data to whatever a chunk header claims before it finds out that the bytes are not there,
// so a 70-byte file could make it allocate gigabytes. Such a file fails to decode in any case. Bytes that
// are not a PNG pass.
bool PngChunksFit(const unsigned char* bytes, size_t length);

// Drops a PNG's empty IDAT chunks in place and returns the length left. They carry no data, but given one
// before any other, stb_image copies zero bytes into a buffer it has not allocated yet. Bytes that are not
// a PNG are left as they are. Only the chunks before IEND are looked at, as the decoder reads no further.
size_t RemoveEmptyPngDataChunks(unsigned char* bytes, size_t length);

// All of the above in order, for a caller that decodes the formats in `accepted` (a set of Format flags):
// returns the length of the bytes to hand to stb_image (a PNG mended in place), or 0 when the bytes must
// not reach it.
size_t Prepare(unsigned char* bytes, size_t length, unsigned accepted);

} // namespace SkinUI::Imaging::StbImageGuard
