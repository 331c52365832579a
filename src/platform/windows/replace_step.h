#pragma once

// The step of a save that puts the complete temporary file in the target's place. It is
// the system's ReplaceFileW; the tests swap in one that fails the ways ReplaceFileW is
// documented to fail, which a real one does only when another program gets in the way.

#include <functional>
#include <string>

namespace velunar::platform::windows {

// Puts `replacement` in the place of `replaced`, the old file going to `backup`, as
// ReplaceFileW does; false with the thread's last error set when it fails.
using ReplaceStep = std::function<bool(
    const std::wstring& replaced, const std::wstring& replacement, const std::wstring& backup)>;

// The step SaveWholeFile takes.
ReplaceStep& SaveReplaceStep();

}  // namespace velunar::platform::windows
