#pragma once
// The grey a colour prints as on a fax page, from 0 (black) to 255 (white): the usual luma
// weights (77, 150 and 29 in 256ths), with transparent parts taken as white paper.
#include <cstdint>

namespace fax::detail {

inline std::uint8_t grey_of(unsigned red, unsigned green, unsigned blue, unsigned alpha = 255) {
    const unsigned grey = (red * 77 + green * 150 + blue * 29) >> 8;
    return static_cast<std::uint8_t>((grey * alpha + 255 * (255 - alpha)) / 255);
}

} // namespace fax::detail
