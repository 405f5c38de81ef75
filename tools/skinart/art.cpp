// The artwork is built from signed distance fields: every shape reports how far a pixel centre lies from
// its edge, and half a pixel either side of the edge becomes the anti-aliased coverage. Layers are
// composited in premultiplied floating point and quantised once at the end with a fixed ordered noise,
// which hides gradient banding and keeps the output identical on every run.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace skinart {
namespace {

// Paints a panel, a progress strip and icons pixel by pixel, and packs icons into one icon file in
// memory. The panel and icon painters share the distance, body and emblem helpers: a distance
// becomes coverage, coverage becomes the opacity of a blend onto a canvas, and the canvas is
// turned into 8-bit pixels last. Blends must run back to front, since each one covers what is
// already there. The strip skips the canvas and writes palette indices, mixing its edges into the
// finished panel's pixels, so the panel has to be drawn first.
struct Color {
    float r, g, b;
};

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// `e0` and `e1` must differ, because their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
// Distances are in pixels: -0.5 or less gives full coverage, 0 gives half and 0.5 or more gives
// none.
float coverage(float distance) {
    return clamp01(0.5f - distance);
}

// Folds the point into one quadrant around the centre and measures to a box shrunk by `radius`,
// then takes `radius` off again, which rounds the corners. For x 8 to 402 and radius 16 the half
// width is 197 and shrinks to 181; a point level with the centre at x = 402 gets 16 - 16 = 0,
// exactly on the edge. `radius` must not exceed half the shorter side.
float sd_round_rect(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float qx = std::fabs(px - cx) - ((x1 - x0) * 0.5f - radius);
    float qy = std::fabs(py - cy) - ((y1 - y0) * 0.5f - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

struct Vec {
    float x, y;
};

// Exact distance to a closed polygon, negative inside (even-odd winding).
float sd_polygon(const Vec* v, int n, Vec p) {
    // Stays a squared distance until the return, so that only one square root is taken.
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.0f;
    // `j` trails `i` by one vertex and starts at the last, which closes the outline. Two equal
    // neighbouring vertices would make the edge length, a divisor below, zero.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec e = {v[j].x - v[i].x, v[j].y - v[i].y};
        Vec w = {p.x - v[i].x, p.y - v[i].y};
        // Clamping keeps the projected point on the edge itself, so past either end the distance
        // is to the vertex.
        float t = clamp01((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y));
        Vec b = {w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        // The sign flips for each edge that crosses the point's row to its right. Using >= at one
        // end and < at the other counts a vertex shared by two edges once when the outline passes
        // through the row there.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// A right-pointing "play" triangle centred on (cx, cy), corners rounded by `round`.
float sd_play(float px, float py, float cx, float cy, float radius, float round) {
    // The triangle is built smaller by `round`, and taking `round` off the distance grows it back
    // with rounded corners, so the tip still lies `radius` from the centre.
    float r = radius - round;
    const float k = 0.8660254f; // sin 60
    Vec v[3] = {{cx + r, cy}, {cx - r * 0.5f, cy - r * k}, {cx - r * 0.5f, cy + r * k}};
    return sd_polygon(v, 3, {px, py}) - round;
}

// A small integer hash, turned into noise in [-0.5, 0.5).
float dither(int x, int y, int channel) {
    // The casts to unsigned make the multiplications wrap, which is well defined. Mixing in
    // `channel` lets red, green and blue get different noise at the same pixel.
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 static_cast<uint32_t>(channel) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFF) / 65536.0f - 0.5f;
}

const Color kBlack = {0.0f, 0.0f, 0.0f};
const Color kWhite = {1.0f, 1.0f, 1.0f};
const Color kCyan = {0.0f, 0.78f, 1.0f};
const Color kViolet = {0.55f, 0.36f, 1.0f};
const Color kPanelTop = {0.125f, 0.145f, 0.195f};
const Color kPanelBottom = {0.055f, 0.065f, 0.095f};

Color accent(float t) {
    return mix(kCyan, kViolet, clamp01(t));
}

class Canvas {
public:
    // The buffer starts at zero, which is fully transparent. Widening `width` first does the whole
    // size calculation in size_t.
    Canvas(int width, int height)
        : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4) {}

    // Source-over with straight colour `c` at opacity `a`.
    void blend(int x, int y, Color c, float a) {
        // The position is not checked, so callers must keep `x` and `y` inside the canvas.
        a = clamp01(a);
        if (a <= 0.0f)
            return;
        float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
        // The buffer holds colour already multiplied by alpha. White at 0.5 over black at 0.5
        // leaves colour 0.5 and alpha 0.75, which `quantise` divides back to 0.667, or about 170.
        p[0] = c.r * a + p[0] * (1.0f - a);
        p[1] = c.g * a + p[1] * (1.0f - a);
        p[2] = c.b * a + p[2] * (1.0f - a);
        p[3] = a + p[3] * (1.0f - a);
    }

    Rgba8 quantise() const {
        Rgba8 out;
        out.width = width_;
        out.height = height_;
        out.pixels.resize(px_.size());
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
                uint8_t* q = &out.pixels[(static_cast<size_t>(y) * width_ + x) * 4];
                int alpha = static_cast<int>(std::lround(p[3] * 255.0f));
                // An alpha that rounds to zero is written as a clear pixel, which also keeps the
                // division by alpha below away from zero.
                if (alpha <= 0) {
                    q[0] = q[1] = q[2] = q[3] = 0;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    // The noise goes in before rounding: a value of 100.3 becomes 101 for about
                    // three pixels in ten and 100 for the others, so the average survives. Alpha
                    // gets no noise.
                    float v = p[c] / p[3] * 255.0f + dither(x, y, c);
                    q[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
                }
                q[3] = static_cast<uint8_t>(std::min(alpha, 255));
            }
        return out;
    }

private:
    int width_, height_;
    std::vector<float> px_;
};

// The dark glass body shared by the panel and the icon: a vertical gradient lit from the top centre.
Color body_colour(float u, float v) {
    Color c = mix(kPanelTop, kPanelBottom, v);
    float gx = (u - 0.5f) * 1.8f, gy = (v - 0.08f) * 1.9f;
    float glow = std::max(0.0f, 1.0f - (gx * gx + gy * gy));
    c = mix(c, {0.16f, 0.36f, 0.72f}, glow * glow * 0.30f);
    float vx = (u - 0.95f) * 2.2f, vy = (v - 1.0f) * 2.0f;
    float violet = std::max(0.0f, 1.0f - (vx * vx + vy * vy));
    return mix(c, {0.34f, 0.20f, 0.62f}, violet * violet * 0.16f);
}

// The emblem: a halo, a gradient ring and a play mark inside it.
void draw_emblem(Canvas& canvas, int x0, int y0, int x1, int y1, float cx, float cy, float ring, float stroke,
                 float halo) {
    // The box is half open and must lie inside the canvas. It also has to hold the whole halo and
    // ring, as anything beyond it is cut off.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float dx = px - cx, dy = py - cy;
            float r = std::sqrt(dx * dx + dy * dy);
            // The halo fades to nothing at `halo` pixels from the centre, and zero turns it off.
            if (halo > 0.0f) {
                float h = 1.0f - smoothstep(0.0f, halo, r);
                canvas.blend(x, y, {0.22f, 0.55f, 1.0f}, h * h * 0.22f);
            }
            // On the ring, dx + dy spans about -1.414 to 1.414 times `ring`, so this runs from 0
            // at the upper left to 1 at the lower right.
            float along = (dx + dy) / (ring * 2.83f) + 0.5f;
            float ringCov = coverage(std::fabs(r - ring) - stroke * 0.5f);
            canvas.blend(x, y, accent(along), ringCov);
            // The mark is shifted right by 0.12 of the ring, which puts its tip at 0.12 + 0.52 =
            // 0.64 of the ring radius, clear of the stroke.
            float play = sd_play(px, py, cx + ring * 0.12f, cy, ring * 0.52f, ring * 0.08f);
            canvas.blend(x, y, mix(accent(along), kWhite, 0.12f), coverage(play));
        }
}

// A hairline whose opacity falls to nothing at both ends.
void draw_fading_line(Canvas& canvas, float x0, float x1, float y, float width, float alpha, bool tinted) {
    // The spare rows on both sides leave room for the soft edges; rows too far away get zero
    // coverage.
    for (int py = static_cast<int>(y - width - 1); py <= static_cast<int>(y + width + 1); ++py)
        for (int px = static_cast<int>(x0); px < static_cast<int>(std::ceil(x1)); ++px) {
            float u = (px + 0.5f - x0) / (x1 - x0);
            if (u <= 0.0f || u >= 1.0f)
                continue;
            float fade = std::sin(3.14159265f * u);
            // A one-pixel line at y = 66 lies between the centres of rows 65 and 66, so both get
            // coverage 0.5 and it shows as two rows at half strength.
            float cov = coverage(std::fabs(py + 0.5f - y) - width * 0.5f);
            canvas.blend(px, py, tinted ? accent(u) : kWhite, cov * fade * fade * alpha);
        }
}

// Gives 0xRRGGBB, the form in which `draw_strip` stores its palette entries.
uint32_t pack_rgb(Color c) {
    auto q = [](float v) {
        return static_cast<uint32_t>(std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255));
    };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

} // namespace

Rgba8 draw_panel() {
    Canvas canvas(kPanelWidth, kPanelHeight);
    const float left = 8, top = 6, right = 402, bottom = 270, radius = 16;

    // Pass 1: the shadow, offset downwards and fading out over nine pixels.
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            // Taking 3 off the sample's y moves the shadow 3 pixels down.
            float d = sd_round_rect(x + 0.5f, y + 0.5f - 3.0f, left, top, right, bottom, radius);
            float s = 1.0f - smoothstep(-3.0f, 9.0f, d);
            canvas.blend(x, y, kBlack, s * s * 0.55f);
        }

