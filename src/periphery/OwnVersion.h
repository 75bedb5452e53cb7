#pragma once

// The program's version, in a header of its own: pellucor-batch's launcher answers --version
// from it without loading Qt.

namespace pellucor {

inline constexpr const char* kOwnVersion = "8.3";

} // namespace pellucor
