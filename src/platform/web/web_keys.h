// Browser key events to the key texts the console expects (one byte, or 0
// and a PC scan code). Plain C++ so the table is tested in the native build.
#pragma once

#include <string>
#include <string_view>

namespace zafirek {

struct BrowserKey {
    std::string_view key;   // KeyboardEvent.key: a character (UTF-8) or a key name
    std::string_view code;  // KeyboardEvent.code: the physical key, "KeyA"
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};

struct KeyMapping {
    std::string keyText;          // empty: the lesson does not see this key
    bool preventDefault = false;  // true: the browser's own action is suppressed
};

KeyMapping mapBrowserKey(const BrowserKey& key);

}  // namespace zafirek
