#include "ui/application.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace ui {

namespace {

std::string ProgramName(int argc, char** argv) {
  if (argc < 1 || !argv[0]) return "program";
  const std::string path = argv[0];
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : type.name();
}

// What the exception being handled is, for the report.
std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return Demangled(typeid(e)) + ": " + e.what();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? "an exception of type " + Demangled(*type) : "an unknown exception";
  }
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), program_(ProgramName(argc, argv)) {}

// Every event of every receiver passes here, so one catch serves the whole program: windows of
// the window layer, plain Qt widgets, timers, socket notifiers and queued calls alike. On its way
// here the exception still leaves QApplication::notify's own frames, which Qt's widget module
// builds without clean-ups: a throwing mouse handler loses Qt's copy of its event.
bool Application::notify(QObject* receiver, QEvent* event) {
  // The handler may delete the receiver before it throws: its class is taken first.
  const std::type_info& receiver_type = receiver ? typeid(*receiver) : typeid(QObject);
  try {
    return QApplication::notify(receiver, event);
  } catch (abi::__forced_unwind&) {
    throw;  // a thread being cancelled must unwind to its end
  } catch (...) {
    const std::string line = program_ + ": an event handler of " + Demangled(receiver_type) +
                             " threw " + CurrentExceptionText() +
                             "; the event is left unhandled and the program goes on\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return false;
  }
}

}  // namespace ui
