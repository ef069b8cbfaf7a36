/*
 * Collects the cells of each line and, when the line ends, adds its field to a new card or to the
 * one already begun for the same category and title. Unfinished builders stay in m_cardBuilders
 * until the document ends, because a later line may still add to them.
 */
#include "exchange/MindWalletFormat.h"

MindWalletFormat::MindWalletFormat() {
    setName(QStringLiteral("MindWallet"));
    setInstructions(QStringLiteral("- In MindWallet choose Export/Import > Export > Export to CSV\n"
                                   "- Copy the file \"exported.csv\" from the program's csv folder to your computer"));
}

void MindWalletFormat::csvReaderDidBeginDocument() {
    m_cardBuilders.clear();
    m_cardIndexes.clear();
}

void MindWalletFormat::csvReaderDidBeginLine(qint64) {
    m_fields.clear();
}

void MindWalletFormat::csvReaderDidReadField(const QString &field, qint64) {
    m_fields.append(field);
}

void MindWalletFormat::csvReaderDidEndLine(qint64 lineNumber) {
    if (lineNumber == 1 || m_fields.size() < 5)
        return;
    const QString &category = m_fields.at(0);
    const QString &title = m_fields.at(1);
    const QString key = QStringLiteral("label:%1 title:%2").arg(category, title);
    const auto found = m_cardIndexes.constFind(key);
    if (found == m_cardIndexes.constEnd()) {
        formatDidStartCard();
        formatDidFindCardTitle(sanitizeCardTitle(title));
        formatDidFindLabel(sanitizeLabelName(category));
    } else {
        // Makes the stored builder the current one, so the field below lands in it. Its slot stays
        // empty until the builder is moved back at the end.
        setCardBuilder(std::move(m_cardBuilders.at(*found)));
    }
    formatDidFindFieldName(sanitizeFieldName(m_fields.at(3)), sanitizeFieldValue(m_fields.at(4)));
    if (found == m_cardIndexes.constEnd()) {
        // The size is taken before the push, so it equals the new builder's position: 0 for the
        // first card.
        m_cardIndexes.insert(key, m_cardBuilders.size());
        m_cardBuilders.push_back(takeCardBuilder());
    } else {
        m_cardBuilders.at(*found) = takeCardBuilder();
    }
}

void MindWalletFormat::csvReaderDidEndDocument() {
    for (const std::unique_ptr<XCardBuilder> &builder : m_cardBuilders)
        addCard(*builder->build());
    m_cardBuilders.clear();
    m_cardIndexes.clear();
}
