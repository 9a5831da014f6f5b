// The keys of a whole lesson in which every question is answered right at
// the first try, for the scenario tests and the benchmarks.
#pragma once

#include "catalogue/verb_catalogue.h"
#include "support/scripted_platform.h"

namespace zafirek {

// Logs in as ALI, OPA at FAST and answers every verb of `catalogue` up to its
// sentinel. Picks land in the middle of their dwell; the typed answer and the
// score board's key go in during the pronunciation's rising label, which does
// not poll, so they wait for the sentence question. Returns the tick at which
// the last score board is left.
Ticks scriptRightLesson(ScriptedPlatform& platform, const VerbCatalogue& catalogue);

}  // namespace zafirek
