#pragma once

#include <QList>
#include <QString>

// Constants of the main window: its settings keys, symbol names and command names.
namespace MainWindowNames {

// The three pane widths, left to right, as the window last had them.
inline const QString paneWidthsKey = QStringLiteral("pane_widths_2");
// The window's size and place on the screen as it last had them (Qt's geometry, in base 64).
inline const QString windowGeometryKey = QStringLiteral("main_window_geometry");
inline const QList<double> defaultPaneWidths{200, 300, 450};
inline const QList<double> minPaneWidths{150, 200, 290};
// Height of a bottom strip of the left or middle pane and width of the setup plan, when shown.
inline constexpr int stripHeight = 80;
inline constexpr int setupPlanWidth = 350;

inline const QString defaultSymbol = QStringLiteral("default");
inline const QString emptySymbol = QStringLiteral("empty");
inline const QString defaultCardColor = QStringLiteral("gray");

// The sidebar's groups, in display order.
inline const QList<QString> sidebarGroupIds{QStringLiteral("kestrova"), QStringLiteral("labels"),
                                            QStringLiteral("security"), QStringLiteral("special")};

// Commands of the main window and its sidebar, as the command router knows them.
namespace Command {
inline const QString sync = QStringLiteral("sync");
inline const QString lock = QStringLiteral("lock");
inline const QString eraseData = QStringLiteral("eraseData");
inline const QString changePassword = QStringLiteral("changePassword");
inline const QString checkPasswords = QStringLiteral("checkPasswords");
inline const QString manageDatabases = QStringLiteral("manageDatabases");
inline const QString configureCloud = QStringLiteral("configureCloud");
inline const QString setup = QStringLiteral("setup");
inline const QString importData = QStringLiteral("importData");
inline const QString exportData = QStringLiteral("exportData");
inline const QString generator = QStringLiteral("generator");
inline const QString passwordHistory = QStringLiteral("passwordHistory");
inline const QString databaseInfo = QStringLiteral("databaseInfo");
inline const QString preferences = QStringLiteral("preferences");
inline const QString find = QStringLiteral("find");
inline const QString aboveAll = QStringLiteral("aboveAll");
inline const QString addCard = QStringLiteral("addCard");
inline const QString addNote = QStringLiteral("addNote");
inline const QString addTemplate = QStringLiteral("addTemplate");
inline const QString addLabel = QStringLiteral("addLabel");
inline const QString sorting = QStringLiteral("sorting");
// The sidebar's label commands.
inline const QString deleteLabel = QStringLiteral("delete");
inline const QString renameLabel = QStringLiteral("renameLabel");
inline const QString selectLabelColor = QStringLiteral("selectLabelColor");
inline const QString pinLabelToTop = QStringLiteral("pinLabelToTop");
inline const QString exportLabel = QStringLiteral("exportLabel");
inline const QString clearRecent = QStringLiteral("clearRecent");
inline const QString emptyTrash = QStringLiteral("emptyTrash");
inline const QString restoreTemplates = QStringLiteral("restoreTemplates");
} // namespace Command

} // namespace MainWindowNames
