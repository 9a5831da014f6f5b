// Reads what the window program put out, for the end-to-end scripts:
//   sdl_probe screen SHOT.ppm   the picture in a window screenshot: its whole-number
//                               scale, the colour-1 pixels and the 25 text rows
//   sdl_probe tones AUDIO.raw   the tones in 48 kHz signed 16-bit mono samples
// Exits non-zero with a reason when the input is not what a sharp picture or a
// tone recording must be.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "surface/screen_reader.h"

namespace {

using zafirek::kSurfaceHeightPx;
using zafirek::kSurfaceWidthPx;

struct Image {
    int widthPx = 0;
    int heightPx = 0;
    std::vector<std::uint8_t> rgb;
    // Packs a pixel as 0xRRGGBB, the form kColours uses; x and y must lie inside the picture, as
    // nothing here checks them.
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * widthPx + x)];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

// Accepts binary PPM with a maximum of 255, and gives nothing on another format or on fewer pixel
// bytes than the header promises.
std::optional<Image> readPpm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Image image;
    if (!(in >> magic >> image.widthPx >> image.heightPx >> maxValue) || magic != "P6" ||
        maxValue != 255) {
        return std::nullopt;
    }
    // Extraction stops before the one blank that ends the header; left in place, it would shift
    // every colour byte by one. Skipping all blanks instead could swallow pixel bytes that look
    // like them.
    in.get();
    image.rgb.resize(3 * static_cast<size_t>(image.widthPx) * image.heightPx);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()), image.rgb.size())) return std::nullopt;
    return image;
}

// The display colours of the colour indices 0-3.
constexpr std::uint32_t kColours[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

// Exact match only: a blended colour from smooth scaling gives -1, which makes fits fail.
int colourIndex(std::uint32_t rgb) {
    for (int i = 0; i < 4; ++i) {
        if (kColours[i] == rgb) return i;
    }
    return -1;
}

struct Placement {
    int scaleX = 0;
    int scaleY = 0;
    int leftPx = 0;
    int topPx = 0;
};

// True when the image is the surface enlarged by whole factors in its middle:
// every enlarged pixel one of the four colours throughout, black all around.
bool fits(const Image& image, const Placement& at, zafirek::Pixels& pixels) {
    const int right = at.leftPx + kSurfaceWidthPx * at.scaleX;
    const int bottom = at.topPx + kSurfaceHeightPx * at.scaleY;
    for (int y = 0; y < image.heightPx; ++y) {
        for (int x = 0; x < image.widthPx; ++x) {
            const std::uint32_t rgb = image.at(x, y);
            if (x < at.leftPx || x >= right || y < at.topPx || y >= bottom) {
                if (rgb != 0) return false;
                continue;
            }
            // Whole division leads every pixel of an enlarged block to the same surface pixel: at
            // scale 3 from column 20, columns 23 to 25 all give sx 1.
            const int sx = (x - at.leftPx) / at.scaleX, sy = (y - at.topPx) / at.scaleY;
            const int index = colourIndex(rgb);
            std::uint8_t& pixel = pixels[sy * kSurfaceWidthPx + sx];
            // The scan meets a block's top left corner before the rest of it, so the corner sets
            // the value and the others must agree. It also overwrites what a failed placement left
            // in pixels.
            const bool first = x == at.leftPx + sx * at.scaleX && y == at.topPx + sy * at.scaleY;
            if (index < 0 || (!first && pixel != index)) return false;
            pixel = static_cast<std::uint8_t>(index);
        }
    }
    return true;
}

int probeScreen(const char* path) {
    const std::optional<Image> image = readPpm(path);
    if (!image) {
        std::fprintf(stderr, "%s: not a binary PPM picture\n", path);
        return 2;
    }
    zafirek::Pixels pixels{};
    std::optional<Placement> found;
    // Largest factors first, each axis on its own: a 1000 x 700 window starts at 3 x 3 with
    // margins of 20 and 50. A window under 320 wide or 200 high gets no try and ends as not found.
    for (int sy = image->heightPx / kSurfaceHeightPx; sy >= 1 && !found; --sy) {
        for (int sx = image->widthPx / kSurfaceWidthPx; sx >= 1 && !found; --sx) {
            const Placement at{sx, sy, (image->widthPx - kSurfaceWidthPx * sx) / 2,
                               (image->heightPx - kSurfaceHeightPx * sy) / 2};
            if (fits(*image, at, pixels)) found = at;
        }
    }
    if (!found) {
        std::fprintf(stderr, "%s: no sharp, centred 320 x 200 picture in four colours\n", path);
        return 1;
    }
    std::printf("window %dx%d\nscale %dx%d\n", image->widthPx, image->heightPx, found->scaleX,
                found->scaleY);
    // The box starts inside out, so the first matching pixel sets all four edges.
    int count = 0, left = kSurfaceWidthPx, top = kSurfaceHeightPx, right = -1, bottom = -1;
    for (int y = 0; y < kSurfaceHeightPx; ++y) {
        for (int x = 0; x < kSurfaceWidthPx; ++x) {
            if (pixels[y * kSurfaceWidthPx + x] != 1) continue;
            ++count;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (count == 0) {
        std::printf("colour1 none\n");
    } else {
        std::printf("colour1 %d,%d-%d,%d %d\n", left, top, right, bottom, count);
    }
    const zafirek::ScreenText text = zafirek::readScreen(pixels);
    for (int r = 0; r < 25; ++r) {
        std::string row = text.rows[r];
        for (char& c : row) {
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '~';
        }
        std::printf("row %02d|%s|\n", r + 1, row.c_str());
    }
    std::printf("mark %d %d\n", text.markRow, text.markColumn);
    return 0;
}

// Runs of non-silent samples; each with its length and its frequency from the
// zero crossings between its first and its last crossing.
int probeTones(const char* path) {
    constexpr double kRateHz = 48'000;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // An odd byte at the end is dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Low byte first, whatever the host's order: bytes 00 80 give -32768. Without the unsigned
        // casts, a negative low byte would fill the high bits with ones.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    std::printf("samples %zu\n", samples.size());
    for (size_t i = 0; i < samples.size();) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        const size_t start = i;
        size_t firstCrossing = 0, lastCrossing = 0, crossings = 0;
        // A single zero sample ends a run, so a wave that passes through exact zero is reported in
        // pieces.
        for (++i; i < samples.size() && samples[i] != 0; ++i) {
            if ((samples[i] > 0) != (samples[i - 1] > 0)) {
                if (crossings++ == 0) firstCrossing = i;
                lastCrossing = i;
            }
        }
        // Neighbouring crossings are half a period apart. At 1000 Hz they come every 24 samples:
        // 11 crossings span 240 samples, 5 ms, and 10 / 2 / 0.005 gives 1000. Partial cycles at
        // the ends do not count, and fewer than two crossings give 0.
        const double hz =
            crossings > 1 ? (crossings - 1) / 2.0 / ((lastCrossing - firstCrossing) / kRateHz) : 0;
        std::printf("tone %.4f %.4f %.2f\n", start / kRateHz, (i - start) / kRateHz, hz);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "screen") return probeScreen(argv[2]);
    if (mode == "tones") return probeTones(argv[2]);
    std::fprintf(stderr, "usage: sdl_probe screen SHOT.ppm | tones AUDIO.raw\n");
    return 2;
}
