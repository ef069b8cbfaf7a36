/*
 * Supplies the record types, field names and symbols of an mSecure 5 export and hands them to
 * setTables in the constructor. Rows are then matched as MSecureFormat4 defines it, by type name
 * first and by column position after that. The tables are built once and serve every instance.
 * They hold a single language, so the number of types per language is the length of the type list.
 * They stand apart from the mSecure 4 tables because the two exports order their columns
 * differently, even for types that share a name.
 */
#include "exchange/MSecureFormat5.h"

namespace {

// Every entry of types has a key in both fields and symbols here. A new type needs its name in
// types above all: that list is searched first, and a type present only in the other two would be
// treated as unknown.
struct MSecure5Tables {
    QStringList types;
    QHash<QString, QStringList> fields;
    QHash<QString, QString> symbols;
};

const MSecure5Tables &mSecure5Tables() {
    // Filled on the first call and kept from then on, so creating the format again does not
    // rebuild the lists. setTables takes const references and stores its own copies, so it never
    // writes to this object.
    static const MSecure5Tables tables = [] {
        MSecure5Tables t;
        // Many names are singular, Bank Account rather than Bank Accounts, and matching is exact,
        // so the mSecure 4 list would not recognise them. There are 22 entries and the divisor is
        // also 22, so the remainder equals the index: Login at 9 stays 9. With only one language
        // block, the order of this list has no effect on the result.
        t.types = QStringList{
            QStringLiteral("Bank Account"),    QStringLiteral("Calling Card"),     QStringLiteral("Combination"),
            QStringLiteral("Credit Card"),     QStringLiteral("Drivers License"),  QStringLiteral("Email Account"),
            QStringLiteral("Frequent Flyer"),  QStringLiteral("Identity"),         QStringLiteral("Insurance Info"),
            QStringLiteral("Login"),           QStringLiteral("Membership"),       QStringLiteral("Outdoor License"),
            QStringLiteral("Passport"),        QStringLiteral("Prescription"),     QStringLiteral("Registration Code"),
            QStringLiteral("Reward Program"),  QStringLiteral("Router Settings"),  QStringLiteral("Secure Note"),
            QStringLiteral("Social Security"), QStringLiteral("Software License"), QStringLiteral("Vehicle Info"),
            QStringLiteral("Voice Mail")};
        // Routing Number and Account Type come before the phone number and push it to column 10;
        // the mSecure 4 list has the phone number in column 8.
        t.fields.insert(QStringLiteral("Bank Account"),
                        QStringList{QStringLiteral("Account Number"), QStringLiteral("PIN"), QStringLiteral("Name"),
                                    QStringLiteral("Branch"), QStringLiteral("Routing Number"),
                                    QStringLiteral("Account Type"), QStringLiteral("Phone Number")});
        t.symbols.insert(QStringLiteral("Bank Account"), QStringLiteral("bank"));
        t.fields.insert(QStringLiteral("Calling Card"),
                        QStringList{QStringLiteral("Access No."), QStringLiteral("PIN")});
        t.symbols.insert(QStringLiteral("Calling Card"), QStringLiteral("phone"));
        t.fields.insert(QStringLiteral("Combination"), QStringList{QStringLiteral("Code")});
        t.symbols.insert(QStringLiteral("Combination"), QStringLiteral("lock"));
        // Security Code is the third name and so belongs to column 6, while the mSecure 4 list
        // puts it in column 9 and has Name in column 6. Mixing up the two tables would raise no
        // error; it would file the code under the wrong name.
        t.fields.insert(QStringLiteral("Credit Card"),
                        QStringList{QStringLiteral("Card Number"), QStringLiteral("Expiration Date"),
                                    QStringLiteral("Security Code"), QStringLiteral("Name on Card"),
                                    QStringLiteral("PIN"), QStringLiteral("Issuing Bank"),
                                    QStringLiteral("Phone Number"), QStringLiteral("Billing Address")});
        t.symbols.insert(QStringLiteral("Credit Card"), QStringLiteral("credit_card"));
        t.fields.insert(QStringLiteral("Drivers License"),
                        QStringList{QStringLiteral("Full Name"), QStringLiteral("Date of Birth"),
                                    QStringLiteral("Number"), QStringLiteral("State"), QStringLiteral("Issue Date"),
                                    QStringLiteral("Expirationn Date")});
        t.symbols.insert(QStringLiteral("Drivers License"), QStringLiteral("user"));
        t.fields.insert(QStringLiteral("Email Account"),
                        QStringList{QStringLiteral("Username"), QStringLiteral("Password"),
                                    QStringLiteral("Incoming Mail Server"), QStringLiteral("Incoming Port"),
                                    QStringLiteral("Outgoing Mail Server"), QStringLiteral("Outgoing Port"),
                                    QStringLiteral("POP3 Host"), QStringLiteral("SMTP Host")});
        t.symbols.insert(QStringLiteral("Email Account"), QStringLiteral("email"));
        t.fields.insert(QStringLiteral("Frequent Flyer"),
                        QStringList{QStringLiteral("Number"), QStringLiteral("URL"), QStringLiteral("Username"),
                                    QStringLiteral("Password"), QStringLiteral("Mileage")});
        t.symbols.insert(QStringLiteral("Frequent Flyer"), QStringLiteral("airplane"));
        // Birthdate takes column 7 and moves Company to column 8. The 19 names reach up to column
        // 22, one further than the mSecure 4 list.
        t.fields.insert(QStringLiteral("Identity"),
                        QStringList{QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                    QStringLiteral("Nickname"), QStringLiteral("Birthdate"), QStringLiteral("Company"),
                                    QStringLiteral("Title"), QStringLiteral("Address"), QStringLiteral("Address2"),
                                    QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Country"),
                                    QStringLiteral("Zip"), QStringLiteral("Home Phone"), QStringLiteral("Office Phone"),
                                    QStringLiteral("Mobile Phone"), QStringLiteral("Email"), QStringLiteral("Email2"),
                                    QStringLiteral("Skype"), QStringLiteral("Website")});
        t.symbols.insert(QStringLiteral("Identity"), QStringLiteral("user"));
        t.fields.insert(QStringLiteral("Insurance Info"),
                        QStringList{QStringLiteral("Policy Number"), QStringLiteral("Group Number"),
                                    QStringLiteral("Insured"), QStringLiteral("Date"), QStringLiteral("Phone Number")});
        t.symbols.insert(QStringLiteral("Insurance Info"), QStringLiteral("insurance"));
        t.fields.insert(QStringLiteral("Login"),
                        QStringList{QStringLiteral("Website"), QStringLiteral("Username"), QStringLiteral("Password")});
        t.symbols.insert(QStringLiteral("Login"), QStringLiteral("web_site"));
        t.fields.insert(QStringLiteral("Membership"),
                        QStringList{QStringLiteral("Member ID"), QStringLiteral("Name"), QStringLiteral("Start Date"),
                                    QStringLiteral("Expiration Date")});
        t.symbols.insert(QStringLiteral("Membership"), QStringLiteral("membership"));
        t.fields.insert(QStringLiteral("Outdoor License"),
                        QStringList{QStringLiteral("Number"), QStringLiteral("Issue Date"),
                                    QStringLiteral("Expiration Date"), QStringLiteral("Approved Wildlife"),
                                    QStringLiteral("max Quota"), QStringLiteral("State"), QStringLiteral("Country")});
        // Drivers License, Identity and Outdoor License share this symbol, so the symbol alone
        // does not tell which type a record had.
        t.symbols.insert(QStringLiteral("Outdoor License"), QStringLiteral("user"));
        t.fields.insert(QStringLiteral("Passport"),
                        QStringList{QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Type"),
                                    QStringLiteral("Issuing Country"), QStringLiteral("Issuing Authority"),
                                    QStringLiteral("Nationality"), QStringLiteral("Issue Date"),
                                    QStringLiteral("Expiration Date"), QStringLiteral("Place of Birth")});
        t.symbols.insert(QStringLiteral("Passport"), QStringLiteral("passport"));
        t.fields.insert(QStringLiteral("Prescription"),
                        QStringList{QStringLiteral("RX Number"), QStringLiteral("Name"), QStringLiteral("Doctor"),
                                    QStringLiteral("Pharmacy"), QStringLiteral("Phone Number")});
        t.symbols.insert(QStringLiteral("Prescription"), QStringLiteral("health_insurance"));
        t.fields.insert(QStringLiteral("Registration Code"),
                        QStringList{QStringLiteral("Code"), QStringLiteral("Registration Date")});
        t.symbols.insert(QStringLiteral("Registration Code"), QStringLiteral("cd"));
        t.fields.insert(QStringLiteral("Reward Program"),
                        QStringList{QStringLiteral("Member Name"), QStringLiteral("Member ID"),
                                    QStringLiteral("Rewards URL"), QStringLiteral("Username"),
                                    QStringLiteral("Password"), QStringLiteral("Company"),
                                    QStringLiteral("Phone No.")});
        t.symbols.insert(QStringLiteral("Reward Program"), QStringLiteral("membership"));
        t.fields.insert(QStringLiteral("Router Settings"),
                        QStringList{QStringLiteral("Password"), QStringLiteral("IP Address"),
                                    QStringLiteral("Network Name"), QStringLiteral("Network Password"),
                                    QStringLiteral("Security Type")});
        t.symbols.insert(QStringLiteral("Router Settings"), QStringLiteral("wifi"));
        // The list is present but empty, so any value from column 4 on gets an empty name.
        // Dropping this entry would give the same names; what keeps the type away from the
        // numbered fallback fields is its place in types.
        t.fields.insert(QStringLiteral("Secure Note"), QStringList{});
        t.symbols.insert(QStringLiteral("Secure Note"), QStringLiteral("note"));
        t.fields.insert(QStringLiteral("Social Security"),
                        QStringList{QStringLiteral("Name"), QStringLiteral("Number")});
        t.symbols.insert(QStringLiteral("Social Security"), QStringLiteral("social_security"));
        t.fields.insert(QStringLiteral("Software License"),
                        QStringList{QStringLiteral("License Key"), QStringLiteral("Licensed To"),
                                    QStringLiteral("Registered Email"), QStringLiteral("Company"),
                                    QStringLiteral("Download Link"), QStringLiteral("Website"),
                                    QStringLiteral("Price Paid"), QStringLiteral("Support Email"),
                                    QStringLiteral("Purchase Date"), QStringLiteral("Order Number")});
        t.symbols.insert(QStringLiteral("Software License"), QStringLiteral("key"));
        // mSecure 4 uses the same type name with four fields instead of eight: Date Purchased is
        // column 10 here and column 6 there. The entry between Model and Date Purchased holds the
        // place of column 9. Removing it would shift the two names after it one column to the
        // left, and their values would be mislabelled.
        t.fields.insert(QStringLiteral("Vehicle Info"),
                        QStringList{QStringLiteral("License No."), QStringLiteral("VIN"), QStringLiteral("Year"),
                                    QStringLiteral("Make"), QStringLiteral("Model"), QStringLiteral(""),
                                    QStringLiteral("Date Purchased"), QStringLiteral("Tire Size")});
        t.symbols.insert(QStringLiteral("Vehicle Info"), QStringLiteral("car"));
        t.fields.insert(QStringLiteral("Voice Mail"), QStringList{QStringLiteral("Access No."), QStringLiteral("PIN")});
        t.symbols.insert(QStringLiteral("Voice Mail"), QStringLiteral("phone"));
        // The key must be spelled like the unassignedType constant in MSecureFormat4.cpp, which
        // the lookup for unknown types uses. Translated type names end up here too, since only
        // English ones are listed: a type written as Kreditkarte would get Field 1 for column 4,
        // Field 2 for column 5, and no symbol.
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

} // namespace

MSecureFormat5::MSecureFormat5() {
    setName(QStringLiteral("mSecure 5"));
    setInstructions(QStringLiteral("- Start mSecure 5 on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Choose File > Export > CSV File\n"
                                   "- Save the CSV file"));
    const MSecure5Tables &tables = mSecure5Tables();
    // The full length is the right divisor only while types holds one language. With a second
    // block of 22 names the list would have 44, a translated name would stay its own key, and it
    // would find neither fields nor symbol; the argument would then have to remain 22.
    setTables(tables.types, tables.types.size(), tables.fields, tables.symbols);
}
