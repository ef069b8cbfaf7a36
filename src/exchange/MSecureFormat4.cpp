/*
 * Imports the rows of an mSecure 4 CSV export, in which a row names its record type but not its
 * fields, by looking the type up in built-in tables and naming the values by their position. The
 * constructor loads the tables through setTables, and this has to happen before any row is read.
 * sanitizeData works on the raw bytes and hides line breaks that sanitizeCardNotes restores.
 * Within a row, formatDidStartCard clears the remembered field names, the type column fills them,
 * and columns from 4 on use them, so the type must be seen before the values.
 */
#include "exchange/MSecureFormat4.h"

#include "exchange/ImportText.h"

namespace {

// The three members work as one lookup: a name found in types is reduced to its English form, and
// that form is the key into fields and symbols. A key spelled differently from the English entry
// in types is never found, and the record then loses its field names or symbol without any error.
struct MSecure4Tables {
    // A flat list of ten languages with 19 names each, 190 in all. The place within a block
    // identifies the type, so each block must keep the English order. One name added to or dropped
    // from a block would shift all later languages onto the wrong types.
    QStringList types;
    // The names follow the order in which the export writes the values. Nothing else links a name
    // to its value, so the order matters as much as the spelling.
    QHash<QString, QStringList> fields;
    // May lack a type: Birthdays, Clothes Size and Note have no entry here, and for them no symbol
    // is reported.
    QHash<QString, QString> symbols;
};

const MSecure4Tables &msecure4Tables() {
    // A function-local static is initialised once, even when several threads arrive together, and
    // lives until the program ends, so the returned reference stays valid. The lambda is called on
    // the spot, which lets the tables be filled step by step and still be const.
    static const MSecure4Tables tables = [] {
        MSecure4Tables t;
        // The English block comes first because the remainder of an index divided by 19 leads into
        // it. Kreditkarten stands at index 43, 43 % 19 is 5, and index 5 is Credit Cards. Some
        // names occur more than once, such as Note at 11 and 87 or Frequent Flyer at 7 and 45. The
        // search stops at the first, which changes nothing because the repeats share a remainder,
        // 11 and 7 here. A repeat with a different remainder would be taken for the type that
        // comes first.
        t.types = QStringList{QStringLiteral("Bank Accounts"),
                              QStringLiteral("Birthdays"),
                              QStringLiteral("Calling Cards"),
                              QStringLiteral("Clothes Size"),
                              QStringLiteral("Combinations"),
                              QStringLiteral("Credit Cards"),
                              QStringLiteral("Email Accounts"),
                              QStringLiteral("Frequent Flyer"),
                              QStringLiteral("Identity"),
                              QStringLiteral("Insurance"),
                              QStringLiteral("Memberships"),
                              QStringLiteral("Note"),
                              QStringLiteral("Passport"),
                              QStringLiteral("Prescriptions"),
                              QStringLiteral("Registration Codes"),
                              QStringLiteral("Social Security"),
                              QStringLiteral("Vehicle Info"),
                              QStringLiteral("Voice Mail"),
                              QStringLiteral("Web Logins"),
                              QStringLiteral("Банковские счета"),
                              QStringLiteral("Дни рождения"),
                              QStringLiteral("Телефонные карты"),
                              QStringLiteral("Размер одежды"),
                              QStringLiteral("Комбинации"),
                              QStringLiteral("Кредитные карты"),
                              QStringLiteral("Учетные записи электронной почты"),
                              QStringLiteral("Часто летающий пассажир"),
                              QStringLiteral("Удостоверение личности"),
                              QStringLiteral("Страхование"),
                              QStringLiteral("Членство"),
                              QStringLiteral("Заметка"),
                              QStringLiteral("Паспорт"),
                              QStringLiteral("Предписания"),
                              QStringLiteral("Коды регистрации"),
                              QStringLiteral("Социальное обеспечение"),
                              QStringLiteral("Данные об автомобиле"),
                              QStringLiteral("Голосовая почта"),
                              QStringLiteral("Сайты Интернет"),
                              QStringLiteral("Bankkonten"),
                              QStringLiteral("Geburtstage"),
                              QStringLiteral("Telefon-Karten"),
                              QStringLiteral("Kleidergröße"),
                              QStringLiteral("Kombinationen"),
                              QStringLiteral("Kreditkarten"),
                              QStringLiteral("E-Mail-Konten"),
                              QStringLiteral("Frequent Flyer"),
                              QStringLiteral("Identität"),
                              QStringLiteral("Versicherung"),
                              QStringLiteral("Mitgliedschaften"),
                              QStringLiteral("Hinweis"),
                              QStringLiteral("Reisepass"),
                              QStringLiteral("Rezepte"),
                              QStringLiteral("Registrierungscodes"),
                              QStringLiteral("Soziale Sicherheit"),
                              QStringLiteral("Fahrzeug-Info"),
                              QStringLiteral("Sprachmitteilung"),
                              QStringLiteral("Web-Anmeldungen"),
                              QStringLiteral("Cuentas bancarias"),
                              QStringLiteral("Cumpleaños"),
                              QStringLiteral("Tarjetas de llamada"),
                              QStringLiteral("Talla de ropa"),
                              QStringLiteral("Combinaciones"),
                              QStringLiteral("Tarjetas de crédito"),
                              QStringLiteral("Correos electrónicos"),
                              QStringLiteral("Viajero frecuente"),
                              QStringLiteral("Identidad"),
                              QStringLiteral("Seguro"),
                              QStringLiteral("Asociaciones"),
                              QStringLiteral("Nota"),
                              QStringLiteral("Pasaporte"),
                              QStringLiteral("Recetas"),
                              QStringLiteral("Códigos de registro"),
                              QStringLiteral("Seguridad social"),
                              QStringLiteral("Info. de vehículo"),
                              QStringLiteral("Correo de voz"),
                              QStringLiteral("Inicios de sesión"),
                              QStringLiteral("Comptes bancaires"),
                              QStringLiteral("Anniversaires"),
                              QStringLiteral("Cartes d'appel"),
                              QStringLiteral("Taille des vêtements"),
                              QStringLiteral("Combinaisons"),
                              QStringLiteral("Cartes de crédit"),
                              QStringLiteral("Comptes de courrier électronique"),
                              QStringLiteral("Voyageur fréquent"),
                              QStringLiteral("Identité"),
                              QStringLiteral("Assurance"),
                              QStringLiteral("Associations"),
                              QStringLiteral("Note"),
                              QStringLiteral("Passeport"),
                              QStringLiteral("Ordonnances"),
                              QStringLiteral("Codes d'enregistrement"),
                              QStringLiteral("Sécurité sociale"),
                              QStringLiteral("Fiche de véhicule"),
                              QStringLiteral("Messagerie vocale"),
                              QStringLiteral("Identifiants web"),
                              QStringLiteral("Conti bancari"),
                              QStringLiteral("Compleanni"),
                              QStringLiteral("Biglietti da visita"),
                              QStringLiteral("Taglia abbigliamento"),
                              QStringLiteral("Combinazioni"),
                              QStringLiteral("Carte di credito"),
                              QStringLiteral("Account email"),
                              QStringLiteral("Frequent flyer"),
                              QStringLiteral("Identità"),
                              QStringLiteral("Assicurazione"),
                              QStringLiteral("Iscrizioni"),
                              QStringLiteral("Nota"),
                              QStringLiteral("Passaporto"),
                              QStringLiteral("Prescrizioni"),
                              QStringLiteral("Codici di registrazione"),
                              QStringLiteral("SSN"),
                              QStringLiteral("Info sul veicolo"),
                              QStringLiteral("Segreteria telefonica"),
                              QStringLiteral("Accessi web"),
                              QStringLiteral("銀行口座"),
                              QStringLiteral("誕生日"),
                              QStringLiteral("テレフォンカード"),
                              QStringLiteral("洋服のサイズ"),
                              QStringLiteral("コンビネーション"),
                              QStringLiteral("クレジットカード"),
                              QStringLiteral("電子メールアカウント"),
                              QStringLiteral("航空会社顧客優遇サービス"),
                              QStringLiteral("身元"),
                              QStringLiteral("保険"),
                              QStringLiteral("メンバーシップ"),
                              QStringLiteral("メモ"),
                              QStringLiteral("パスポート"),
                              QStringLiteral("処方箋"),
                              QStringLiteral("登録番号"),
                              QStringLiteral("社会保障"),
                              QStringLiteral("車両情報"),
                              QStringLiteral("ボイスメール"),
                              QStringLiteral("ウェブログイン"),
                              QStringLiteral("은행 구좌"),
                              QStringLiteral("생일"),
                              QStringLiteral("콜링 카드"),
                              QStringLiteral("옷 사이즈"),
                              QStringLiteral("조합"),
                              QStringLiteral("신용카드"),
                              QStringLiteral("이메일 계정"),
                              QStringLiteral("항공사 상용고객"),
                              QStringLiteral("ID"),
                              QStringLiteral("보험"),
                              QStringLiteral("회원제"),
                              QStringLiteral("노트"),
                              QStringLiteral("여권"),
                              QStringLiteral("처방전"),
                              QStringLiteral("등록 코드"),
                              QStringLiteral("사회 보장"),
                              QStringLiteral("자동차 정보"),
                              QStringLiteral("음성 메시지"),
                              QStringLiteral("웹 로그인"),
                              QStringLiteral("Konta Bankowe"),
                              QStringLiteral("Urodziny"),
                              QStringLiteral("Karty telefoniczne"),
                              QStringLiteral("Rozmiary ubrań"),
                              QStringLiteral("Połączenia"),
                              QStringLiteral("Karty kredytowe"),
                              QStringLiteral("Konta Emailowe"),
                              QStringLiteral("Program Frequent Flye"),
                              QStringLiteral("Tożsamość"),
                              QStringLiteral("Ubezpieczenia"),
                              QStringLiteral("Członkostwa"),
                              QStringLiteral("Notatki"),
                              QStringLiteral("Paszport"),
                              QStringLiteral("Recepty"),
                              QStringLiteral("Kody rejestracyjn"),
                              QStringLiteral("Numer PESEL"),
                              QStringLiteral("Dane pojazdów"),
                              QStringLiteral("Poczta głosowa"),
                              QStringLiteral("Loginy internetow"),
                              QStringLiteral("Contas Bancárias"),
                              QStringLiteral("Aniversários"),
                              QStringLiteral("Cartões Telefônicos"),
                              QStringLiteral("Tamanho de Roupas"),
                              QStringLiteral("Combinações"),
                              QStringLiteral("Cartões de Crédito"),
                              QStringLiteral("Contas de E-mail"),
                              QStringLiteral("Programas de Milhas"),
                              QStringLiteral("Identidade"),
                              QStringLiteral("Segurança"),
                              QStringLiteral("Membros"),
                              QStringLiteral("Nota"),
                              QStringLiteral("Passaporte"),
                              QStringLiteral("Prescrições"),
                              QStringLiteral("Códigos de Registro"),
                              QStringLiteral("CPF"),
                              QStringLiteral("Informações do Veículo"),
                              QStringLiteral("Caixa Postal (Voz)"),
                              QStringLiteral("Sites")};
        // Position n in a list names column n + 4, so Account Number belongs to column 4 and Phone
        // No. to column 8.
        t.fields.insert(QStringLiteral("Bank Accounts"),
                        QStringList{QStringLiteral("Account Number"), QStringLiteral("PIN"), QStringLiteral("Name"),
                                    QStringLiteral("Branch"), QStringLiteral("Phone No.")});
        t.symbols.insert(QStringLiteral("Bank Accounts"), QStringLiteral("bank"));
        t.fields.insert(QStringLiteral("Birthdays"), QStringList{QStringLiteral("Date")});
        t.fields.insert(QStringLiteral("Calling Cards"),
                        QStringList{QStringLiteral("Access No."), QStringLiteral("PIN")});
        t.symbols.insert(QStringLiteral("Calling Cards"), QStringLiteral("phone"));
        t.fields.insert(QStringLiteral("Clothes Size"),
                        QStringList{QStringLiteral("Shirt Size"), QStringLiteral("Pant Size"),
                                    QStringLiteral("Shoe Size"), QStringLiteral("Dress Size")});
        t.fields.insert(QStringLiteral("Combinations"), QStringList{QStringLiteral("Code")});
        t.symbols.insert(QStringLiteral("Combinations"), QStringLiteral("lock"));
        // Security Code is last, in column 9, after the bank in column 8. Sorting this list for
        // looks would file the values under each other's names.
        t.fields.insert(QStringLiteral("Credit Cards"),
                        QStringList{QStringLiteral("Card No."), QStringLiteral("Expiration Date"),
                                    QStringLiteral("Name"), QStringLiteral("PIN"), QStringLiteral("Bank"),
                                    QStringLiteral("Security Code")});
        t.symbols.insert(QStringLiteral("Credit Cards"), QStringLiteral("credit_card"));
        t.fields.insert(QStringLiteral("Email Accounts"),
                        QStringList{QStringLiteral("Username"), QStringLiteral("Password"), QStringLiteral("POP3 Host"),
                                    QStringLiteral("SMTP Host")});
        t.symbols.insert(QStringLiteral("Email Accounts"), QStringLiteral("email"));
        t.fields.insert(QStringLiteral("Frequent Flyer"),
                        QStringList{QStringLiteral("Number"), QStringLiteral("URL"), QStringLiteral("Username"),
                                    QStringLiteral("Password"), QStringLiteral("Mileage")});
        t.symbols.insert(QStringLiteral("Frequent Flyer"), QStringLiteral("airplane"));
        // The longest list of this table, 18 names for columns 4 to 21. Address2 and Email2 are
        // columns of their own and need their own entries, or the names after them would slip by
        // one.
        t.fields.insert(QStringLiteral("Identity"),
                        QStringList{QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                    QStringLiteral("Nick Name"), QStringLiteral("Company"), QStringLiteral("Title"),
                                    QStringLiteral("Address"), QStringLiteral("Address2"), QStringLiteral("City"),
                                    QStringLiteral("State"), QStringLiteral("Country"), QStringLiteral("Zip"),
                                    QStringLiteral("Home Phone"), QStringLiteral("Office Phone"),
                                    QStringLiteral("Mobile Phone"), QStringLiteral("Email"), QStringLiteral("Email2"),
                                    QStringLiteral("Skype"), QStringLiteral("Website")});
        t.symbols.insert(QStringLiteral("Identity"), QStringLiteral("user"));
        t.fields.insert(QStringLiteral("Insurance"),
                        QStringList{QStringLiteral("Policy No."), QStringLiteral("Group No."),
                                    QStringLiteral("Insured"), QStringLiteral("Date"), QStringLiteral("Phone No.")});
        t.symbols.insert(QStringLiteral("Insurance"), QStringLiteral("insurance"));
        t.fields.insert(QStringLiteral("Memberships"),
                        QStringList{QStringLiteral("Account No."), QStringLiteral("Name"), QStringLiteral("Date")});
        t.symbols.insert(QStringLiteral("Memberships"), QStringLiteral("membership"));
        // Note precedes Passport in the type list but has no field list, so values from column 4
        // on in such a record get an empty name.
        t.fields.insert(QStringLiteral("Passport"),
                        QStringList{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Type"),
                                    QStringLiteral("Issuing Country"), QStringLiteral("Issuing Authority"),
                                    QStringLiteral("Nationality"), QStringLiteral("Expiration"),
                                    QStringLiteral("Place of Birth")});
        t.symbols.insert(QStringLiteral("Passport"), QStringLiteral("passport"));
        t.fields.insert(QStringLiteral("Prescriptions"),
                        QStringList{QStringLiteral("RX Number"), QStringLiteral("Name"), QStringLiteral("Doctor"),
                                    QStringLiteral("Pharmacy"), QStringLiteral("Phone No.")});
        t.symbols.insert(QStringLiteral("Prescriptions"), QStringLiteral("health_insurance"));
        t.fields.insert(QStringLiteral("Registration Codes"),
                        QStringList{QStringLiteral("Number"), QStringLiteral("Date")});
        t.symbols.insert(QStringLiteral("Registration Codes"), QStringLiteral("cd"));
        t.fields.insert(QStringLiteral("Social Security"),
                        QStringList{QStringLiteral("Name"), QStringLiteral("Number")});
        t.symbols.insert(QStringLiteral("Social Security"), QStringLiteral("social_security"));
        t.fields.insert(QStringLiteral("Vehicle Info"),
                        QStringList{QStringLiteral("License No."), QStringLiteral("VIN"),
                                    QStringLiteral("Date Purchased"), QStringLiteral("Tire Size")});
        t.symbols.insert(QStringLiteral("Vehicle Info"), QStringLiteral("car"));
        t.fields.insert(QStringLiteral("Voice Mail"), QStringList{QStringLiteral("Access No."), QStringLiteral("PIN")});
        // Shared with Calling Cards. Symbols need not be unique, because they are looked up by
        // type and not the other way round.
        t.symbols.insert(QStringLiteral("Voice Mail"), QStringLiteral("phone"));
        t.fields.insert(QStringLiteral("Web Logins"),
                        QStringList{QStringLiteral("URL"), QStringLiteral("Username"), QStringLiteral("Password")});
        t.symbols.insert(QStringLiteral("Web Logins"), QStringLiteral("web_site"));
        // Not one of the record types above but the fallback for a type name that the list does
        // not hold. The numbered names keep the values apart: column 4 becomes Field 1 and column
        // 18 becomes Field 15, while column 19 finds no name left and gets an empty one.
        t.fields.insert(QStringLiteral("Unassigned"),
                        QStringList{QStringLiteral("Field 1"), QStringLiteral("Field 2"), QStringLiteral("Field 3"),
                                    QStringLiteral("Field 4"), QStringLiteral("Field 5"), QStringLiteral("Field 6"),
                                    QStringLiteral("Field 7"), QStringLiteral("Field 8"), QStringLiteral("Field 9"),
                                    QStringLiteral("Field 10"), QStringLiteral("Field 11"), QStringLiteral("Field 12"),
                                    QStringLiteral("Field 13"), QStringLiteral("Field 14"),
                                    QStringLiteral("Field 15")});
        return t;
    }();
    return tables;
}

// Tables handed to setTables need a field list under exactly this key. Without it the lookup
// yields an empty list, and the values of an unknown type go without names.
const QString unassignedType = QStringLiteral("Unassigned");

} // namespace

