#include "scripted_dialogs.h"

#include <cstdio>

#include "automation/literal.h"
#include "output.h"

namespace corvhost {
namespace {

std::string quoted(const std::string& text) { return automation::format_literal(automation::Variant(text)); }

std::string colour(ui::COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(c));
    return text;
}

std::string answer_text(const std::optional<std::string>& path) {
    return path ? quoted(*path) : std::string("cancel");
}

}  // namespace

int ScriptedDialogs::MessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                unsigned flags) {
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

}  // namespace corvhost
