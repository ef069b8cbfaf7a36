#pragma once

#include <QString>
#include <functional>
#include <optional>

// The steps of an export that ask the user, each answering once through its completion. The
// windows implement them as sheets of one window; tests script them.
class ExportFlowSteps {
public:
    virtual ~ExportFlowSteps() = default;
    // The password sheet: the entered password, or none when cancelled.
    virtual void askPassword(const QString &prompt, std::function<void(std::optional<QString>)> done) = 0;
    // An alert with one OK button.
    virtual void showAlert(const QString &message, const QString &informativeText) = 0;
    // The format sheet: "xml", "txt" or "csv", or empty when cancelled.
    virtual void chooseFormat(std::function<void(QString)> done) = 0;
    // The save panel over the proposed file name: the chosen path, or empty when cancelled.
    virtual void chooseFile(const QString &proposedName, std::function<void(QString)> done) = 0;
};
