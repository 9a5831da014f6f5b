// Prints the built-in verb list as JSON lines, so a browser test can answer
// every question of a whole lesson.
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/verb_catalogue.h"

namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main() {
    const auto items = zafirek::builtInVerbList();
    for (size_t i = 0; i + 7 <= items.size() && items[i] != "EOF"; i += 7) {
        std::printf("{\"base\":%s,\"spelling\":%s,\"pronunciation\":%s,\"answer\":%s,\"alt\":%s}\n",
                    quoted(items[i]).c_str(), std::string(items[i + 2]).c_str(),
                    std::string(items[i + 3]).c_str(), quoted(items[i + 5]).c_str(),
                    std::string(items[i + 6]).c_str());
    }
    return 0;
}
