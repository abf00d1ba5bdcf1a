#include "typed_call.h"

namespace runtime::detail {
namespace {

// Builds the call one argument at a time so that every pointer is cast back to exactly the
// signature the function was written with: up to three arguments, each char* or int.
template <typename R, typename... Done>
R call_with(sm_function function, std::vector<CallArgument>& args, std::size_t next, Done... done) {
  if constexpr (sizeof...(Done) < kMaxArgs) {
    if (next < args.size()) {
      CallArgument& arg = args[next];
      if (arg.type == ArgType::String) return call_with<R>(function, args, next + 1, done..., arg.text.data());
      return call_with<R>(function, args, next + 1, done..., arg.number);
    }
  }
  return reinterpret_cast<R (*)(Done...)>(function)(done...);
}

}  // namespace

CallResult call_installed(const InstalledFunction& function, std::vector<CallArgument> args) {
  switch (function.result_kind) {
    case SM_RESULT_INT:
      return call_with<int>(function.function, args, 0);
    case SM_RESULT_STRING: {
      const char* text = call_with<char*>(function.function, args, 0);
      return std::string(text ? text : "");
    }
    case SM_RESULT_DOUBLE:
      return call_with<double>(function.function, args, 0);
    default:
      call_with<void>(function.function, args, 0);
      return std::monostate{};
  }
}

}  // namespace runtime::detail
