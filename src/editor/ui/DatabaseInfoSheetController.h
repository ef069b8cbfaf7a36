#pragma once

#include "widgets/SheetController.h"

#include <QMap>

class QLabel;

// Summarises the current database over the main window in four boxes (database file, cloud
// synchronisation, automatic backup, password security), kept up to date while open. Buttons that
// need the main window end the sheet with their action code; the main window carries it out.
class DatabaseInfoSheetController : public SheetController {
    Q_OBJECT
public:
    // action() codes.
    enum Action {
        Close = 0,
        ChangePassword = 1,
        ConfigureCloud = 2,
        ConfigureBackup = 3,
        ShowCompromisedPasswords = 4,
        CheckCompromisedPasswords = 5,
        ShowWeakPasswords = 6,
        ShowSamePasswords = 7,
    };

    explicit DatabaseInfoSheetController(QObject *parent = nullptr);
    ~DatabaseInfoSheetController() override;

    int action() const { return m_action; }
    void endSheetWithAction(int action);
    void update();
    // The value field of a row, by its outlet name (tests).
    QLabel *field(const QString &name) const { return m_fields.value(name); }

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;
    void sheetWillEnd() override;

private:
    int m_action = Close;
    std::shared_ptr<int> m_observerToken;
    QMap<QString, QLabel *> m_fields;
};
