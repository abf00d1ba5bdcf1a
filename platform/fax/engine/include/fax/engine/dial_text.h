#pragma once
// Checks on the texts that reach a modem or come from a remote station.
#include <optional>
#include <string>
#include <string_view>

namespace fax {

// Position of the first character of `number` that is not a dial character (digits, blank,
// + * # , W P T - ( ), W P T in either case), or nullopt when all are; an empty number counts
// as bad at position 0.
std::optional<std::size_t> bad_dial_character(std::string_view number);
// The digits and * # + of a dial number: what the exchange routes on.
std::string dialled_digits(std::string_view number);
// True for one line of printable ASCII (no control characters, nothing past 0x7e).
bool is_printable_line(std::string_view text);
// A remote station's text made plain: control and non-ASCII bytes dropped, blanks at the ends
// removed.
std::string plain_station_text(std::string_view text);

} // namespace fax
