/*
 * Builds a password by one of two paths that passwordWithLength picks from the type: words, a
 * number and a separator for 0, characters from separate alphabets for the rest. Both draw through
 * randomUniform, and both ask the settings anew for each password, so a changed option counts from
 * the next one. The dictionary is read on first need and then kept. Making a password does not add
 * it to the history; that takes a call of addPasswordToHistory.
 */
#include "tools/PasswordGenerator.h"
#include "platform/Crypto.h"
#include "platform/NeverDestroyed.h"
#include "tools/PasswordSettings.h"
#include <QFile>
#include <QRegularExpression>
#include <limits>

namespace {
const QString lowerCase = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
// The three variants for this option leave out l, I, O, 0 and 1.
const QString lowerCaseNotSimilar = QStringLiteral("abcdefghijkmnopqrstuvwxyz");
const QString upperCase = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString upperCaseNotSimilar = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
const QString digits = QStringLiteral("1234567890");
const QString digitsNotSimilar = QStringLiteral("23456789");
const QString dictionaryPath = QStringLiteral(":/dictionary.txt");
} // namespace

PasswordGenerator &PasswordGenerator::instance() {
    static NeverDestroyed<PasswordGenerator> generator([] { return PasswordGenerator(PasswordSettings::instance()); });
    return *generator;
}

PasswordGenerator::PasswordGenerator(PasswordSettings &settings) : m_settings(settings) {}

QString PasswordGenerator::passwordWithLength(qint64 length, qint64 type) {
    if (length <= 0)
        return QString();
    return type == 0 ? memorablePasswordWithLength(length) : randomPasswordWithLength(length, type);
}

void PasswordGenerator::addPasswordToHistory(const QString &password) {
    m_history.append(password);
}

void PasswordGenerator::clearHistory() {
    m_history.clear();
}

void PasswordGenerator::eraseData() {
    clearHistory();
}

quint32 PasswordGenerator::randomUniform(quint32 bound) {
    if (bound < 2)
        return 0;
    // Reject the top values that would make the low remainders more likely.
    const quint32 limit = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % bound;
    quint32 value;
    // With a bound of 10 the limit is 4294967290: the six values from there up are drawn again,
    // and each remainder keeps 429496729 values. For every bound at least half of all values lie
    // below the limit, so the loop soon ends.
    do {
        value = Crypto::randomUInt32();
    } while (value >= limit);
    return value % bound;
}

// Picks an alphabet evenly, then a character from it, and makes each alphabet appear when the
// length allows. The length counts picked characters, so a surrogate pair counts once.
QString PasswordGenerator::randomPasswordWithLength(qint64 length, qint64 type) {
    const QList<QStringList> alphabets = alphabetsForType(type);
    QList<bool> used(alphabets.size(), false);
    qsizetype untouched = alphabets.size();
    QString password;
    for (qint64 p = 0; p < length; ++p) {
        const qint64 left = length - p;
        qsizetype chosen = 0;
        // The draw is free while more places are left than unused alphabets; after that each place
        // takes the first unused one. With 8 places and 4 alphabets, if only two were used in the
        // first six places, the last two go to the others. Here left is at least 1, so the search
        // below has an unused alphabet to find.
        if (left > untouched) {
            chosen = randomUniform(quint32(alphabets.size()));
        } else {
            while (used[chosen])
                ++chosen;
        }
        if (!used[chosen]) {
            used[chosen] = true;
            --untouched;
        }
        password += pick(alphabets[chosen]);
    }
    return password;
}

QList<QStringList> PasswordGenerator::alphabetsForType(qint64 type) const {
    // This type uses all ten digits even when similar characters are excluded.
    if (type == 3)
        return {characters(digits)};
    const bool notSimilar = m_settings.excludeSimilarCharacters();
    QList<QStringList> alphabets{characters(notSimilar ? lowerCaseNotSimilar : lowerCase),
                                 characters(notSimilar ? upperCaseNotSimilar : upperCase),
                                 characters(notSimilar ? digitsNotSimilar : digits)};
    if (type != 1) {
        const QStringList symbols = characters(symbolsAlphabet());
        if (!symbols.isEmpty())
            alphabets.append(symbols);
    }
    return alphabets;
}

