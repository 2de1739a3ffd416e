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
    if (!maker_recognised_) return shown;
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
    const std::string output = resolved(settings_of(form), input).output;
    const auto written = written_.find(file_key(output));
    if (written == written_.end() || written->second.export_key == file_key(input)) {
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::exists(fs_path(output), error)) return std::nullopt;
    return ImportOfAnother{output, written->second.export_path, input};
}

RunOutcome MainController::convert(const MainForm& form, RunUi& ui) {
    const ExportInput input = input_of(form);
    const RunSettings settings = settings_of(form);
    RunOutcome outcome = run({input}, settings, ui, trace_, errors_);
    if (outcome.report) {
        const std::string input_path = resolved(input).path;
        written_[file_key(resolved(settings, input_path).output)] = {file_key(input_path),
                                                                     input_path};
    }
    return outcome;
}

}  // namespace ondrel
