/*
 * Turns the secret text into a key, shows the code computed from it and refreshes the code and
 * countdown on ticks from the shared model. The cell registers a relay when its text is set and
 * removes it on destruction. Codes are computed on demand and not stored.
 */
#include "extension/ui/SEShowAccountOneTimePasswordCell.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "tools/OneTimePasswordModel.h"
#include "tools/OneTimePasswordModelObserver.h"
#include "tools/ui/CountdownIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

// The tick holds its observers weakly through shared pointers; the cell is a widget, so a small
// relay stands for it.
class SEShowAccountOneTimePasswordCell::Relay : public OneTimePasswordModelObserver {
public:
    explicit Relay(SEShowAccountOneTimePasswordCell *cell) : m_cell(cell) {}
    void oneTimePasswordCountdownWithPhase(double phase) override {
        // The guarded pointer turns null once the cell is gone, so a late tick does nothing.
        if (m_cell)
            m_cell->m_countdownIndicator->setPhase(phase);
    }
    void oneTimePasswordCounterDidChange() override {
        if (m_cell)
            m_cell->setValueText(m_cell->displayValue().value_or(QString()));
    }

private:
    QPointer<SEShowAccountOneTimePasswordCell> m_cell;
};

// The relay only stores the pointer here and is not registered yet, so no tick can arrive before
// the indicator exists.
SEShowAccountOneTimePasswordCell::SEShowAccountOneTimePasswordCell(QWidget *parent)
    : SEShowAccountCell(parent), m_relay(std::make_shared<Relay>(this)) {
    m_countdownIndicator = new CountdownIndicator(this);
    m_countdownIndicator->setAccessibleName(QStringLiteral("countdownIndicator"));
    // Index 0 puts the countdown before the value.
    valueRow()->insertWidget(0, m_countdownIndicator);
}

SEShowAccountOneTimePasswordCell::~SEShowAccountOneTimePasswordCell() {
    stop();
}

// The key must be set first, because both the indicator's visibility and the shown code depend on
// it.
void SEShowAccountOneTimePasswordCell::setOneTimePassword(const QString &text) {
    m_secretKey = OneTimePasswordModel::instance().secretKeyFromString(text);
    setPrompt(Strings::localized(QStringLiteral("one_time_password_prompt")));
    copyButton()->setAccessibleDescription(promptField()->text());
    m_countdownIndicator->setVisible(m_secretKey.has_value());
    setValueText(displayValue().value_or(QString()));
    start();
}

std::optional<QString> SEShowAccountOneTimePasswordCell::clipboardValue() const {
    if (!m_secretKey)
        return std::nullopt;
    return OneTimePasswordModel::instance().passcodeForSecretKey(*m_secretKey);
}

// Only a code with characters is split; none and empty pass through unchanged.
std::optional<QString> SEShowAccountOneTimePasswordCell::displayValue() const {
    const std::optional<QString> code = clipboardValue();
    if (!code || code->isEmpty())
        return code;
    return OneTimePasswordModel::displayCode(*code, MiscUtils::isRtl());
}

void SEShowAccountOneTimePasswordCell::start() {
    OneTimePasswordModel::instance().addObserver(m_relay);
}

// Removal goes by the raw address of the same relay that start registered.
void SEShowAccountOneTimePasswordCell::stop() {
    OneTimePasswordModel::instance().removeObserver(m_relay.get());
}
