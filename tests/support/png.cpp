/*
 * Builds a palette PNG in memory from the surface, appending the signature, header, palette, image
 * data and end mark to one string in that order. Each chunk closes with a CRC-32 over its type and
 * data, while the scaled pixel rows are first wrapped in a zlib stream that closes with an
 * Adler-32 of the raw rows. The result is returned, not written to disk.
 */
#include "support/png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "pc/palette.h"

namespace zafirek {
namespace {

constexpr int kMaxScale = 16;
// A stored deflate block holds at most this many bytes.
constexpr std::size_t kMaxStoredBlock = 65'535;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // This constant is the CRC-32 polynomial with its bits reversed, hence the shift to the
        // right and the test of the lowest bit.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::string_view bytes) {
    // The largest prime below 65536. Both sums stay below it, so each fits in 16 bits and the two
    // can share one 32-bit result.
    constexpr std::uint32_t kMod = 65'521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // Read as unsigned, since a signed char above 0x7F would lower the sums instead of raising
    // them.
    for (unsigned char byte : bytes) {
        a = (a + byte) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

void putBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putChunk(std::string& out, std::string_view type, std::string_view data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length.
    std::string typed(type);
    typed.append(data);
    out.append(typed);
    putBigEndian32(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks: big, but trivially right.
std::string zlibStored(std::string_view raw) {
    std::string out = {0x78, 0x01};
    std::size_t offset = 0;
    // The test comes last so that empty input still gets its one final block.
    do {
        std::size_t length = std::min(kMaxStoredBlock, raw.size() - offset);
        bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        // The length is followed by its complement: a full block of 65535 gives the bytes FF FF 00
        // 00.
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(raw.substr(offset, length));
        offset += length;
    } while (offset < raw.size());
    putBigEndian32(out, adler32(raw));
    return out;
}

}  // namespace

std::string encodePng(const Pixels& pixels, int scale) {
    if (scale < 1 || scale > kMaxScale) throw std::invalid_argument("PNG scale out of range");
    const int widthPx = kSurfaceWidthPx * scale;
    const int heightPx = kSurfaceHeightPx * scale;

    std::string out = "\x89PNG\r\n\x1a\n";

    std::string header;
    putBigEndian32(header, static_cast<std::uint32_t>(widthPx));
    putBigEndian32(header, static_cast<std::uint32_t>(heightPx));
    header += {8, 3, 0, 0, 0};  // 8-bit palette indices, no interlace
    putChunk(out, "IHDR", header);

    std::string palette;
    for (const std::uint32_t rgb : pc::kPaletteRgb) {
        palette.push_back(static_cast<char>(rgb >> 16));
        palette.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        palette.push_back(static_cast<char>(rgb & 0xFF));
    }
    putChunk(out, "PLTE", palette);

    // Each scanline starts with filter type 0 (none).
    std::string raw;
    raw.reserve(static_cast<std::size_t>(heightPx) * (widthPx + 1));
    std::string line;
    for (int y = 0; y < kSurfaceHeightPx; ++y) {
        line.assign(1, '\0');
        for (int x = 0; x < kSurfaceWidthPx; ++x) {
            line.append(scale, static_cast<char>(pixels[y * kSurfaceWidthPx + x] & 3));
        }
        // The line already begins with its filter byte, so each copy is a complete scanline.
        for (int repeat = 0; repeat < scale; ++repeat) raw.append(line);
    }
    putChunk(out, "IDAT", zlibStored(raw));
    putChunk(out, "IEND", "");
    return out;
}

}  // namespace zafirek
