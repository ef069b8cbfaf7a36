#pragma once

#include "tools/ui/GeneratePasswordViewController.h"

#include <QWidget>
#include <functional>

class QStackedLayout;

// The password generator as the content of a popover: the generator view, replaced in place by its
// options view while the user changes them. It reports the accepted password or the cancel.
class GeneratorPopoverView : public QWidget, public GeneratePasswordViewControllerDelegate {
    Q_OBJECT
public:
    GeneratorPopoverView(std::function<void(const QString &)> didGenerate, std::function<void()> didCancel,
                         QWidget *parent = nullptr);

    GeneratePasswordViewController *generator() const { return m_generator; }

    void passwordGeneratorDidGeneratePassword(const QString &password) override;
    void passwordGeneratorDidCancel() override;
    void passwordGeneratorControllerDidChange(QWidget *controller) override;

private:
    std::function<void(const QString &)> m_didGenerate;
    std::function<void()> m_didCancel;
    QStackedLayout *m_content;
    GeneratePasswordViewController *m_generator;
};
