// The text lines a local server and its caller exchange over the automation socket, one line
// each way:
//   typeinfo                       -> interface "NAME" "EVENTS" / member ... / end
//   invoke ID KIND ARG...          -> ok RESULT ARG... | error NUMBER "TEXT" "SOURCE"
//   release                        (no answer; the server goes away)
// Values are literals; arguments come back so that out arguments reach the caller.
#pragma once

#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_info.h"

namespace automation::wire {

const char* kind_word(InvokeKind kind);
// std::invalid_argument for a word that is no kind.
InvokeKind kind_of(const std::string& word);

// A value as a literal; Error 13 for an object, which does not travel.
std::string literal(const Variant& value);
std::string quoted(const std::string& text);
// The integer or the text a literal word gives (its errors as parse_literal's and to_i4's).
int integer(const std::string& word);
std::string text(const std::string& word);

// The type information as the answer to "typeinfo" (interface line, member lines, "end").
std::vector<std::string> type_info_lines(const TypeInfo& info);
// One "member" line's words; std::invalid_argument (or a literal's error) when it is no member.
MemberInfo member_from(const std::vector<std::string>& words);

// Sends the whole text on the connected socket (a peer gone is no signal): false when the peer
// has gone or the socket failed.
bool write_all(int fd, const std::string& data);

}  // namespace automation::wire
