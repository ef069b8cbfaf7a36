/*
 * Shows the current one-time code of a field and a countdown beside it. setViews parses the
 * field's value into a secret key, and the code is computed from that key whenever it is asked
 * for. Between start and stop the shared model reports to a relay, which moves the countdown on a
 * phase and redraws the value on a new counter.
 */
#include "mainwindow/ui/ViewCardOneTimePasswordCell.h"

#include "foundation/MiscUtils.h"
#include "mainwindow/ViewCardFieldModel.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "tools/OneTimePasswordModel.h"
#include "tools/OneTimePasswordModelObserver.h"
#include "tools/ui/CountdownIndicator.h"

#include <QHBoxLayout>
#include <QPointer>

// The tick holds its observers weakly through shared pointers; the cell is a widget, so a small
// relay stands for it.
class ViewCardOneTimePasswordCell::Relay : public OneTimePasswordModelObserver {
public:
    explicit Relay(ViewCardOneTimePasswordCell *cell) : m_cell(cell) {}
    void oneTimePasswordCountdownWithPhase(double phase) override {
        if (m_cell)
            m_cell->oneTimePasswordCountdownWithPhase(phase);
    }
    void oneTimePasswordCounterDidChange() override {
        if (m_cell)
            m_cell->oneTimePasswordCounterDidChange();
    }

private:
    // Becomes null when the widget is destroyed, so a late tick does nothing.
    QPointer<ViewCardOneTimePasswordCell> m_cell;
};

ViewCardOneTimePasswordCell::ViewCardOneTimePasswordCell(QWidget *parent)
    : ViewCardFieldCell(parent),
      m_countdownIndicator(Outlet::named(new CountdownIndicator(this), QStringLiteral("countdownIndicator"))),
      m_relay(std::make_shared<Relay>(this)) {
    accessoryColumn()->layout()->addWidget(m_countdownIndicator);
}

ViewCardOneTimePasswordCell::~ViewCardOneTimePasswordCell() {
    // Repeats stop, for a cell that is destroyed while still observing.
    OneTimePasswordModel::instance().removeObserver(m_relay.get());
}

void ViewCardOneTimePasswordCell::setViews() {
    // Parsed first, since both clipboardValue and displayValue read the key. A value that gives no
    // key hides the countdown.
    m_secretKey = OneTimePasswordModel::instance().secretKeyFromString(m_field->value());
    m_countdownIndicator->setVisible(m_secretKey.has_value());
    setName();
    setValue();
    setAction();
}

QString ViewCardOneTimePasswordCell::clipboardValue() const {
    if (!m_secretKey)
        return QString();
    // Computed at the call, so a click copies the code of that moment. A failed computation gives
    // an empty string, just as a missing key does.
    return OneTimePasswordModel::instance().passcodeForSecretKey(*m_secretKey).value_or(QString());
}

QString ViewCardOneTimePasswordCell::displayValue() const {
    const QString code = clipboardValue();
    if (code.isEmpty())
        return Strings::localized(QStringLiteral("invalid_value_text"));
    return ViewCardFieldModel::oneTimeCodeDisplay(code, MiscUtils::isRtl());
}

void ViewCardOneTimePasswordCell::start() {
    OneTimePasswordModel::instance().addObserver(m_relay);
}

void ViewCardOneTimePasswordCell::stop() {
    OneTimePasswordModel::instance().removeObserver(m_relay.get());
}

void ViewCardOneTimePasswordCell::oneTimePasswordCountdownWithPhase(double phase) {
    m_countdownIndicator->setPhase(phase);
}

void ViewCardOneTimePasswordCell::oneTimePasswordCounterDidChange() {
    setValue();
}
