#pragma once

#include <string_view>
#include <vector>

#include "base/types.h"

namespace velunar::cli {

// The names of a piece the harvest appended: each " @name" of it, in order; its line
// breaks are not names. A name that itself holds " @" comes out as two.
TextArray MentionsIn(std::string_view piece);

// What a run that read `held` and appended `pieces` (one a page) adds to `fresh`, the file
// as it stands when the run saves: the pieces as they are when the file is as it was read;
// else, page by page with the harvest's rules, the names that `fresh` does not hold yet
// (another run saved meanwhile).
Text MergedAddition(const Text& held, const Text& fresh, const std::vector<Text>& pieces);

}  // namespace velunar::cli
