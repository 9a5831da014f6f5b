// The browser build resumes suspended waits on a fresh shadow stack; the
// top-level catch must put the stack pointer back or every catch leaks.
#pragma once

#ifdef __EMSCRIPTEN__
extern "C" void* stackSave();
extern "C" void stackRestore(void* sp);
#define ZAFIREK_SAVE_STACK() void* zafirekSavedStack = stackSave()
#define ZAFIREK_RESTORE_STACK() stackRestore(zafirekSavedStack)
#else
#define ZAFIREK_SAVE_STACK() (void)0
#define ZAFIREK_RESTORE_STACK() (void)0
#endif
