/*
 * Supplies GDI+ tests with a library session, expected pictures, comparisons and encoded images.
 * The comparisons walk the surface row by row, stop at the first pixel that differs and leave PNG
 * files for inspection. Golden pictures are read from text chosen by build target, and a mismatch
 * also writes the actual pixels in that text form. The encoders build GIF and PNG bytes in memory,
 * and such bytes can then be wrapped in a stream.
 */
#include "support/GdiplusTestSupport.h"

#include "imaging/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace gdiplus_test {

void GdiplusTest::SetUp() {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
}

void GdiplusTest::TearDown() {
    // gtest calls TearDown even after a fatal failure in SetUp; the token is then still 0 and
    // there is nothing to shut down.
    if (token_)
        GdiplusShutdown(token_);
}

std::string DibSurface::save(const std::string& name) const {
    std::string path = name + ".png";
    SkinUI::Imaging::WritePngPixels(path, dib_.bits, dib_.width, dib_.height, dib_.width,
                                    SkinUI::Imaging::PngAlpha::kStored);
    return path;
}

// With a = 1 and b = 2 in the legend, "ab|ba" gives {1, 2, 2, 1}. A character absent from the
// legend becomes 0xDEADBEEF, and of duplicate entries the last one counts. Row lengths are not
// checked here.
std::vector<uint32_t> picture(const char* rows, const std::vector<std::pair<char, uint32_t>>& legend) {
    std::vector<uint32_t> out;
    for (const char* p = rows; *p; ++p) {
        if (*p == '|')
            continue;
        uint32_t value = 0xDEADBEEF;
        for (const auto& entry : legend)
            if (entry.first == *p)
                value = entry.second;
        out.push_back(value);
    }
    return out;
}

namespace {
void write_pixels(const std::string& path, const uint32_t* pixels, int width, int height) {
    SkinUI::Imaging::WritePngPixels(path, pixels, width, height, width, SkinUI::Imaging::PngAlpha::kStored);
}
} // namespace