    // Pass 2: the glass body with a faint dot texture in its upper half.
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float cov = coverage(sd_round_rect(px, py, left, top, right, bottom, radius));
            if (cov <= 0.0f)
                continue;
            float u = (px - left) / (right - left), v = (py - top) / (bottom - top);
            Color c = body_colour(u, v);
            // One pixel in each 12 by 12 cell is lightened, and the effect is gone by 0.55 of the
            // height.
            if (x % 12 == 6 && y % 12 == 6) {
                float fade = 1.0f - smoothstep(0.05f, 0.55f, v);
                c = mix(c, kWhite, 0.05f * fade);
            }
            // Well inside the body the shadow's 0.55 shows through the 0.94, giving alpha 0.94 +
            // 0.55 * 0.06 = 0.973, or 248 of 255, before the later passes.
            canvas.blend(x, y, c, cov * 0.94f);
        }

    // Pass 3: light on the rim, strongest along the top edge.
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            float d = sd_round_rect(x + 0.5f, y + 0.5f, left, top, right, bottom, radius);
            // A band one pixel wide, centred 0.75 pixels inside the edge, so that the light falls
            // on the glass and not on the shadow.
            float rim = coverage(std::fabs(d + 0.75f) - 0.5f);
            float v = (y + 0.5f - top) / (bottom - top);
            canvas.blend(x, y, kWhite, rim * (0.03f + 0.12f * (1.0f - smoothstep(0.0f, 0.5f, v))));
        }

    // Pass 4: the accent line under the top rim, and the emblem flanked by two hairlines.
    draw_fading_line(canvas, left + 40, right - 40, top + 2.0f, 2.0f, 1.0f, true);
    // The halo reaches 52 pixels from (205, 66), that is x 153 to 257 and y 14 to 118, which the
    // box contains. Moving or enlarging the emblem means changing the box too.
    draw_emblem(canvas, 140, 10, 270, 124, 205.0f, 66.0f, 28.0f, 2.5f, 52.0f);
    // The two lines mirror each other about x = 205, the emblem's centre, and stop 39 pixels from
    // it, outside the ring.
    draw_fading_line(canvas, 72, 166, 66.0f, 1.0f, 0.35f, false);
    draw_fading_line(canvas, 244, 338, 66.0f, 1.0f, 0.35f, false);

    // Pass 5: a recessed well behind the progress strip, lit on its lower lip.
    for (int y = kStripY - 4; y < kStripY + kStripHeight + 4; ++y)
        for (int x = kStripX - 4; x < kStripX + kStripWidth + 4; ++x) {
            // The well reaches 2 pixels past the strip, while the loops go 4 past it to leave room
            // for the lit lip just outside the well's edge.
            float d = sd_round_rect(x + 0.5f, y + 0.5f, kStripX - 2, kStripY - 2, kStripX + kStripWidth + 2,
                                    kStripY + kStripHeight + 2, 6.0f);
            canvas.blend(x, y, kBlack, coverage(d) * 0.30f);
            if (y >= kStripY + kStripHeight)
                canvas.blend(x, y, kWhite, coverage(std::fabs(d - 0.5f) - 0.5f) * 0.08f);
        }

    // Pass 6: a quiet divider under the caption row.
    draw_fading_line(canvas, 125, 285, 192.0f, 1.0f, 0.10f, false);
    return canvas.quantise();
}

