// Whether the build asks for size before speed (-Os, as the MS-DOS one
// does). The stream's shortcuts for speed cost bytes; such a build goes
// without them.
#pragma once

namespace runtime {

#ifdef __OPTIMIZE_SIZE__
inline constexpr bool built_for_size = true;
#else
inline constexpr bool built_for_size = false;
#endif

}  // namespace runtime
