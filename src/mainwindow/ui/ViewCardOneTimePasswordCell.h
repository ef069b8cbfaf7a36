#pragma once

#include "mainwindow/ui/ViewCardFieldCell.h"
#include "tools/OneTimePasswordSecretKey.h"

#include <optional>

class CountdownIndicator;

// A one-time-password row: the current code in two halves in place of the secret, and the pie
// that shows what is left of the 30-second step. It follows the shared tick while it is shown.
class ViewCardOneTimePasswordCell : public ViewCardFieldCell {
    Q_OBJECT
public:
    explicit ViewCardOneTimePasswordCell(QWidget *parent = nullptr);
    ~ViewCardOneTimePasswordCell() override;

    // The current code, unsplit; empty without a readable secret.
    QString clipboardValue() const override;
    QString displayValue() const override;
    void start() override;
    void stop() override;

    CountdownIndicator *countdownIndicator() const { return m_countdownIndicator; }

    void oneTimePasswordCountdownWithPhase(double phase);
    void oneTimePasswordCounterDidChange();

protected:
    void setViews() override;

private:
    class Relay;

    std::optional<OneTimePasswordSecretKey> m_secretKey;
    CountdownIndicator *m_countdownIndicator;
    std::shared_ptr<Relay> m_relay;
};