MSecureFormat4::MSecureFormat4() {
    setName(QStringLiteral("mSecure 4"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start mSecure on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Choose File > Export > CSV File\n"
                                   "- Save the CSV file"));
    const MSecure4Tables &tables = msecure4Tables();
    // 19 is the number of types in one language, not the length of the list. With 190 a translated
    // name would remain its own key, and Bankkonten would find neither fields nor symbol. The
    // number has to change together with the English block.
    setTables(tables.types, 19, tables.fields, tables.symbols);
}

// Replaces all four table members instead of adding to them, so a second call leaves nothing of
// the first behind. If types has entries, typeCount must be above zero, because the type lookup
// divides by it, and the list must consist of whole blocks of that size.
void MSecureFormat4::setTables(const QStringList &types, qint64 typeCount, const QHash<QString, QStringList> &fields,
                               const QHash<QString, QString> &symbols) {
    // Qt's containers are implicitly shared, so these assignments duplicate no table data as long
    // as neither side is changed.
    m_msTypes = types;
    m_msTypeCount = typeCount;
    m_msFields = fields;
    m_msSymbols = symbols;
    // Column 1 is left out because formatDidFindField interprets the record type itself. Columns
    // from 4 on have no fixed role either, as their meaning depends on that type.
    setCsvFields({{0, labelRole}, {2, titleRole}, {3, notesRole}});
}

