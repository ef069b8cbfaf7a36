/*
 * Lists past values and reports the user's choice through two signals. Copying puts the selected
 * text on the clipboard and then finishes, while Cancel only finishes. The Clear button changes
 * nothing here: it emits historianDidClear, and the list empties when the host answers by calling
 * clear().
 */
#include "mainwindow/ui/HistoryViewController.h"

#include "platform/Strings.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/Outlet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HistoryViewController::HistoryViewController(const QStringList &values, int fieldIndex, QWidget *parent)
    : QWidget(parent), m_values(values), m_fieldIndex(fieldIndex),
      m_matrix(Outlet::named(new QListWidget(this), QStringLiteral("matrix"))),
      m_copyButton(Outlet::named(new QPushButton(Strings::localized(QStringLiteral("copy_command")), this),
                                 QStringLiteral("aCopyButton"))),
      m_clearButton(Outlet::named(new QPushButton(Strings::localized(QStringLiteral("clear_button")), this),
                                  QStringLiteral("clearButton"))),
      m_cancelButton(Outlet::named(new QPushButton(Strings::localized(QStringLiteral("cancel_button")), this),
                                   QStringLiteral("cancelButton"))) {
    setObjectName(QStringLiteral("HistoryViewController"));
    auto *title = Outlet::named(new QLabel(Strings::localized(QStringLiteral("history_title")), this),
                                QStringLiteral("titleField"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_matrix->setSelectionMode(QAbstractItemView::SingleSelection);
    m_matrix->addItems(values);
    // Nothing is selected at first; the itemSelectionChanged handler below turns Copy on and off
    // from then on.
    m_copyButton->setEnabled(false);
    m_copyButton->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_clearButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_copyButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_matrix, 1);
    layout->addLayout(buttons);
    // A card field's history is fixed in height when built: 3 values give 216 pixels. With -1 no
    // size is set.
    if (fieldIndex != -1) {
        setFixedHeight(heightForValueCount(values.size()));
        setMinimumWidth(260);
    }

    connect(m_matrix, &QListWidget::itemSelectionChanged, this,
            [this] { m_copyButton->setEnabled(!m_matrix->selectedItems().isEmpty()); });
    // Activating a row does the same as selecting it and pressing Copy.
    connect(m_matrix, &QListWidget::itemActivated, this, &HistoryViewController::copyButtonDidClick);
    connect(m_copyButton, &QPushButton::clicked, this, &HistoryViewController::copyButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { Q_EMIT historianDidFinish(this); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { Q_EMIT historianDidClear(this); });
}

int HistoryViewController::heightForValueCount(qsizetype count) {
    // The count is capped before it is narrowed to int, so a huge list cannot overflow. No values
    // give 150, and 12 or 40 values both give 414.
    return 150 + 22 * int(qMin<qsizetype>(count, 12));
}

void HistoryViewController::copyButtonDidClick() {
    const QList<QListWidgetItem *> selected = m_matrix->selectedItems();
    // With no selection the clipboard is left alone, but the view still finishes.
    if (!selected.isEmpty())
        ClipboardModel::instance().copyText(selected.first()->text(), true);
    Q_EMIT historianDidFinish(this);
}

void HistoryViewController::clear() {
    // The list and the stored copy are emptied together, so values() keeps matching the rows. The
    // height set in the constructor stays.
    m_matrix->clear();
    m_values.clear();
    m_copyButton->setEnabled(false);
    m_clearButton->setEnabled(false);
}
