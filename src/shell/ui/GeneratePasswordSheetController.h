/*
 * Declares a sheet that is also the delegate of the generator it shows, so the generator's reports
 * arrive as virtual calls.
 */
#pragma once

#include "tools/ui/GeneratePasswordViewController.h"
#include "widgets/SheetController.h"

#include <optional>

class QStackedLayout;

// The main window's generator sheet. password() is the accepted password, none when cancelled.
class GeneratePasswordSheetController : public SheetController, public GeneratePasswordViewControllerDelegate {
    Q_OBJECT
public:
    explicit GeneratePasswordSheetController(QObject *parent = nullptr);

    // Returns a reference to the member: copy the value if it must outlive this controller or a
    // later cancel.
    const std::optional<QString> &password() const { return m_password; }
    GeneratePasswordViewController *generator() const { return m_generator; }

    void passwordGeneratorDidGeneratePassword(const QString &password) override;
    void passwordGeneratorDidCancel() override;
    void passwordGeneratorControllerDidChange(QWidget *controller) override;

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    // Null until buildSheet() has run, as is m_content.
    GeneratePasswordViewController *m_generator = nullptr;
    QStackedLayout *m_content = nullptr;
    std::optional<QString> m_password;
};
