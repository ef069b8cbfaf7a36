#include "support/WebDavServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int StartTimeoutMs = 15000;
const QString ApacheModules = QStringLiteral("/usr/lib/apache2/modules");

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool portAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

} // namespace

class WebDavServer::Private {
public:
    Kind m_kind;
    QString m_user;
    QString m_password;
    QTemporaryDir m_temp{QDir::tempPath() + QStringLiteral("/kestrova-webdav-XXXXXX")};
    QProcess m_process;
    quint16 m_port = 0;
    // Apache refuses to serve as root: as root it runs as this unprivileged account.
    uid_t m_runUid = 0;
    gid_t m_runGid = 0;

    QString root() const { return m_temp.path() + QStringLiteral("/dav"); }

    bool startRclone(QString *failure) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RCLONE_CONFIG"), QStringLiteral("/dev/null"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("rclone"),
                        {QStringLiteral("serve"), QStringLiteral("webdav"), root(), QStringLiteral("--addr"),
                         QStringLiteral("127.0.0.1:0"), QStringLiteral("--user"), m_user, QStringLiteral("--pass"),
                         m_password});
        if (!m_process.waitForStarted(StartTimeoutMs)) {
            *failure = QStringLiteral("rclone did not start: ") + m_process.errorString();
            return false;
        }
        // rclone picks the free port itself and names it in its log.
        static const QRegularExpression started(QStringLiteral("started on http://127\\.0\\.0\\.1:(\\d+)/"));
        QByteArray log;
        QDeadlineTimer deadline(StartTimeoutMs);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            log += m_process.readAll();
            const QRegularExpressionMatch match = started.match(QString::fromUtf8(log));
            if (match.hasMatch()) {
                m_port = quint16(match.captured(1).toUInt());
                if (waitForPort(deadline))
                    return true;
                break;
            }
        }
        *failure = QStringLiteral("rclone did not come up: ") + QString::fromUtf8(log);
        return false;
    }

    bool writeApacheFiles(QString *failure) {
        QProcess htpasswd;
        htpasswd.start(QStringLiteral("/usr/bin/htpasswd"),
                       {QStringLiteral("-b"), QStringLiteral("-c"), QStringLiteral("-B"), QStringLiteral("-C"),
                        QStringLiteral("4"), m_temp.filePath(QStringLiteral("htpasswd")), m_user, m_password});
        if (!htpasswd.waitForFinished(10000) || htpasswd.exitCode() != 0) {
            *failure = QStringLiteral("htpasswd failed: ") + QString::fromUtf8(htpasswd.readAllStandardError());
            return false;
        }
        QDir(m_temp.path()).mkpath(QStringLiteral("run"));
        QFile config(m_temp.filePath(QStringLiteral("httpd.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            *failure = QStringLiteral("cannot write the Apache configuration");
            return false;
        }
        const QString t = m_temp.path();
        QString text;
        text += QStringLiteral("ServerRoot \"%1\"\nServerName 127.0.0.1\nListen 127.0.0.1:%2\n").arg(t).arg(m_port);
        text += QStringLiteral("PidFile \"%1/run/httpd.pid\"\nDefaultRuntimeDir \"%1/run\"\n").arg(t);
        text += QStringLiteral("ErrorLog \"%1/error.log\"\nLogLevel warn\n").arg(t);
        // A single-process server would otherwise sit on one idle connection while the next client waits.
        text += QStringLiteral("KeepAlive Off\n");
        for (const char *module :
             {"mpm_prefork", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav", "dav_fs"}) {
            text += QStringLiteral("LoadModule %1_module %2/mod_%1.so\n").arg(QLatin1String(module), ApacheModules);
        }
        text += QStringLiteral("DAVLockDB \"%1/run/davlock\"\nDocumentRoot \"%2\"\n").arg(t, root());
        text += QStringLiteral("<Directory \"%1\">\n  Dav On\n  AuthType Basic\n  AuthName \"Kestrova tests\"\n"
                               "  AuthUserFile \"%2/htpasswd\"\n  Require valid-user\n</Directory>\n")
                    .arg(root(), t);
        config.write(text.toUtf8());
        config.close();
        if (m_runUid != 0 && !chownTree(t)) {
            *failure = QStringLiteral("cannot hand the server folder to the Apache account");
            return false;
        }
        return true;
    }

    bool chownTree(const QString &path) {
        bool ok = ::lchown(QFile::encodeName(path).constData(), m_runUid, m_runGid) == 0;
        const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                ok = chownTree(entry.filePath()) && ok;
            else
                ok = ::lchown(QFile::encodeName(entry.filePath()).constData(), m_runUid, m_runGid) == 0 && ok;
        }
        return ok;
    }

    bool startApache(QString *failure) {
        if (::geteuid() == 0) {
            const passwd *account = ::getpwnam("www-data");
            if (!account)
                account = ::getpwnam("nobody");
            if (!account) {
                *failure = QStringLiteral("no unprivileged account to run Apache as");
                return false;
            }
            m_runUid = account->pw_uid;
            m_runGid = account->pw_gid;
        }
        // The port is probed and then handed over, so another process may take it first: try again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freePort();
            if (!writeApacheFiles(failure))
                return false;
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            const uid_t uid = m_runUid;
            const gid_t gid = m_runGid;
            m_process.setChildProcessModifier([uid, gid] {
                if (uid != 0) {
                    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                        ::_exit(126);
                }
                // Set after the change of user, which clears it.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            });
            m_process.start(QStringLiteral("/usr/sbin/apache2"), {QStringLiteral("-X"), QStringLiteral("-f"),
                                                                  m_temp.filePath(QStringLiteral("httpd.conf"))});
            if (m_process.waitForStarted(StartTimeoutMs) && waitForPort(QDeadlineTimer(StartTimeoutMs)))
                return true;
            stopProcess();
        }
        QFile log(m_temp.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        *failure = QStringLiteral("Apache did not come up: ") + QString::fromUtf8(m_process.readAll()) +
                   QString::fromUtf8(log.readAll());
        return false;
    }

    bool waitForPort(const QDeadlineTimer &deadline) {
        while (!deadline.hasExpired()) {
            if (m_process.state() != QProcess::Running)
                return false;
            if (portAnswers(m_port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void stopProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
};

WebDavServer::WebDavServer(Kind kind, QString user, QString password) : m_d(std::make_unique<Private>()) {
    m_d->m_kind = kind;
    m_d->m_user = std::move(user);
    m_d->m_password = std::move(password);
    if (m_d->m_kind == Kind::Rclone) {
        m_d->m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
}

WebDavServer::~WebDavServer() {
    stop();
}

bool WebDavServer::start(QString *failure) {
    QString reason;
    if (!m_d->m_temp.isValid() || !QDir().mkpath(m_d->root())) {
        reason = QStringLiteral("cannot make the served folder");
    } else {
        const bool started = m_d->m_kind == Kind::Rclone ? m_d->startRclone(&reason) : m_d->startApache(&reason);
        if (started)
            return true;
        stop();
    }
    if (failure)
        *failure = reason;
    return false;
}

void WebDavServer::stop() {
    m_d->stopProcess();
}

WebDavServer::Kind WebDavServer::kind() const {
    return m_d->m_kind;
}

QUrl WebDavServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_d->m_port));
}

QString WebDavServer::user() const {
    return m_d->m_user;
}

QString WebDavServer::password() const {
    return m_d->m_password;
}

QString WebDavServer::rootPath() const {
    return m_d->root();
}

QString WebDavServer::name(Kind kind) {
    return kind == Kind::Rclone ? QStringLiteral("rclone") : QStringLiteral("apache");
}
