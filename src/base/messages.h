// The library's own messages, each written once; parse errors compose theirs
// from lookahead instead (see syntax/expect.h).
#pragma once

namespace lunvek {

inline constexpr const char* unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]";
inline constexpr const char* receiver_unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]; put the attribute on the "
    "outer `impl`";

}  // namespace lunvek
