#include "word_merge.h"

#include <vector>

namespace {

constexpr const char* kMacroName = "SetParameters";
constexpr std::size_t kMacroArgumentCount = 30;

}  // namespace

CWordMerge::CWordMerge(const docauto::ApplicationOptions& options, Log log)
    : m_log(std::move(log)), m_app(options) {}

docauto::FindRequest CWordMerge::Request(const std::string& find, const std::string& replacement,
                                         docauto::ReplaceMode mode) const {
    docauto::FindRequest request(find, replacement, mode);
    request.forward = true;
    request.wrap = docauto::Wrap::Continue;
    // Placeholders are matched as written: [Title] is not the placeholder of a column "title".
    request.match_case = true;
    return request;
}

void CWordMerge::NewLetter(const std::filesystem::path& templatePath) {
    docauto::Documents documents = m_app.documents();
    m_log("Make new doc by template" + templatePath.string());
    m_letter = documents.add(templatePath, false, true);
    m_view = m_app.active_window().active_pane().view();
    m_log("Replace placeholders");
    m_selection = m_app.selection();
    m_find = m_selection->find();
}

void CWordMerge::ReplaceInHeaderGroup(docauto::SeekView first, docauto::SeekView second,
                                      const docauto::FindRequest& request) {
    // A letter without such a header or footer refuses the seek; the rest of the group is
    // skipped and the merge goes on.
    try {
        m_view->set_seek_view(first);
        m_find->execute(request);
        m_view->set_seek_view(second);
        m_find->execute(request);
    } catch (const docauto::AutomationError&) {
    }
}

void CWordMerge::ReplaceEverywhere(const std::string& placeholder, const std::string& value) {
    const docauto::FindRequest request = Request(placeholder, value, docauto::ReplaceMode::All);
    m_find->execute(request);
    m_selection->home_key(docauto::Unit::Story);
    ReplaceInHeaderGroup(docauto::SeekView::CurrentPageHeader, docauto::SeekView::CurrentPageFooter, request);
    ReplaceInHeaderGroup(docauto::SeekView::FirstPageFooter, docauto::SeekView::FirstPageHeader, request);
    m_view->set_seek_view(docauto::SeekView::MainDocument);
}

void CWordMerge::InsertDocument(const std::string& placeholder, const std::string& path) {
    docauto::Document inserted = m_app.documents().open(path);
    // The opened document's own selection: the one held for the letter would copy the letter
    // into itself.
    docauto::Selection source = m_app.selection();
    source.whole_story();
    source.copy();
    inserted.close();
    m_find->execute(Request(placeholder, "", docauto::ReplaceMode::All));
    m_selection = m_app.selection();
    m_selection->paste();
}

void CWordMerge::InsertDocumentUnformatted(const std::string& placeholder, const std::string& path) {
    docauto::Document inserted = m_app.documents().open(path);
    inserted.activate();
    m_selection = m_app.selection();
    m_selection->whole_story();
    m_selection->copy();
    inserted.close();
    m_letter->activate();
    m_selection = m_app.selection();
    m_selection->home_key(docauto::Unit::Story);
    m_find->execute(Request(placeholder, "", docauto::ReplaceMode::One));
    m_selection->paste_and_format(docauto::PasteFormat::PlainText);
    m_selection->home_key(docauto::Unit::Story);
    // The one request that means the word processor's codes: "^p" is the paragraph mark and
    // "^l" a line break. Database values never travel with codes.
    docauto::FindRequest breaks = Request("^p", "^p^l", docauto::ReplaceMode::All);
    breaks.special_codes = true;
    m_find->execute(breaks);
    m_selection->home_key(docauto::Unit::Story);
}

void CWordMerge::HandOver(const std::string& connectTextWithoutPassword, const std::string& updateSql,
                          const std::string& documentPath, int32_t containerWindow) {
    m_log("Set Parameters");
    std::vector<docauto::MacroArgument> arguments = {
        docauto::MacroArgument::secret(connectTextWithoutPassword), docauto::MacroArgument(updateSql),
        docauto::MacroArgument(documentPath), docauto::MacroArgument(static_cast<long>(containerWindow))};
    arguments.resize(kMacroArgumentCount);  // the rest are missing
    m_app.run(kMacroName, arguments);
    m_log("Set visible");
    m_app.set_visible(true);
    m_app.activate();
}

void CWordMerge::Quit() { m_app.quit(); }
