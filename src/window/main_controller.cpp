/*
 * Holds what the main window remembers across runs: whether the maker shown came from recognising
 * a file, and which export each written output holds. convert records each written import in
 * written_. import_of_another reads written_ before the next run, to tell when the form's output
 * still holds another export's contacts. Files are matched by file_key, and the paths are kept as
 * given for the messages.
 */
#include "window/main_controller.h"

#include <filesystem>

#include "converters/recognise.h"
#include "platform/files.h"

namespace ondrel {

std::string MainController::maker_after_opening(const std::string& path, const std::string& shown) {
    if (path.empty()) return shown;
    const std::optional<std::string> maker = recognise_maker(path);
    if (maker) {
        maker_recognised_ = true;
        return *maker;
    }
    // Nothing recognised now, and the maker shown was picked by hand or is empty: it is kept.
    if (!maker_recognised_) return shown;
    // Recognised before but not now: the menu is emptied and the flag reset, so a following
    // unrecognised file keeps that empty choice.
    maker_recognised_ = false;
    return {};
}

ExportInput MainController::input_of(const MainForm& form) {
    return {form.input, form.maker, form.encoding};
}

RunSettings MainController::settings_of(const MainForm& form) {
    RunSettings settings{form.layout, form.book_name, form.output};
    settings.encoding_hint = EncodingHint::menu;
    settings.menu_hint = "choose it as the Encoding";
    return settings;
}

std::optional<ImportOfAnother> MainController::import_of_another(const MainForm& form) const {
    const std::string input = resolved(input_of(form)).path;
    const std::string output = import_path(input_of(form), settings_of(form));
    const auto written = written_.find(file_key(output));
    // An output never written here, or written for this same export, asks nothing.
    if (written == written_.end() || written->second.export_key == file_key(input)) {
        return std::nullopt;
    }
    std::error_code error;
    // An output deleted since it was written holds nothing to lose; an error while checking counts
    // as missing.
    if (!std::filesystem::exists(fs_path(output), error)) return std::nullopt;
    return ImportOfAnother{output, written->second.export_path, input};
}

RunOutcome MainController::convert(const MainForm& form, RunUi& ui) {
    RunOutcome outcome = run({input_of(form)}, settings_of(form), ui, trace_, errors_);
    if (outcome.report) {
        const std::string& written = outcome.exports.front();
        // Keyed by the output's file, so a later run to the same file replaces the export it
        // holds.
        written_[file_key(outcome.output)] = {file_key(written), written};
    }
    return outcome;
}

}  // namespace ondrel
