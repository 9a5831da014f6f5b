// A student's verbs packed into a few bytes each, for the report's detail
// store: what the per-student outputs show, nothing of the file besides.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/score_reader.h"

namespace zafirek {

// Appends `verbs` to `out`: their word numbers, picks with verdicts, whether
// each was finished and the typed attempts.
void packVerbs(const std::vector<VerbEntry>& verbs, std::string& out);
// The verbs back as packVerbs had them, without `typedText`; none from bytes
// it did not write.
std::vector<VerbEntry> unpackVerbs(std::string_view packed);
// The same into `verbs`, reusing its storage.
void unpackVerbs(std::string_view packed, std::vector<VerbEntry>& verbs);

}  // namespace zafirek
