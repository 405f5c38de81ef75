// The one GIF reader and LZW decoder for untrusted bytes: the engine's image loader (the first frame) and
// the platform's GDI+ (every frame, composed there) both ask Read what a file holds before they take any
// pixel memory and decode frames with DecodeFrame, so they agree on which files and frames are pictures
// and on every pixel. Plain C++, next to StbImageGuard and moving with it: the platform needs nothing else
// of the engine.
//
// The rules, for every decoder:
//   - the logical screen is the picture's size; zero in either direction is no picture;
//   - a frame counts when it lies inside the screen with at least one pixel, has a colour table (its own
//     or the global one), an LZW minimum code size the format allows (2 to 8) and all of its data
//     sub-blocks up to their terminator; the frames are those from the first up to the first that does
//     not count (or the trailer, or a byte that starts no block);
//   - without a first frame there is no picture;
//   - the first frame is drawn on a transparent screen: what it does not cover stays transparent, as in
//     browsers and in our animation composition (the screen's background colour is only used for
//     disposal 2 between frames);
//   - a pixel is transparent when its index is the frame's transparent index or lies past its colour
//     table, opaque in its table colour otherwise (alpha is 0 or 255, so premultiplying changes nothing);
//   - a frame whose LZW data ends, reaches its end code, or holds a code the table does not hold yet,
//     before every pixel is decoded, does not decode (data after the last pixel is not looked at).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinUI::Imaging::GifReader {

// One image descriptor with what applies to it.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int codeSize = 0;                       // LZW minimum code size
    const unsigned char* palette = nullptr; // red, green, blue triples: the local table, else the global one
    int paletteSize = 0;                    // entries
    int transparent = -1;                   // from the graphic control extension before it; -1: none
    int disposal = 0;                       // likewise (3: restore the picture from before the frame)
    int delay = 0;                          // likewise, in hundredths of a second
    size_t data = 0;                        // offset of the first data sub-block's length byte
};

enum class Verdict { Ok, Unreadable };

struct Info {
    Verdict verdict = Verdict::Unreadable;
    int width = 0; // logical screen
    int height = 0;
    long long frames = 0;    // frames that count, from the first on
    bool restores = false;   // one of them before the last asks for the picture before it back (disposal 3)
    uint32_t background = 0; // 0xAARRGGBB: the screen's background colour, opaque; 0 without a global table
    Frame first;             // valid when verdict is Ok
};

// Walks the whole file without decoding pixels (linear in its length). `frames`, when given, receives every
// frame that counts, in file order.
Info Read(const unsigned char* bytes, size_t length, std::vector<Frame>* frames = nullptr);

// Whether decoding fits the image-size limit of StbImageGuard.h, counting what the decoder holds at its
// peak: the first frame alone (onlyFirst), or every frame as its own 32-bit picture plus, when some frame
// is to be restored, the saved picture under it.
bool FitsLimit(const Info& info, bool onlyFirst);

// Receives each decoded row of palette indices (width entries) with its row number within the frame,
// rows in their places whatever the interlacing.
using RowSink = void (*)(void* context, int row, const unsigned char* indices);

// Decodes the LZW data of `frame` (a frame Read reported for these bytes). False when the data runs out or
// goes wrong before the frame's last pixel; rows delivered until then stay delivered.
bool DecodeFrame(const unsigned char* bytes, size_t length, const Frame& frame, RowSink sink, void* context);

} // namespace SkinUI::Imaging::GifReader
