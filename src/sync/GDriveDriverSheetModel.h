#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What the Google Drive location sheet shows and does before a sign-in: the user picks the
// application folder or the root folder and presses Next; choosing the root folder first asks, in a
// warning alert, whether the application folder would not do. The sheet binds its views to this;
// main thread only.
class GDriveDriverSheetModel : public QObject {
    Q_OBJECT
public:
    // The answers of the warning alert's buttons, in order.
    static constexpr int AppFolderAnswer = 1000;
    static constexpr int RootFolderAnswer = 1001;
    static constexpr int CancelAnswer = 1002;

    // The preset location: "app_folder" or "root_folder" preselect their button and enable Next;
    // anything else selects nothing.
    explicit GDriveDriverSheetModel(const std::optional<QString> &location, QObject *parent = nullptr);

    // Texts of the sheet.
    static QString title();
    static QString databaseLocationText();
    static QString rootFolderButtonTitle();
    static QString rootFolderText();
    static QString appFolderButtonTitle();
    static QString appFolderText();
    static QString restoreLocationText();
    static QString cancelButtonTitle();
    static QString nextButtonTitle();
    // Texts of the root-folder warning: message, informative text and the three buttons.
    static QString warningMessage();
    static QString warningInformativeText();
    static QStringList warningButtons();

    // The selected radio button's location, or none.
    const std::optional<QString> &selectedLocation() const { return m_selected; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    // The preset on entry, the chosen location once the sheet ended with success.
    const std::optional<QString> &location() const { return m_location; }
    bool success() const { return m_success; }
    bool isEnded() const { return m_isEnded; }

    // A radio button was clicked: "app_folder" or "root_folder".
    void folderButtonDidClick(const QString &location);
    // The application folder ends the sheet; the root folder asks for the warning first.
    void nextButtonDidClick();
    // The warning's answer: the first button ends with the application folder, the second with the
    // root folder; the third leaves the sheet open.
    void warningDidEnd(int answer);
    void cancelButtonDidClick();
    void endSheetWithLocation(const QString &location);

Q_SIGNALS:
    void changed();
    // The sheet must show the root-folder warning and report its answer to warningDidEnd().
    void warningRequested();
    // Once, when the sheet ends either way.
    void ended();

private:
    void endSheet();

    std::optional<QString> m_location;
    std::optional<QString> m_selected;
    bool m_isOkEnabled = false;
    bool m_success = false;
    bool m_isEnded = false;
};