GifImage draw_strip(const Rgba8& panel) {
    GifImage gif;
    gif.width = kStripWidth;
    gif.height = kStripHeight;
    gif.transparentIndex = 0;
    gif.loopCount = 0;
    // Entry 0 is kept for transparency and never enters `lookup`, so an opaque black pixel gets an
    // entry of its own.
    gif.palette.push_back(0x000000);
    std::map<uint32_t, uint8_t> lookup;
    bool overflow = false;
    auto index_of = [&](Color c) -> uint8_t {
        uint32_t rgb = pack_rgb(c);
        auto it = lookup.find(rgb);
        if (it != lookup.end())
            return it->second;
        // Indices are single bytes, so 255 colours fit beside the transparent entry. One more sets
        // `overflow`, and the result is dropped at the end.
        if (gif.palette.size() >= 256) {
            overflow = true;
            return 0;
        }
        uint8_t index = static_cast<uint8_t>(gif.palette.size());
        gif.palette.push_back(rgb);
        lookup.emplace(rgb, index);
        return index;
    };
    // The filled part is shaded per ten-pixel block (the head counts as one), which keeps the palette
    // small and gives the fill a faintly stepped, segmented look.
    auto fill = [](int x, int y) {
        // The integer division gives every x in a block the same centre: x = 47 is in block 2, so
        // 18 + 20 + 5 = 43. The row tests below assume a strip eight pixels high.
        float centre = x < 18 ? 9.0f : 18.0f + ((x - 18) / 10) * 10.0f + 5.0f;
        Color c = accent(centre / kStripWidth);
        if (y == 0)
            return mix(c, kWhite, 0.40f);
        if (y == 1)
            return mix(c, kWhite, 0.15f);
        if (y == 6)
            return scale(c, 0.86f);
        if (y == 7)
            return scale(c, 0.70f);
        return c;
    };
    auto track = [](int y) -> Color {
        if (y == 0)
            return {0.075f, 0.090f, 0.125f};
        if (y == 7)
            return {0.200f, 0.225f, 0.290f};
        return {0.135f, 0.155f, 0.205f};
    };
    auto frame = [&](int x0, int width, bool filled) {
        GifFrame f;
        f.x = x0;
        f.width = width;
        f.height = kStripHeight;
        f.delay = 40;
        // In GIF, disposal 1 leaves a frame in place. The later frames carry just their own ten
        // columns and rely on this to build up the bar.
        f.disposal = 1;
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = x0; x < x0 + width; ++x) {
                float cov =
                    coverage(sd_round_rect(x + 0.5f, y + 0.5f, 0, 0, kStripWidth, kStripHeight, 4.0f));
                // A GIF pixel is either opaque or clear, so nearly uncovered corner pixels turn
                // clear and the partly covered ones are mixed with the panel's colour beneath
                // them. The panel's alpha is not used.
                if (cov < 0.08f) {
                    f.indices.push_back(0);
                    continue;
                }
                const uint8_t* under =
                    &panel.pixels[(static_cast<size_t>(kStripY + y) * panel.width + kStripX + x) * 4];
                Color behind = {under[0] / 255.0f, under[1] / 255.0f, under[2] / 255.0f};
                // The first 18 columns are filled even in the opening frame, so the bar starts
                // with its head showing.
                Color c = filled || x < 18 ? fill(x, y) : track(y);
                f.indices.push_back(index_of(mix(behind, c, cov)));
            }
        gif.frames.push_back(std::move(f));
    };
    frame(0, kStripWidth, false);
    // The last block starts at 18 + 210 = 228 and ends at 238, which `kStripWidth` has to match
    // for the bar to fill exactly.
    for (int k = 1; k <= 22; ++k)
        frame(18 + 10 * (k - 1), 10, true);
    // Too many colours give an empty image without frames, which the caller has to check for.
    if (overflow)
        return {};
    return gif;
}

