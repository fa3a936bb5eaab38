#pragma once

// What the command line's exit status tells a script. Every mode uses these.

namespace larkspire {

inline constexpr int kExitDone = 0;        // done; with --check, nothing found
inline constexpr int kExitWriteFailed = 1; // the output could not be written
inline constexpr int kExitPagesUntouched = 1; // --insert: a page was left untouched (each one named)
inline constexpr int kExitPageUnreadable = 1; // --audit: a page could not be read (each one named)
inline constexpr int kExitUsage = 2;       // not understood, a field missing or too long, a value unreadable
inline constexpr int kExitFindings = 3;    // --check found something

} // namespace larkspire
