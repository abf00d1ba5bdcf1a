/*
 * Lets the base scripted service answer each dialog, then prints one line with the dialog and its
 * answer, so output follows the order the dialogs were shown. Texts are printed through
 * format_literal, the literal form scripts write, colours as hex, and a missing file or colour
 * answer as cancel. A control's own dialog runs through a wrapper that forwards every call and
 * keeps a copy of the item list once the dialog opens.
 */
#include "scripted_dialogs.h"

#include <cstdio>

#include "automation/literal.h"
#include "ui/dialog.h"
#include "output.h"

namespace corvhost {
namespace {

std::string quoted(const std::string& text) { return automation::format_literal(automation::Variant(text)); }

std::string colour(ui::COLORREF c) {
    char text[16];
    // 0x then eight upper-case hex digits, zero-padded.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(c));
    return text;
}

std::string answer_text(const std::optional<std::string>& path) {
    return path ? quoted(*path) : std::string("cancel");
}

}  // namespace

int ScriptedDialogs::MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                unsigned flags) {
    // The line is printed only after the base service has answered, so it carries that answer.
    const int answer = ScriptedDialogService::MessageBox(owner, text, caption, flags);
    print_line("messagebox " + quoted(text) + " " + quoted(caption) + " " + std::to_string(flags) +
               " -> " + std::to_string(answer));
    return answer;
}

std::optional<std::string> ScriptedDialogs::GetOpenFileName(QWidget* owner, const ui::FileDialogRequest& request) {
    auto answer = ScriptedDialogService::GetOpenFileName(owner, request);
    print_line("open-file " + quoted(request.title) + " " + quoted(request.file_name) + " -> " + answer_text(answer));
    return answer;
}

std::optional<std::string> ScriptedDialogs::GetSaveFileName(QWidget* owner, const ui::FileDialogRequest& request) {
    auto answer = ScriptedDialogService::GetSaveFileName(owner, request);
    print_line("save-file " + quoted(request.title) + " " + quoted(request.file_name) + " -> " + answer_text(answer));
    return answer;
}

std::optional<ui::COLORREF> ScriptedDialogs::ChooseColor(QWidget* owner, ui::COLORREF initial) {
    auto answer = ScriptedDialogService::ChooseColor(owner, initial);
    print_line("choose-color " + colour(initial) + " -> " + (answer ? colour(*answer) : std::string("cancel")));
    return answer;
}

// A dialog of the control's own: its list is printed as the script sees it, then the answer.
int ScriptedDialogs::RunDialog(QWidget* owner, ui::ModalDialog& dialog) {
    // Every override forwards to the real dialog; the only addition is the copy of its items.
    class Listed : public ui::ModalDialog {
    public:
        explicit Listed(ui::ModalDialog& inner) : inner_(inner) {}
        std::string DialogCaption() const override { return inner_.DialogCaption(); }
        int RunModalLoop(QWidget* o) override { return inner_.RunModalLoop(o); }
        // Items are copied as the list stands just after the dialog opens for the script.
        bool OpenForScript(QWidget* o) override {
            if (!inner_.OpenForScript(o)) return false;
            items = inner_.ScriptItems();
            return true;
        }
        std::vector<std::string> ScriptItems() const override { return inner_.ScriptItems(); }
        bool ScriptSelectItem(const std::string& text) override { return inner_.ScriptSelectItem(text); }
        bool ScriptDoubleClickSelected() override { return inner_.ScriptDoubleClickSelected(); }
        bool ScriptPressButton(int id) override { return inner_.ScriptPressButton(id); }
        bool ScriptSetField(int id, const std::string& text) override { return inner_.ScriptSetField(id, text); }
        bool HasEnded() const override { return inner_.HasEnded(); }
        int EndCode() const override { return inner_.EndCode(); }
        void CloseAfterScript() override { inner_.CloseAfterScript(); }
        std::vector<std::string> items;

    private:
        ui::ModalDialog& inner_;
    } listed(dialog);
    const int answer = ScriptedDialogService::RunDialog(owner, listed);
    // The caption is read after the run; items stays empty when the dialog never opened for the
    // script, leaving nothing after the word items.
    std::string line = "dialog " + quoted(dialog.DialogCaption()) + " items";
    for (const std::string& item : listed.items) line += " " + quoted(item);
    const auto records = Records();
    // The last record's text follows the items, or cancel when there are no records.
    line += " " + (records.empty() ? std::string("cancel") : records.back().text) + " -> " + std::to_string(answer);
    print_line(line);
    return answer;
}

}  // namespace corvhost
