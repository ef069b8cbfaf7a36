#pragma once

#include <QString>

// Settings keys and fixed values of the card editor and its pickers.
namespace EditorSettings {
// Whether the one-time warning before the first attached picture or file was shown.
inline const QString warnImageAttachments = QStringLiteral("warn_image_attachments");
inline const QString warnFileAttachments = QStringLiteral("warn_file_attachments");
} // namespace EditorSettings

namespace EditorTemplates {
// The seed's template that the picker always lists last, however recently it was used.
constexpr qint32 lastTemplateId = 114;
} // namespace EditorTemplates
