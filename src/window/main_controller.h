// What the main window does, without a widget: the form's values as the run takes them, the
// maker recognised in an opened export, the rule for an import written earlier for another
// export, and the conversion.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "records/trace.h"
#include "run/conversion_run.h"
#include "run/run_input.h"

namespace ondrel {

// The form's fields as the user filled them in, the paths without the white space at their
// ends (a space typed or pasted there is no part of a path); an unchosen maker or output type
// is "".
struct MainForm {
    std::string input;
    std::string maker;
    std::string layout;  // the layout's window value
    std::string book_name;
    std::string output;
    // Chosen by hand, it reads this export whatever its bytes; "" as read.
    std::string encoding;
};

// An output that holds the import this window wrote for another export: `output` holds the
// contacts of `earlier_export`, and would take those of `input`.
struct ImportOfAnother {
    std::string output;
    std::string earlier_export;
    std::string input;
};

class MainController {
public:
    MainController(Trace& trace, std::ostream& errors) : trace_(trace), errors_(errors) {}

    // The maker the menu shows once the export at `path` is opened, `shown` being shown until
    // then: the one its content shows (recognised); none when it shows none and `shown` was
    // recognised, since the previous file's maker says nothing of this one; else `shown`,
    // which the user chose by hand.
    std::string maker_after_opening(const std::string& path, const std::string& shown);
    // The user chose the maker in the menu.
    void maker_chosen_by_hand() { maker_recognised_ = false; }

    // The export and the settings of the form's run.
    static ExportInput input_of(const MainForm& form);
    static RunSettings settings_of(const MainForm& form);

    // When the form's output holds, still, the import this window wrote for another export.
    std::optional<ImportOfAnother> import_of_another(const MainForm& form) const;

    // Converts the form; an import written is noted as written for its export.
    RunOutcome convert(const MainForm& form, RunUi& ui);

private:
    Trace& trace_;
    std::ostream& errors_;
    // The maker shown was chosen by recognising the opened file, not by hand.
    bool maker_recognised_ = false;
    // The outputs this window wrote, by their files, each with the export it was written for.
    struct WrittenFor {
        std::string export_key;
        std::string export_path;
    };
    std::map<std::string, WrittenFor> written_;
};

}  // namespace ondrel
