#pragma once

#include "widgets/SheetController.h"

#include <memory>

class CompromisedPasswordsModel;
class QLabel;
class QProgressBar;
class QPushButton;
struct Update;

// Explains the breached-password check, starts and cancels it, shows its progress and reports how
// it ended. Closing the sheet does not stop a running check.
class CompromisedPasswordsSheetController : public SheetController {
    Q_OBJECT
public:
    // The model defaults to the program's own.
    explicit CompromisedPasswordsSheetController(CompromisedPasswordsModel *model = nullptr, QObject *parent = nullptr);
    ~CompromisedPasswordsSheetController() override;

    int progress() const { return m_progress; }
    bool isCheckPasswordsButtonEnabled() const;

    void checkPasswordsButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;
    void sheetWillEnd() override;

private:
    void listenToModelNotifications();
    void shutAllNotifications();
    void checkPasswordsProgress(const Update &update);
    void checkPasswordsDidFinish(const QString &title, const QString &text);
    void setProgressShown(bool shown);

    CompromisedPasswordsModel &m_model;
    std::shared_ptr<int> m_observerToken;
    int m_progress = 0;
    QProgressBar *m_progressIndicator = nullptr;
    QPushButton *m_checkPasswordsButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
