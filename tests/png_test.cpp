/*
 * Reads encoded PNG files back with a small decoder of its own and compares them with the pixels
 * that went in. readChunks splits a file and records whether each CRC matches, the IDAT data goes
 * to unpackStored, and the lines that come out are compared with the enlarged source. The decoder
 * accepts stored deflate blocks alone, so an encoder that compresses would fail here even with a
 * valid file.
 */
#include "support/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zafirek {
namespace {

// Checksums worked bit by bit, independently of the encoder's tables.
std::uint32_t slowCrc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0);
    }
    return ~crc;
}

std::uint32_t slowAdler32(const std::string& bytes) {
    // With a starting at 1, the single byte 97 leaves a and b both at 98, giving 0x00620062; no
    // bytes at all give 1.
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

struct Chunk {
    std::string type;
    std::string data;
    bool crcMatches = false;
};

std::vector<Chunk> readChunks(const std::string& file) {
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at < file.size()) {
        std::uint32_t length = bigEndian32(file, at);
        Chunk chunk;
        chunk.type = file.substr(at + 4, 4);
        chunk.data = file.substr(at + 8, length);
        // The CRC covers the type and data but not the length, so it starts 4 bytes into the
        // chunk.
        chunk.crcMatches =
            bigEndian32(file, at + 8 + length) == slowCrc32(file.substr(at + 4, 4 + length));
        chunks.push_back(chunk);
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size()) << "the last chunk runs past the end";
    return chunks;
}

// Unpacks a zlib stream made of stored deflate blocks; fails the test on any
// other kind of block or a wrong Adler-32.
std::string unpackStored(const std::string& stream) {
    // The first two bytes, read as one big-endian number, must divide by 31: 0x7801 is 30721, or
    // 31 times 991.
    EXPECT_EQ(
        (static_cast<unsigned char>(stream.at(0)) << 8 | static_cast<unsigned char>(stream.at(1))) %
            31,
        0)
        << "zlib header check bits";
    EXPECT_EQ(stream.at(0) & 0x0F, 8) << "deflate method";
    std::string raw;
    std::size_t at = 2;
    bool last = false;
    while (!last) {
        unsigned char header = static_cast<unsigned char>(stream.at(at));
        last = header & 1;
        EXPECT_EQ(header >> 1, 0) << "not a stored block at " << at;
        // A failed expectation does not stop the function, so it leaves here before other data is
        // read as a length.
        if (header >> 1 != 0) return raw;
        unsigned length = static_cast<unsigned char>(stream.at(at + 1)) |
                          static_cast<unsigned char>(stream.at(at + 2)) << 8;
        unsigned complement = static_cast<unsigned char>(stream.at(at + 3)) |
                              static_cast<unsigned char>(stream.at(at + 4)) << 8;
        EXPECT_EQ(length ^ complement, 0xFFFFu) << "block length check at " << at;
        raw += stream.substr(at + 5, length);
        at += 5 + length;
    }
    EXPECT_EQ(bigEndian32(stream, at), slowAdler32(raw));
    EXPECT_EQ(at + 4, stream.size());
    return raw;
}

// Every colour index in every combination with its neighbours, and a lone
// white pixel in each corner to catch rows or columns that slip.
Pixels testPattern() {
    Pixels pixels{};
    for (int y = 0; y < kSurfaceHeightPx; ++y) {
        for (int x = 0; x < kSurfaceWidthPx; ++x) {
            // Without the x / 7 term the pattern would repeat every 4 columns and hide a slip of
            // that size. Column 7 of row 0 is 8 % 4, or 0.
            pixels[y * kSurfaceWidthPx + x] = static_cast<std::uint8_t>((x + 3 * y + x / 7) % 4);
        }
    }
    pixels[0] = 3;
    pixels[kSurfaceWidthPx - 1] = 0;
    pixels[(kSurfaceHeightPx - 1) * kSurfaceWidthPx] = 1;
    pixels.back() = 2;
    return pixels;
}

