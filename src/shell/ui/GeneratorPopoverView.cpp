/*
 * Embeds the password generator in a plain widget and turns its delegate calls into two callbacks
 * handed in by the owner.
 */
#include "shell/ui/GeneratorPopoverView.h"

#include <QStackedLayout>

GeneratorPopoverView::GeneratorPopoverView(std::function<void(const QString &)> didGenerate,
                                           std::function<void()> didCancel, QWidget *parent)
    : QWidget(parent), m_didGenerate(std::move(didGenerate)), m_didCancel(std::move(didCancel)),
      m_content(new QStackedLayout(this)), m_generator(new GeneratePasswordViewController(this)) {
    setObjectName(QStringLiteral("GeneratorPopoverView"));
    m_generator->setDelegate(this);
    m_content->addWidget(m_generator);
}

void GeneratorPopoverView::passwordGeneratorDidGeneratePassword(const QString &password) {
    // Calling an empty std::function throws, so a callback that was not given is skipped.
    if (m_didGenerate)
        m_didGenerate(password);
}

void GeneratorPopoverView::passwordGeneratorDidCancel() {
    if (m_didCancel)
        m_didCancel();
}

void GeneratorPopoverView::passwordGeneratorControllerDidChange(QWidget *controller) {
    // A page already in the layout is shown again, not added twice.
    if (m_content->indexOf(controller) < 0)
        m_content->addWidget(controller);
    m_content->setCurrentWidget(controller);
}
