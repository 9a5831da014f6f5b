// The tests take the character type from the environment, as the terminal
// program does, so that a run under another locale (Turkish, where i is not
// the small I) tests the program under it too.
#include <clocale>

namespace {

[[maybe_unused]] const bool kCharacterTypeTaken = std::setlocale(LC_CTYPE, "") != nullptr;

}  // namespace
