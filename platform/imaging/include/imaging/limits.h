// Pages larger than this are refused after their header is read, before their pixels are
// allocated: a damaged or hostile header cannot make the editor claim gigabytes.
#pragma once

#include <cstdint>

namespace imaging {

inline constexpr std::uint64_t kMaxPagePixels = 200'000'000;  // 200 megapixels
inline constexpr std::uint32_t kMaxPageSide = 50'000;         // pixels across or down

}  // namespace imaging
