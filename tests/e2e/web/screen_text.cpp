// Prints the 25 text rows of a raw 320 x 200 colour-index dump, as the
// program's own screen reader recovers them; unmatched cells print as '~'.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "surface/screen_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREEN.bin\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    zafirek::Pixels pixels{};
    if (bytes.size() != pixels.size()) {
        std::fprintf(stderr, "%s: %zu bytes, not %zu\n", argv[1], bytes.size(), pixels.size());
        return 2;
    }
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(bytes[i]) & 3;
    const zafirek::ScreenText text = zafirek::readScreen(pixels);
    for (const std::string& row : text.rows) {
        for (char c : row) std::putchar(c == zafirek::kUnknownCell ? '~' : c);
        std::putchar('\n');
    }
    std::printf("mark %d %d\n", text.markRow, text.markColumn);
    return 0;
}