Rgba8 draw_icon(int size) {
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    // Sizes scale with the icon: the margin is 1 pixel at 32 and 8 pixels at 256.
    const float inset = s / 32.0f, radius = s * 0.22f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sd_round_rect(px, py, inset, inset, s - inset, s - inset, radius);
            Color c = body_colour(px / s, py / s);
            // Unlike the panel, the icon's body is fully opaque and has no shadow.
            canvas.blend(x, y, c, coverage(d));
            canvas.blend(x, y, kWhite, coverage(std::fabs(d + 0.6f) - 0.4f) * 0.12f);
        }
    // At 16 pixels the scaled stroke would be 0.88 wide, so the minimum of 1.25 applies and keeps
    // the ring visible.
    float stroke = std::max(1.25f, s * 0.055f);
    draw_emblem(canvas, 0, 0, size, size, s * 0.5f, s * 0.5f, s * 0.31f, stroke, 0.0f);
    return canvas.quantise();
}

std::vector<uint8_t> ico_encode(const std::vector<Rgba8>& icons) {
    std::vector<uint8_t> out;
    // Numbers are written low byte first, as the format requires, whatever the host's byte order.
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(0);
    put16(1); // icon
    put16(static_cast<uint32_t>(icons.size()));
    // Mask rows hold one bit per pixel and are padded to four bytes: a width of 16 takes 4 bytes
    // and 48 takes 8.
    auto mask_stride = [](int width) { return static_cast<uint32_t>((width + 31) / 32 * 4); };
    // Image data starts after the 6-byte header and one 16-byte entry per icon, so at 38 for two
    // icons.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(icons.size());
    for (const Rgba8& icon : icons) {
        // This must equal what the second loop writes for the icon, or later offsets go wrong. A
        // 32 by 32 icon takes 40 + 4096 + 128 = 4264 bytes.
        uint32_t bytes = 40 + static_cast<uint32_t>(icon.width * icon.height * 4) +
                         mask_stride(icon.width) * static_cast<uint32_t>(icon.height);
        // The field is one byte wide, and the format reads 0 as 256.
        out.push_back(static_cast<uint8_t>(icon.width >= 256 ? 0 : icon.width));
        out.push_back(static_cast<uint8_t>(icon.height >= 256 ? 0 : icon.height));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(1);  // planes
        put16(32); // bits per pixel
        put32(bytes);
        put32(offset);
        offset += bytes;
    }
    // The images must follow in the same order as their entries, because the offsets were added up
    // that way.
    for (const Rgba8& icon : icons) {
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows together.
        put32(40);
        put32(static_cast<uint32_t>(icon.width));
        put32(static_cast<uint32_t>(icon.height * 2));
        put16(1);
        put16(32);
        put32(0); // BI_RGB
        put32(static_cast<uint32_t>(icon.width * icon.height * 4) + mask_stride(icon.width) * icon.height);
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        // Rows are stored bottom up, with each pixel as blue, green, red, alpha.
        for (int y = icon.height - 1; y >= 0; --y)
            for (int x = 0; x < icon.width; ++x) {
                const uint8_t* p = &icon.pixels[(static_cast<size_t>(y) * icon.width + x) * 4];
                out.insert(out.end(), {p[2], p[1], p[0], p[3]});
            }
        // A set mask bit marks a fully transparent pixel, with the leftmost pixel in the highest
        // bit: x = 10 sets 0x20 in byte 1. These rows run bottom up too.
        for (int y = icon.height - 1; y >= 0; --y) {
            std::vector<uint8_t> row(mask_stride(icon.width), 0);
            for (int x = 0; x < icon.width; ++x)
                if (icon.pixels[(static_cast<size_t>(y) * icon.width + x) * 4 + 3] == 0)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

} // namespace skinart
