// The run's text as the window shows it: UTF-8 strings as Qt strings, and paths as the system
// writes them.
#pragma once

#include <QDir>
#include <QString>
#include <string_view>

namespace ondrel {

// The run's UTF-8 text as a Qt string.
inline QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path as the system writes it: with "\" on Windows, which a dialog's answer lacks.
inline QString shown_path(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace ondrel