class PngScale : public testing::TestWithParam<int> {};

TEST_P(PngScale, DecodesBackToTheSurfaceInTheFourColours) {
    const int scale = GetParam();
    const Pixels pixels = testPattern();
    const std::string file = encodePng(pixels, scale);

    ASSERT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::vector<Chunk> chunks = readChunks(file);
    ASSERT_GE(chunks.size(), 4u);
    for (const Chunk& chunk : chunks) EXPECT_TRUE(chunk.crcMatches) << chunk.type;
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_EQ(chunks.back().data, "");
    // The IEND chunk is the same in every PNG file, its CRC included.
    EXPECT_EQ(file.substr(file.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));

    const Chunk& header = chunks.front();
    ASSERT_EQ(header.type, "IHDR");
    ASSERT_EQ(header.data.size(), 13u);
    const int widthPx = kSurfaceWidthPx * scale;
    const int heightPx = kSurfaceHeightPx * scale;
    EXPECT_EQ(bigEndian32(header.data, 0), static_cast<std::uint32_t>(widthPx));
    EXPECT_EQ(bigEndian32(header.data, 4), static_cast<std::uint32_t>(heightPx));
    EXPECT_EQ(header.data.substr(8), std::string("\x08\x03\0\0\0", 5))
        << "8-bit palette, no interlace";

    ASSERT_EQ(chunks[1].type, "PLTE");
    // Four RGB entries of 3 bytes; the length is given because the first entry is all zero bytes.
    EXPECT_EQ(chunks[1].data, std::string("\x00\x00\x00\x55\xFF\xFF\xFF\x55\xFF\xFF\xFF\xFF", 12));

    // The zlib stream may be cut between IDAT chunks at any byte, so it is joined before
    // unpacking.
    std::string stream;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == "IDAT") stream += chunk.data;
    }
    const std::string raw = unpackStored(stream);
    // Each line has one filter byte before its pixels, hence the width plus 1.
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(heightPx) * (widthPx + 1));
    int wrongPixels = 0;
    for (int y = 0; y < heightPx; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * (widthPx + 1);
        ASSERT_EQ(raw[line], 0) << "filter type of line " << y;
        for (int x = 0; x < widthPx; ++x) {
            // At scale 3, columns 0 to 2 all divide to source column 0, and rows likewise.
            int expected = pixels[(y / scale) * kSurfaceWidthPx + x / scale];
            // Wrong pixels are all counted but only the first five reported, so a shifted picture
            // does not flood the output.
            if (raw[line + 1 + x] != expected && wrongPixels++ < 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{raw[line + 1 + x]}
                              << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(wrongPixels, 0);
}

// Scale 1 fits one stored block; the larger ones need several.
INSTANTIATE_TEST_SUITE_P(Png, PngScale, testing::Values(1, 2, 3));

TEST(Png, IndicesAboveThreeKeepTheirLowBits) {
    Pixels pixels{};
    pixels[0] = 6;
    pixels[1] = 255;
    const std::string file = encodePng(pixels, 1);
    std::string raw;
    for (const Chunk& chunk : readChunks(file)) {
        // Each chunk is unpacked alone, which works only while a picture of scale 1 fits in one
        // IDAT chunk.
        if (chunk.type == "IDAT") raw = unpackStored(chunk.data);
    }
    ASSERT_GT(raw.size(), 3u);
    // raw[0] is the filter byte. 6 is binary 110 and keeps 2; 255 keeps 3.
    EXPECT_EQ(raw[1], 2);
    EXPECT_EQ(raw[2], 3);
}

TEST(Png, RejectsScalesOutOfRange) {
    const Pixels pixels{};
    // 0 and 17 lie just outside the ends 1 and 16, which must both encode.
    for (int scale : {0, -1, 17}) {
        EXPECT_THROW(encodePng(pixels, scale), std::invalid_argument) << "scale " << scale;
    }
    EXPECT_NO_THROW(encodePng(pixels, 16));
}

}  // namespace
}  // namespace zafirek
