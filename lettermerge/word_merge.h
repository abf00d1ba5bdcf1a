// The word processor's side of one merge: a new letter from a template, placeholders replaced
// in its main text, headers and footers, other documents pasted in, the template's macro given
// the merge's values, and the letter shown. Errors of the word processor are
// docauto::AutomationError; the merge methods decide which of them they handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "docauto/application.h"

class CWordMerge {
public:
    using Log = std::function<void(std::string_view)>;

    // Starts the word processor (hidden; nothing is written until the letter is shown).
    CWordMerge(const docauto::ApplicationOptions& options, Log log);

    // A new letter from the template, with its view, selection and find object; logs
    // "Make new doc by template<path>" and "Replace placeholders".
    void NewLetter(const std::filesystem::path& templatePath);

    // The placeholder replaced by the value everywhere: the main text, then the headers and
    // footers. The value goes in literally, whatever it holds, and is not searched again.
    void ReplaceEverywhere(const std::string& placeholder, const std::string& value);

    // The document at `path` pasted, with its formatting, where the first placeholder stood;
    // every occurrence of the placeholder is removed.
    void InsertDocument(const std::string& placeholder, const std::string& path);
    // The document's text pasted unformatted where the first placeholder stood; then every
    // paragraph mark of the letter is followed by a line break.
    void InsertDocumentUnformatted(const std::string& placeholder, const std::string& path);

    // Runs the template's macro "SetParameters" with the connection text (without password),
    // the update statement, the document path and the container window, then shows the letter:
    // it is written whole to the work folder and opened with the desktop's handler.
    void HandOver(const std::string& connectTextWithoutPassword, const std::string& updateSql,
                  const std::string& documentPath, int32_t containerWindow);

    // Closes the word processor without saving anything.
    void Quit();

private:
    docauto::FindRequest Request(const std::string& find, const std::string& replacement,
                                 docauto::ReplaceMode mode) const;
    void ReplaceInHeaderGroup(docauto::SeekView first, docauto::SeekView second,
                              const docauto::FindRequest& request);

    Log m_log;
    docauto::Application m_app;
    std::optional<docauto::Document> m_letter;
    std::optional<docauto::View> m_view;
    std::optional<docauto::Selection> m_selection;
    std::optional<docauto::Find> m_find;
};
