// The login of the players and the roster's turn rule.
#pragma once

#include "console/console.h"
#include "lesson/lesson_state.h"

namespace zafirek {

// LoginDialog run: sets playerCount to 1 and asks each player for a login
// name and a section until both are valid.
void runLogin(LessonState& state, Console& console);
// True once every player has given a login name and a valid section.
bool loginDone(const LessonState& state);
// Clears the screen and writes each login name on its own row from row 1.
void listLoginNames(LessonState& state, Console& console);
// Passes the turn to the next player (with one player, nothing changes).
void nextPlayer(LessonState& state);

}  // namespace zafirek