// Searches decoded text rather than bytes, so the test sees characters whatever the encoding is,
// and the result goes back in that same encoding. sanitizeCardNotes is the counterpart and has to
// look for the same replacement text.
QByteArray MSecureFormat4::sanitizeData(const QByteArray &data) {
    // The program writes line breaks inside a value as vertical tabs; the notes turn them back.
    QString text = ImportText::decode(data, encoding());
    // Without a vertical tab the input is returned as it came, which saves the encoding step and
    // keeps the bytes exactly as they were.
    if (!text.contains(u'\v'))
        return data;
    // The replacement is two characters, a backslash and the letter n. A real line break put in at
    // this stage could be read as the end of a CSV row if the value is not quoted. The three
    // characters a, vertical tab, b thus become four.
    return ImportText::encode(text.replace(u'\v', QStringLiteral("\\n")), encoding());
}

QString MSecureFormat4::sanitizeCardNotes(const QString &notes) {
    // replace() changes the string it is called on, so it runs on a copy of the const argument.
    // Each backslash and n pair becomes one newline, and notes without such a pair come back
    // unchanged.
    return QString(notes).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

void MSecureFormat4::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // A new row must not inherit the names of the row before it. If no type arrives for a row, the
    // empty optional gives its values empty names instead of, say, the credit card fields of the
    // previous record.
    m_fieldNames.reset();
}

