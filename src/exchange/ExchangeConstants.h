#pragma once

#include <QString>

// Names shared by import and export.
namespace Exchange {

// Update names of the import and export layer of a database model (delivered on the main queue).
namespace UpdateName {
inline const QString importDatabaseCompletion = QStringLiteral("import_database_completion");
inline const QString exportDatabaseCompletion = QStringLiteral("export_database_completion");
inline const QString exportDatabaseFail = QStringLiteral("export_database_fail");
} // namespace UpdateName

// The one support address: the import wizard asks for a missing source program there, and the
// About window names it.
#ifdef KESTROVA_SUPPORT_ADDRESS
inline const QString supportAddress = QStringLiteral(KESTROVA_SUPPORT_ADDRESS);
#else
inline const QString supportAddress = QStringLiteral("support@kestrova.example");
#endif

} // namespace Exchange