// A length of 12 allows a first word of up to 6 characters and a number of up to 3 digits. If the
// draws are Stone, 47 and the separator -, the text has 8 characters; tree and another - bring it
// to 13, and the final cut leaves Stone47-tree.
QString PasswordGenerator::memorablePasswordWithLength(qint64 length) {
    QString text = dictionaryWordWithMaxLength(length / 2).value_or(QString());
    const QString separator = pick(characters(separatorAlphabet()));
    const qint64 maxDigits = length < 10 ? 1 : length < 12 ? 2 : length < 16 ? 3 : 4;
    text += randomNumberWithMaxLength(maxDigits);
    text += separator;
    // Ends because dictionary drops empty lines, so each word adds at least one character.
    while (length - text.size() > 2) {
        const auto word = dictionaryWordWithMaxLength(length - text.size());
        // Without a word that fits the separators below fill the rest.
        if (!word)
            break;
        text += *word;
        text += separator;
    }
    // An empty separator alphabet cannot happen (the default stands in), but never loop on it.
    const QString filler = separator.isEmpty() ? QStringLiteral("-") : separator;
    while (text.size() < length)
        text += filler;
    return text.left(length);
}

// Tries each word at most once from a random start, wrapping at the end, and takes the first that
// fits. The result is none only when the list is empty or no word fits.
std::optional<QString> PasswordGenerator::dictionaryWordWithMaxLength(qint64 maxLength) {
    const QStringList &words = dictionary();
    const qsizetype count = words.size();
    if (count == 0)
        return std::nullopt;
    const qsizetype start = randomUniform(quint32(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QString &word = words[(start + i) % count];
        if (word.size() > maxLength)
            continue;
        if (randomUniform(2) == 1)
            return word.left(1).toUpper() + word.mid(1);
        return word;
    }
    return std::nullopt;
}

QString PasswordGenerator::randomNumberWithMaxLength(qint64 maxDigits) {
    const QStringList all = characters(digits);
    // The count is drawn from 1 to maxDigits, and a limit below 1 still gives one digit. Redrawing
    // a leading 0 keeps the number from starting with one.
    const qint64 count = 1 + randomUniform(quint32(qMax<qint64>(maxDigits, 1)));
    QString first;
    do {
        first = pick(all);
    } while (first == QLatin1String("0"));
    QString number = first;
    for (qint64 i = 1; i < count; ++i)
        number += pick(all);
    return number;
}

QString PasswordGenerator::symbolsAlphabet() const {
    const QString alphabet = m_settings.symbolsAlphabet();
    return alphabet.isEmpty() ? PasswordSettings::defaultSymbolsAlphabet : alphabet;
}

QString PasswordGenerator::separatorAlphabet() const {
    const QString alphabet = m_settings.separatorAlphabet();
    return alphabet.isEmpty() ? PasswordSettings::defaultSeparatorAlphabet : alphabet;
}

const QStringList &PasswordGenerator::dictionary() {
    if (!m_dictionaryLoaded) {
        QFile file(dictionaryPath);
        // A failed read leaves the list unset; the next use tries again.
        if (file.open(QIODevice::ReadOnly)) {
            m_dictionary = QString::fromUtf8(file.readAll())
                               .split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
            m_dictionaryLoaded = true;
        }
    }
    return m_dictionary;
}

QStringList PasswordGenerator::characters(const QString &alphabet) {
    QStringList result;
    for (qsizetype i = 0; i < alphabet.size(); ++i) {
        if (alphabet[i].isHighSurrogate() && i + 1 < alphabet.size() && alphabet[i + 1].isLowSurrogate()) {
            result.append(alphabet.mid(i, 2));
            ++i;
        } else {
            result.append(QString(alphabet[i]));
        }
    }
    return result;
}

QString PasswordGenerator::pick(const QStringList &alphabet) {
    // randomUniform answers 0 for an empty list too, and index 0 would then be out of range.
    if (alphabet.isEmpty())
        return QString();
    return alphabet[randomUniform(quint32(alphabet.size()))];
}
