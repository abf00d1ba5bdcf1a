/*
 * Keeps the state every handle shares: the open documents, which of them is active, the clipboard
 * and the quit flag, all in one ApplicationState that handles reach through a shared pointer.
 * Documents::add and Documents::open load a package, name it, attach its stories and make it
 * active. close tears a document's XML down and passes activity to the most recently activated
 * document still open. Each public entry point here goes through state() or check_running first,
 * so after quit every one of them raises ServerUnavailable. run records macro arguments as
 * document variables, and set_visible writes each open document to a file and opens it on the
 * desktop.
 */
#include "docauto/application.h"

#include <algorithm>

#include "document_loader.h"
#include "document_variables.h"
#include "odbctext/password_mask.h"
#include "os/desktop_opener.h"
#include "os/whole_file.h"
#include "state.h"
#include "work_folder.h"

namespace docauto {

namespace detail {

void ApplicationState::check_running() const {
    if (quit)
        throw AutomationError(ErrorNumber::ServerUnavailable,
                              "The remote server machine does not exist or is unavailable (the "
                              "application has been quit).");
}

void ApplicationState::activate(const std::shared_ptr<DocumentState>& doc) {
    // The clock only grows, so a larger last_activated always means a later activation; close
    // relies on this to choose the next active document.
    doc->last_activated = ++activation_clock;
    active = doc;
}

void ApplicationState::close(const std::shared_ptr<DocumentState>& doc) {
    doc->closed = true;
    documents.erase(std::remove(documents.begin(), documents.end(), doc), documents.end());
    // Its XML goes now; a handle that outlives the document only learns that it is closed.
    doc->main = {};
    doc->headers = {};
    doc->footers = {};
    doc->inserted.clear();
    doc->selection = doc->main_selection = {};
    doc->package.reset();
    if (active == doc) {
        // The survivor with the highest clock wins: with documents left at clocks 3 and 5, the one
        // at 5 becomes active. If none are left, active stays empty and active_document raises
        // NoDocumentOpen.
        active.reset();
        for (const auto& other : documents)
            if (!active || other->last_activated > active->last_activated) active = other;
    }
}

DocumentState& live(ApplicationState& app, const std::shared_ptr<DocumentState>& doc) {
    // The running check comes first, so after quit a stale handle gets ServerUnavailable rather
    // than ObjectDeleted.
    app.check_running();
    if (!doc || doc->closed) throw AutomationError(ErrorNumber::ObjectDeleted, "Object has been deleted.");
    return *doc;
}

void attach_stories(DocumentState& doc) {
    // The main story has one root, the w:body of the main part. Headers and Footers get one root
    // per part, in the order the package lists them, which is why one story spans every header or
    // footer part.
    WordPackage& package = *doc.package;
    XmlPart& main = package.part(package.main_part());
    doc.main.add_root(&main, main.xml.document_element().child("w:body"));
    for (const std::string& name : package.header_parts()) {
        XmlPart& part = package.part(name);
        doc.headers.add_root(&part, part.xml.document_element());
    }
    for (const std::string& name : package.footer_parts()) {
        XmlPart& part = package.part(name);
        doc.footers.add_root(&part, part.xml.document_element());
    }
}

}  // namespace detail

namespace {

using detail::ApplicationState;
using detail::DocumentState;

// Macro-enabled types keep their own extension, and any type not listed here is written as .docx.
std::string extension_for(const std::string& main_type) {
    if (main_type == detail::kTypeTemplateMain) return ".dotx";
    if (main_type == detail::kTypeMacroTemplateMain) return ".dotm";
    if (main_type == detail::kTypeMacroDocumentMain) return ".docm";
    return ".docx";
}

std::vector<std::string> declared_macros(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    // The appended ";" flushes the last name. "SetParameters, Module1.Run" gives ["SetParameters",
    // "Module1.Run"]; repeated separators add nothing, and an empty list gives no names.
    for (char c : list + ";") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return names;
}

// The declared name matching a call, which may be qualified ("Module1.SetParameters").
std::optional<std::string> find_macro(const std::vector<std::string>& declared, const std::string& call) {
    // Matching is ASCII case-insensitive. The call "Module1.SetParameters" gives the short name
    // "setparameters", which matches a declared "SetParameters". A declared qualified name matches
    // only the full call. The declared spelling is returned, and it becomes the variable prefix.
    std::string wanted = detail::lower_ascii(call);
    auto dot = wanted.rfind('.');
    std::string short_name = dot == std::string::npos ? wanted : wanted.substr(dot + 1);
    for (const std::string& name : declared) {
        std::string lower = detail::lower_ascii(name);
        if (lower == wanted || lower == short_name) return name;
    }
    return std::nullopt;
}

}  // namespace

Application::Application(ApplicationOptions options) : app_(std::make_shared<ApplicationState>()) {
    app_->options = std::move(options);
}
Application::~Application() = default;
Application::Application(Application&&) noexcept = default;
Application& Application::operator=(Application&&) noexcept = default;

detail::ApplicationState& Application::state() const {
    // A moved-from Application has no state, and every call through it reports the server as gone.
    if (!app_) throw AutomationError(ErrorNumber::ServerUnavailable, "The application is gone.");
    app_->check_running();
    return *app_;
}

Documents Application::documents() {
    state();
    return Documents(app_);
}

Document Application::active_document() {
    ApplicationState& app = state();
    if (!app.active)
        throw AutomationError(ErrorNumber::NoDocumentOpen,
                              "This command is not available because no document is open.");
    return Document(app_, app.active);
}

Window Application::active_window() {
    Document doc = active_document();
    return Window(app_, doc.doc_);
}

Selection Application::selection() {
    Document doc = active_document();
    return Selection(app_, doc.doc_);
}

void Application::run(const std::string& macro, const std::vector<MacroArgument>& arguments) {
    ApplicationState& app = state();
    // With no active document there are no declared macros to look in, so that case gives the same
    // error as an unknown name.
    const AutomationError not_found(ErrorNumber::MacroNotFound, "Unable to run the specified macro");
    if (!app.active) throw not_found;
    DocumentState& doc = *app.active;
    std::optional<std::string> list = detail::read_variable(*doc.package, kDeclaredMacrosVariable);
    std::optional<std::string> name = find_macro(declared_macros(list.value_or("")), macro);
    if (!name) throw not_found;
    if (arguments.size() > 30)
        throw AutomationError(ErrorNumber::WrongArgumentCount,
                              "Wrong number of arguments: a macro takes at most 30.");

    // Arguments are numbered from 1, so the third argument of SetParameters is stored as
    // "SetParameters.Arg3". An argument without a value leaves its number unused and does not
    // shift the arguments after it.
    detail::remove_variables(*doc.package, *name + ".Arg");
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const MacroArgument& argument = arguments[k];
        if (!argument.value) continue;
        const odbctext::MaskedText masked = odbctext::WithoutPasswords(*argument.value);
        // A secret argument is written only when the masking reports it as connection text;
        // otherwise it leaves no variable.
        if (argument.is_secret && !masked.is_connection_text) continue;  // nothing of it may stay
        detail::write_variable(*doc.package, *name + ".Arg" + std::to_string(k + 1), masked.text);
    }
}

