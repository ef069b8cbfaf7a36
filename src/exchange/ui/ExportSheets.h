#pragma once

#include "exchange/ExportFlowSteps.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class XCard;

// The export's steps as sheets of one window: the password sheet, alerts, the format sheet and the
// save panel. exportCards() is what the main window's export commands call.
class ExportSheets : public ExportFlowSteps {
public:
    explicit ExportSheets(QWidget *window) : m_window(window) {}

    // Exports the cards (none: the whole database); what names them in the proposed file name.
    static void exportCards(std::optional<QList<std::shared_ptr<const XCard>>> cards, const QString &what,
                            QWidget *window);

    void askPassword(const QString &prompt, std::function<void(std::optional<QString>)> done) override;
    void showAlert(const QString &message, const QString &informativeText) override;
    void chooseFormat(std::function<void(QString)> done) override;
    void chooseFile(const QString &proposedName, std::function<void(QString)> done) override;

private:
    QPointer<QWidget> m_window;
};
