#include "app/Composition.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "shell/LanguageModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/AppDelegate.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationDisplayName(MiscUtils::appName());
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kestrova"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kestrova.svg")));
    // Tests and scripts pick the interface language; "keys" shows every text as its key.
    // Otherwise the language chosen in the preferences, from this start on.
    const QString language = qEnvironmentVariable(ShellNames::languageEnvironment.toLatin1().constData());
    Strings::setLanguage(language.isEmpty() ? LanguageModel::instance().currentLanguageCode() : language);

    AppDelegate delegate;
    if (!delegate.claimSingleInstance(QApplication::arguments()))
        return 0;
    Composition::install();
    delegate.applicationDidFinishLaunching(QApplication::arguments());
    return QApplication::exec();
}