void Application::set_visible(bool visible) {
    ApplicationState& app = state();
    app.visible = visible;
    // Hiding only clears the flag. Files already written and opened stay as they are.
    if (!visible) return;
    std::filesystem::path folder =
        app.options.work_folder.empty() ? detail::default_work_folder() : app.options.work_folder;
    os::DesktopOpener& opener = app.options.opener ? *app.options.opener : os::desktop_opener();
    for (const auto& doc : app.documents) {
        std::string bytes = doc->package->to_bytes();
        // The first showing creates a new file in the work folder named after the document's stem.
        // Later calls rewrite that same file with the current bytes.
        if (doc->shown_path.empty()) {
            doc->shown_path = detail::write_new_file(folder, doc->stem, doc->extension, bytes);
        } else if (!os::write_whole_file(doc->shown_path.string(), bytes)) {
            throw AutomationError(ErrorNumber::SaveFailed,
                                  "The letter \"" + doc->shown_path.string() + "\" could not be written.");
        }
        doc->full_name = doc->shown_path;
        // opened_on_desktop keeps repeated set_visible(true) calls from opening the same letter
        // again, while its file is still refreshed each time.
        if (!doc->opened_on_desktop) {
            if (!opener.open(doc->shown_path.string()))
                throw AutomationError(ErrorNumber::OpenFailed,
                                      "The letter was saved as \"" + doc->shown_path.string() +
                                          "\" but the desktop could not open it.");
            doc->opened_on_desktop = true;
        }
    }
}

bool Application::visible() const { return state().visible; }

void Application::activate() { state(); }

void Application::quit() {
    ApplicationState& app = state();
    while (!app.documents.empty()) app.close(app.documents.back());
    app.clipboard.clear();
    app.visible = false;
    app.quit = true;
}

Documents::Documents(std::shared_ptr<detail::ApplicationState> app) : app_(std::move(app)) {}

std::size_t Documents::count() const {
    app_->check_running();
    return app_->documents.size();
}

Document Documents::add(const std::filesystem::path& template_path, bool new_template, bool visible) {
    ApplicationState& app = *app_;
    app.check_running();
    auto doc = std::make_shared<DocumentState>();
    doc->package = template_path.empty() ? detail::blank_document() : detail::load_template(template_path);
    std::string type = doc->package->main_content_type();
    if (!new_template) {
        // The main content type is switched to match what was asked for: a document made from a
        // .dotm becomes a macro document (.docm), and a template made from a .docx becomes a
        // .dotx.
        if (type == detail::kTypeTemplateMain) doc->package->set_main_content_type(detail::kTypeDocumentMain);
        if (type == detail::kTypeMacroTemplateMain)
            doc->package->set_main_content_type(detail::kTypeMacroDocumentMain);
    } else {
        if (type == detail::kTypeDocumentMain) doc->package->set_main_content_type(detail::kTypeTemplateMain);
        if (type == detail::kTypeMacroDocumentMain)
            doc->package->set_main_content_type(detail::kTypeMacroTemplateMain);
    }
    doc->extension = extension_for(doc->package->main_content_type());
    // Documents and templates share one counter. Adding a document and then a template gives
    // "Document1" and then "Template2"; open does not use a number.
    int number = app.next_document_number++;
    doc->name = (new_template ? "Template" : "Document") + std::to_string(number);
    // The stem is used only to name the file that set_visible writes, so a letter made from
    // "Letter.dotx" is shown under a name starting "Letter".
    doc->stem = template_path.empty() ? doc->name : template_path.stem().string();
    detail::attach_stories(*doc);
    app.documents.push_back(doc);
    app.activate(doc);
    return Document(app_, doc);
}

Document Documents::open(const std::filesystem::path& path) {
    ApplicationState& app = *app_;
    app.check_running();
    auto doc = std::make_shared<DocumentState>();
    doc->package = detail::load_document(path);
    doc->extension = extension_for(doc->package->main_content_type());
    doc->name = path.filename().string();
    doc->stem = path.stem().string();
    // full_name is made absolute so that it still names the same file if the working directory
    // changes.
    doc->full_name = std::filesystem::absolute(path);
    detail::attach_stories(*doc);
    app.documents.push_back(doc);
    app.activate(doc);
    return Document(app_, doc);
}

}  // namespace docauto
