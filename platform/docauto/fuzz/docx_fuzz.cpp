// A template opened the way the letter merge opens one, from any bytes (docx_template_fuzz) or
// from any parts packed into a zip (docx_parts_fuzz, input described in parts_input.h). A file
// that opens goes through the merge's steps: the first bracketed placeholder of its text gets
// the file itself inserted (as the merge inserts a document), every other one is replaced in
// the main text, the headers and the footers, the macro's arguments are stored, and the letter
// is saved and opened again. Nothing may crash or leak, every failure is an AutomationError, and the saved letter
// must open and hold the text it had before it was saved.
#include <optional>
#include <set>
#include <string>

#include "docauto/application.h"
#include "docauto/error.h"
#include "docauto/selection.h"
#include "docauto/view.h"
#include "memory_file.h"
#include "os/recording_opener.h"
#if defined(CORV_FUZZ_DOCX_parts)
#include "parts_input.h"
#endif

namespace {

using namespace docauto;

// The first few distinct "[...]" spans of the text, as the merge's placeholders would be.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> found;
    for (std::size_t open = text.find('['); open != std::string::npos && found.size() < 4;
         open = text.find('[', open + 1)) {
        const std::size_t close = text.find_first_of("[]\r", open + 1);
        if (close == std::string::npos || text[close] != ']' || close - open > 64) continue;
        found.insert(text.substr(open, close - open + 1));
    }
    return found;
}

// The merge's replacement everywhere: the main text, then the two header groups, a group
// skipped when the letter refuses its seek.
void replace_everywhere(Application& app, const std::string& placeholder, const std::string& value) {
    Selection selection = app.selection();
    Find find = selection.find();
    View view = app.active_window().active_pane().view();
    FindRequest request(placeholder, value, ReplaceMode::All);
    request.wrap = Wrap::Continue;
    request.match_case = true;
    find.execute(request);
    selection.home_key(Unit::Story);
    for (const auto& group : {std::pair{SeekView::CurrentPageHeader, SeekView::CurrentPageFooter},
                              std::pair{SeekView::FirstPageFooter, SeekView::FirstPageHeader}}) {
        try {
            view.set_seek_view(group.first);
            find.execute(request);
            view.set_seek_view(group.second);
            find.execute(request);
        } catch (const AutomationError&) {
        }
    }
    view.set_seek_view(SeekView::MainDocument);
}

// The merge's insertion of a document where a placeholder stood: with its formatting (its
// whole story copied and pasted), or as text followed by a line break after each paragraph mark.
void insert_document(Application& app, Document& letter, const std::string& placeholder,
                     const std::string& path, bool formatted) {
    Find find = app.selection().find();
    FindRequest request(placeholder, "", formatted ? ReplaceMode::All : ReplaceMode::One);
    request.wrap = Wrap::Continue;
    request.match_case = true;
    Document inserted = app.documents().open(path);
    inserted.activate();
    Selection source = app.selection();
    source.whole_story();
    source.copy();
    inserted.close();
    letter.activate();
    Selection target = app.selection();
    if (formatted) {
        find.execute(request);
        target.paste();
    } else {
        target.home_key(Unit::Story);
        find.execute(request);
        target.paste_and_format(PasteFormat::PlainText);
        target.home_key(Unit::Story);
        FindRequest breaks("^p", "^p^l", ReplaceMode::All);
        breaks.wrap = Wrap::Continue;
        breaks.match_case = true;
        breaks.special_codes = true;
        find.execute(breaks);
    }
    target.home_key(Unit::Story);
}

struct Texts {
    std::string main, headers, footers;
    bool operator==(const Texts&) const = default;
};

Texts texts_of(const Document& doc) {
    return {doc.text(Story::Main), doc.text(Story::Headers), doc.text(Story::Footers)};
}

void merge_and_reopen(const std::string& template_path) {
    os::RecordingOpener opener;
    Application app({fuzzing::scratch_folder() + "/letters", &opener});
    std::optional<Document> opened;
    try {
        opened = app.documents().add(template_path);
    } catch (const AutomationError&) {
        return;  // refused with a reason: the merge reports it
    }
    Document& letter = *opened;
    const std::string saved = fuzzing::scratch_folder() + "/letter.docx";
    // A part the template names but the steps need only later (its styles for a paste, its
    // settings for the macro's variables, a part copied into the saved letter) may be damaged:
    // the step then fails with an AutomationError, as the merge reports it.
    try {
        // Values that hold brackets, a line break and XML characters, as database values may.
        const char* values[] = {"Jo & Ann <x>", "[other]", "line one\nline two", ""};
        int n = 0;
        for (const std::string& placeholder : placeholders(texts_of(letter).main + texts_of(letter).headers)) {
            // The first placeholder of the main text names the document to insert: the file itself.
            if (n == 0 && letter.text().find(placeholder) != std::string::npos)
                insert_document(app, letter, placeholder, template_path, placeholder.size() % 2 == 0);
            else
                replace_everywhere(app, placeholder, values[n % 4]);
            ++n;
        }
        try {
            app.run("SetParameters", {MacroArgument::secret("DSN=base;UID=ann;PWD=;APP=Corvane;"),
                                      MacroArgument("UPDATE tzo_document SET x = 1"), MacroArgument(template_path),
                                      MacroArgument(7L)});
        } catch (const AutomationError& e) {
            if (!e.is(ErrorNumber::MacroNotFound)) throw;  // else a template that declares none
        }
        letter.save_as(saved);
    } catch (const AutomationError&) {
        return;
    }
    const Texts before = texts_of(letter);
    Document reopened = app.documents().open(saved);
    if (!(texts_of(reopened) == before)) __builtin_trap();  // the letter saved is not the letter
    app.quit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(CORV_FUZZ_DOCX_parts)
    const std::string bytes = fuzzing::zip_from_parts(data, size);
    const std::string path = fuzzing::write_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "letter.dot");
#else
    const std::string path = fuzzing::write_input(data, size, "letter.dot");
#endif
    merge_and_reopen(path);
    return 0;
}
