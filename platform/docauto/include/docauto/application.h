// The word processor as the letter merge drives it: documents made from templates, the
// selection, macros and visibility, over Office Open XML files (DOCX/DOTX) instead of a program.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docauto/document.h"
#include "docauto/error.h"
#include "docauto/selection.h"
#include "docauto/view.h"

namespace os {
class DesktopOpener;
}

namespace docauto {

struct ApplicationOptions {
    // Where visible documents are written before the desktop opens them; empty means
    // $XDG_CACHE_HOME/corvane/letters (or ~/.cache/corvane/letters; without a home, a folder
    // "corvane-letters-<uid>" in the temporary folder), made private (0700) with the "corvane"
    // folder above it. Letters are written readable by this user only (0600).
    std::filesystem::path work_folder;
    // Opens a written letter; null means the desktop's handler (xdg-open, not waited for).
    os::DesktopOpener* opener = nullptr;
};

// One argument of a macro call. Arguments are kept as text. A secret argument is never stored:
// when it is a connection text its password values are emptied, otherwise it is left out.
struct MacroArgument {
    MacroArgument() = default;  // a missing argument
    MacroArgument(std::string text) : value(std::move(text)) {}
    MacroArgument(const char* text) : value(std::string(text)) {}
    MacroArgument(long number) : value(std::to_string(number)) {}
    MacroArgument(int number) : value(std::to_string(number)) {}
    static MacroArgument secret(std::string text) {
        MacroArgument a(std::move(text));
        a.is_secret = true;
        return a;
    }

    std::optional<std::string> value;
    bool is_secret = false;
};

// The document variable of a template that lists the macros it offers, separated by commas,
// semicolons or blanks (e.g. "SetParameters").
inline constexpr const char* kDeclaredMacrosVariable = "CorvaneMacros";

class Documents {
public:
    // A new document from a template (an Office Open XML template, whatever its file is called),
    // made the active document. An empty path gives a blank document. With new_template the
    // result stays a template.
    Document add(const std::filesystem::path& template_path, bool new_template = false,
                 bool visible = true);
    // Opens a DOCX (or DOTX) document, or a plain text file, as the active document.
    Document open(const std::filesystem::path& path);
    std::size_t count() const;

private:
    friend class Application;
    explicit Documents(std::shared_ptr<detail::ApplicationState> app);
    std::shared_ptr<detail::ApplicationState> app_;
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(Application&&) noexcept;
    Application& operator=(Application&&) noexcept;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Documents documents();
    Document active_document();
    Window active_window();
    // The selection of the active document's window.
    Selection selection();

    // Runs a macro of the active document's template. Here a macro cannot run: a declared macro
    // (see kDeclaredMacrosVariable) stores its arguments as the document variables
    // "<macro>.Arg1" ... "<macro>.Arg30" of the active document (missing ones are not stored),
    // for a real word processor's macro to read. An undeclared macro raises MacroNotFound
    // "Unable to run the specified macro". Argument texts that hold "Password=" or "PWD=" keys
    // are stored with those values emptied, secret or not.
    void run(const std::string& macro, const std::vector<MacroArgument>& arguments = {});

    // Making the application visible writes every open document whole into the work folder
    // (a new file for each, never over another) and opens it with the desktop's handler.
    void set_visible(bool visible);
    bool visible() const;
    void activate();
    // Closes every document without saving; any later call raises ServerUnavailable.
    void quit();

private:
    detail::ApplicationState& state() const;
    std::shared_ptr<detail::ApplicationState> app_;
};

}  // namespace docauto
