#pragma once

#include <QWidget>

class QLabel;
class StrengthIndicatorModel;

// The strength bar: four cells coloured by the rating of the last password given, and the crack
// time below them. The rating runs off the main thread; the bar shows it when it arrives.
class StrengthIndicator : public QWidget {
    Q_OBJECT
public:
    explicit StrengthIndicator(QWidget *parent = nullptr);

    void setPassword(const QString &password);
    StrengthIndicatorModel *model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void strengthDidChange();

    StrengthIndicatorModel *m_model;
    QWidget *m_bar;
    QLabel *m_crackTime;
};