// Takes one value and its column, counted from 0. Column 1 prepares the state that columns from 4
// on rely on. Columns 0, 2 and 3 pass through both branches without effect, since setCsvFields has
// given them their roles.
void MSecureFormat4::formatDidFindField(const QString &text, qint64 index) {
    if (index == 1) {
        // The comparison is exact, case included: Frequent flyer and Frequent Flyer are separate
        // entries, and a name with an extra space counts as unknown.
        const qsizetype position = m_msTypes.indexOf(text);
        if (position < 0) {
            // An unknown or empty type still keeps its values under numbered names. The early
            // return also means that no symbol is set and that the index -1 never reaches the at()
            // call below.
            m_fieldNames = m_msFields.value(unassignedType);
            return;
        }
        // Folds a name of any listed language onto the first block. Сайты Интернет is at index 37,
        // 37 % 19 is 18, and entry 18 is Web Logins. An English name has an index below 19 and
        // stays as it is.
        const QString english = m_msTypes.at(position % m_msTypeCount);
        const auto fields = m_msFields.constFind(english);
        // A known type without a list, such as Note, ends with an empty optional and not with the
        // fallback list, so its values do not turn into Field 1 and so on. Otherwise the list is
        // copied, and the names do not depend on the iterator.
        m_fieldNames = fields != m_msFields.constEnd() ? std::optional(*fields) : std::nullopt;
        const auto symbol = m_msSymbols.constFind(english);
        // A type without a symbol causes no call at all, rather than a call with an empty string.
        if (symbol != m_msSymbols.constEnd())
            formatDidFindCardSymbol(*symbol);
    } else if (index >= 4) {
        // The four leading columns are group, type, title and notes, so column 4 is position 0. In
        // a Credit Cards record column 9 gives position 5, which is Security Code.
        const qint64 position = index - 4;
        // The optional is tested first because reading an empty one is undefined behaviour. A
        // column past the end of the list gets an empty name, for example column 5 of a
        // Combinations record, whose single name serves column 4.
        const QString name = m_fieldNames && position < m_fieldNames->size() ? m_fieldNames->at(position) : QString();
        // The value is passed on even when its name or its text is empty; nothing is filtered out
        // here.
        formatDidFindFieldName(name, text);
    }
}
