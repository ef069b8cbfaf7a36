#pragma once

#include "extension/ui/SEShowAccountCell.h"
#include "tools/OneTimePasswordSecretKey.h"

#include <memory>

class CountdownIndicator;

// The one-time-password row: the current code (split in halves for reading), a countdown of its
// 30-second step, and copy of the plain code. It follows the shared tick while it exists.
class SEShowAccountOneTimePasswordCell : public SEShowAccountCell {
    Q_OBJECT
public:
    explicit SEShowAccountOneTimePasswordCell(QWidget *parent = nullptr);
    ~SEShowAccountOneTimePasswordCell() override;

    // The account's secret text; a text without a secret shows no code and copies nothing.
    void setOneTimePassword(const QString &text);
    // The code as shown: split unless the interface is right to left; none without a secret.
    std::optional<QString> displayValue() const;
    // The plain code; none without a secret.
    std::optional<QString> clipboardValue() const;
    CountdownIndicator *countdownIndicator() const { return m_countdownIndicator; }

protected:
    std::optional<QString> copyValue() const override { return clipboardValue(); }

private:
    class Relay;
    void start();
    void stop();

    std::optional<OneTimePasswordSecretKey> m_secretKey;
    CountdownIndicator *m_countdownIndicator = nullptr;
    std::shared_ptr<Relay> m_relay;
};