::testing::AssertionResult pixels_equal(const DibSurface& surface, const std::vector<uint32_t>& expected,
                                        const std::string& name) {
    // Checked first because the loops below index `expected` by the surface's size.
    if (expected.size() != static_cast<size_t>(surface.width() * surface.height()))
        return ::testing::AssertionFailure() << "expected picture has " << expected.size() << " pixels";
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            uint32_t want = expected[static_cast<size_t>(y * surface.width() + x)];
            if (surface.at(x, y) != want) {
                // at() has flushed GDI by now, so the raw bits written here include the drawing
                // that was pending.
                write_pixels(name + ".actual.png", surface.bits(), surface.width(), surface.height());
                write_pixels(name + ".expected.png", expected.data(), surface.width(), surface.height());
                char buffer[160];
                std::snprintf(buffer, sizeof buffer,
                              "pixel (%d, %d) is %08x, expected %08x; wrote %s.actual.png", x, y,
                              surface.at(x, y), want, name.c_str());
                return ::testing::AssertionFailure() << buffer;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

// Goldens are kept as a small text format (one hexadecimal pixel per entry, a row per line) beside a
// PNG for people to look at; the text is what is compared, so no PNG decoder is needed here.
::testing::AssertionResult matches_golden(const DibSurface& surface, const std::string& name, int tolerance) {
#ifdef _WIN32
    const char* target = "windows";
#else
    const char* target = "native";
#endif
    std::string base = std::string(SKINUI_GDIPLUS_GOLDEN_DIR) + "/" + name + "." + target;
    std::vector<uint8_t> text;
    std::vector<uint32_t> golden;
    int gw = 0, gh = 0;
    // The text holds width and height, then hexadecimal pixels, as in "2 1 ff000000 ffffffff". If
    // the file cannot be opened, the size stays 0 by 0 and the golden stays empty, which the size
    // check below turns into a failure.
    if (read_file(base + ".txt", text)) {
        std::istringstream in(std::string(text.begin(), text.end()));
        in >> gw >> gh;
        std::string token;
        while (in >> token)
            golden.push_back(static_cast<uint32_t>(std::stoul(token, nullptr, 16)));
    }
    // Writes the same text layout that is parsed above, size first and then one row per line.
    auto write_actual = [&]() {
        write_pixels(name + ".actual.png", surface.bits(), surface.width(), surface.height());
        std::ofstream out(name + ".actual.txt");
        out << surface.width() << " " << surface.height() << "\n";
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                char buffer[12];
                std::snprintf(buffer, sizeof buffer, "%08x ", surface.at(x, y));
                out << buffer;
            }
            out << "\n";
        }
    };
    // Besides a golden of another size, this catches one with too few or too many pixels, so the
    // indexing below stays within `golden`.
    if (gw != surface.width() || gh != surface.height() || golden.size() != static_cast<size_t>(gw * gh)) {
        write_actual();
        return ::testing::AssertionFailure()
               << "no usable golden " << base << ".txt; wrote " << name << ".actual.txt/.png";
    }
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            uint32_t a = surface.at(x, y), b = golden[static_cast<size_t>(y * gw + x)];
            for (int shift = 0; shift < 32; shift += 8) {
                // Both channels become int before the subtraction, since an unsigned difference
                // would wrap. With tolerance 2, 0x10 against 0x12 gives -2 and passes; against
                // 0x13 it gives -3 and fails.
                int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (d > tolerance || d < -tolerance) {
                    write_actual();
                    write_pixels(name + ".expected.png", golden.data(), gw, gh);
                    char buffer[160];
                    std::snprintf(buffer, sizeof buffer, "pixel (%d, %d) is %08x, golden %08x (tolerance %d)",
                                  x, y, a, b, tolerance);
                    return ::testing::AssertionFailure() << buffer << "; wrote " << name << ".actual.png";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {

// GIF stores 16-bit numbers low byte first: 410, or 0x019A, becomes 9A 01.
void put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// LZW data with a minimum code size of 2 that never lets the code size grow: a clear code before
// every second pixel keeps the table below eight entries, so every code is three bits.
std::vector<uint8_t> lzw_literal(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int bits = 0;
    // Codes are packed from the lowest bit up. Indices {1, 2} emit 4, 1, 2, 5: the first three
    // make 0x8C with one bit left over, and the last fills the final byte, 0x0A.
    auto emit = [&](uint32_t code) {
        acc |= code << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.push_back(static_cast<uint8_t>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0)
            emit(4); // clear
        // The mask keeps the index within the four palette entries, so it cannot turn into a clear
        // or end code.
        emit(indices[i] & 3);
    }
    emit(5); // end of information
    if (bits)
        bytes.push_back(static_cast<uint8_t>(acc & 0xFF));
    return bytes;
}

} // namespace

std::vector<uint8_t> encode_gif(int width, int height, const uint32_t palette[4],
                                const std::vector<GifFrame>& frames) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    out.push_back(0x91); // global colour table of 4 entries
    out.push_back(0);    // background index
    out.push_back(0);    // aspect ratio
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(palette[i] >> 16));
        out.push_back(static_cast<uint8_t>(palette[i] >> 8));
        out.push_back(static_cast<uint8_t>(palette[i]));
    }
    // The two zero bytes before the terminator are the loop count, where 0 means forever.
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                            'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    out.insert(out.end(), std::begin(loop), std::end(loop));
    for (const GifFrame& f : frames) {
        out.push_back(0x21);
        out.push_back(0xF9);
        out.push_back(4);
        // Disposal sits above the transparency bit: disposal 1 gives 5 with a transparent index
        // and 4 without one.
        out.push_back(static_cast<uint8_t>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
        put16(out, f.delay);
        out.push_back(static_cast<uint8_t>(f.transparent >= 0 ? f.transparent : 0));
        out.push_back(0);
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        out.push_back(f.interlaced ? 0x40 : 0);
        out.push_back(2); // minimum code size
        std::vector<uint8_t> rows = f.indices;
        if (f.interlaced) {
            rows.clear();
            // For a height of 8 the passes store rows 0, then 4, then 2 and 6, then 1, 3, 5 and 7.
            // `indices` must hold width * height entries, as whole rows are copied from it.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    rows.insert(rows.end(), f.indices.begin() + static_cast<long>(y) * f.width,
                                f.indices.begin() + static_cast<long>(y + 1) * f.width);
        }
        std::vector<uint8_t> data = lzw_literal(rows);
        // A sub-block's length must fit in one byte, so 600 bytes are split into 255, 255 and 90.
        // The zero length after the loop ends the image data.
        for (size_t pos = 0; pos < data.size(); pos += 255) {
            size_t n = std::min<size_t>(255, data.size() - pos);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<long>(pos),
                       data.begin() + static_cast<long>(pos + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// Alpha moves from the top byte to the end: 0x80FF0000 becomes FF 00 00 80.
std::vector<uint8_t> encode_png(const std::vector<uint32_t>& argb, int width, int height) {
    std::vector<uint8_t> rgba;
    for (uint32_t p : argb) {
        rgba.push_back(static_cast<uint8_t>(p >> 16));
        rgba.push_back(static_cast<uint8_t>(p >> 8));
        rgba.push_back(static_cast<uint8_t>(p));
        rgba.push_back(static_cast<uint8_t>(p >> 24));
    }
    return SkinUI::Imaging::EncodePngRgba(rgba.data(), width, height);
}

IStream* stream_over(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last Release, so the caller has to
    // release the stream. When creation fails the block still belongs to this function and is
    // freed here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

} // namespace gdiplus_test
