// The menu of text encodings that the main window and the fleet dialog offer for an export.
#pragma once

class QComboBox;

namespace ondrel {

// "as read" (the command's rule, data "") first, then UTF-8 and the encodings printers write
// that this system decodes, each with its --encoding name as data.
void fill_encoding_menu(QComboBox* menu);

}  // namespace ondrel
