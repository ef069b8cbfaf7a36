/*
 * Runs a WebDAV server program as a child process over a temporary folder and waits until its port
 * accepts connections. start() takes one of two paths: rclone chooses its own port, which is read
 * from its output, while the other servers get a probed port written into a generated
 * configuration and up to three attempts. Both paths share one QProcess, one temporary folder and
 * the port that baseUrl() reports. When the test program runs as root, the files are handed to an
 * unprivileged account, and placeFile() repeats that for later files.
 */
#include "support/WebDavServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// startServer spends this separately on the launch and on the port, so its three attempts can wait
// up to 3 x (15 + 15) = 90 seconds, plus the time to stop each one.
constexpr int StartTimeoutMs = 15000;
const QString ApacheModules = QStringLiteral("/usr/lib/apache2/modules");
const QString NginxDavExtModule = QStringLiteral("/usr/lib/nginx/modules/ngx_http_dav_ext_module.so");

// Binding to port 0 makes the system choose a free port. The probe closes on return, so the number
// is known but not reserved.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// An accepted TCP connection is enough; no HTTP request is sent. A single attempt blocks for at
// most about 200 ms.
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
    // Declared after m_temp and so destroyed before it: the process object is gone before the
    // folder is removed.
    QProcess m_process;
    quint16 m_port = 0;
    // Apache refuses to serve as root: as root, every server but rclone runs as this unprivileged account.
    uid_t m_runUid = 0;
    gid_t m_runGid = 0;

    // A subfolder, so that the configuration, password files and logs beside it are not part of
    // what the server serves.
    QString root() const { return m_temp.path() + QStringLiteral("/dav"); }

    bool startRclone(QString *failure) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An empty configuration keeps the user's own rclone settings out of the test.
        environment.insert(QStringLiteral("RCLONE_CONFIG"), QStringLiteral("/dev/null"));
        m_process.setProcessEnvironment(environment);
        // With both channels merged, the start message is found whichever channel it is written
        // to, and a failure can quote all the output.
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
                // Uses what is left of the same deadline, so the message and the port together get
                // 15 seconds.
                if (waitForPort(deadline))
                    return true;
                break;
            }
        }
        *failure = QStringLiteral("rclone did not come up: ") + QString::fromUtf8(log);
        return false;
    }

    // The password file of Apache and nginx (bcrypt, at the cheapest cost).
    bool writeHtpasswd(QString *failure) {
        QProcess htpasswd;
        // The -c option writes the file anew, so a further attempt on another port can run this
        // again. The password is passed as an argument (-b), which avoids a prompt.
        htpasswd.start(QStringLiteral("/usr/bin/htpasswd"),
                       {QStringLiteral("-b"), QStringLiteral("-c"), QStringLiteral("-B"), QStringLiteral("-C"),
                        QStringLiteral("4"), m_temp.filePath(QStringLiteral("htpasswd")), m_user, m_password});
        // waitForFinished also returns false when the program could not be started, so a missing
        // htpasswd ends here too.
        if (!htpasswd.waitForFinished(10000) || htpasswd.exitCode() != 0) {
            *failure = QStringLiteral("htpasswd failed: ") + QString::fromUtf8(htpasswd.readAllStandardError());
            return false;
        }
        return true;
    }

    // Used both to write the file and to name it on the command line, so the two agree. The
    // default stands for Apache, since rclone has no configuration file here.
    QString configName() const {
        switch (m_kind) {
        case Kind::Nginx:
            return QStringLiteral("nginx.conf");
        case Kind::Lighttpd:
            return QStringLiteral("lighttpd.conf");
        default:
            return QStringLiteral("httpd.conf");
        }
    }

    // The configuration of the kind for the current port, handed to the account it runs as.
    bool writeServerFiles(QString *failure) {
        // Holds what the servers write while running: pid files, Apache's lock database and
        // temporary upload data.
        QDir(m_temp.path()).mkpath(QStringLiteral("run"));
        QString text;
        if (m_kind == Kind::Lighttpd) {
            // Plain text, as lighttpd's plain backend reads it: the file is the test's own.
            QFile users(m_temp.filePath(QStringLiteral("users")));
            if (!users.open(QIODevice::WriteOnly) || users.write((m_user + u':' + m_password + u'\n').toUtf8()) < 0) {
                *failure = QStringLiteral("cannot write the lighttpd users");
                return false;
            }
            text = lighttpdConfig();
        } else {
            if (!writeHtpasswd(failure))
                return false;
            text = m_kind == Kind::Nginx ? nginxConfig() : apacheConfig();
        }
        QFile config(m_temp.filePath(configName()));
        if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0) {
            *failure = QStringLiteral("cannot write the server configuration");
            return false;
        }
        // Flushes the buffered text, so that the server started next reads a complete file.
        config.close();
        // Comes last, so that the files just written change owner too. The temporary folder is
        // open to its owner alone, so a server under another account could not even enter it
        // otherwise.
        if (m_runUid != 0 && !chownTree(m_temp.path())) {
            *failure = QStringLiteral("cannot hand the server folder to the server's account");
            return false;
        }
        return true;
    }

    QString apacheConfig() const {
        const QString t = m_temp.path();
        QString text;
        text += QStringLiteral("ServerRoot \"%1\"\nServerName 127.0.0.1\nListen 127.0.0.1:%2\n").arg(t).arg(m_port);
        text += QStringLiteral("PidFile \"%1/run/httpd.pid\"\nDefaultRuntimeDir \"%1/run\"\n").arg(t);
        text += QStringLiteral("ErrorLog \"%1/error.log\"\nLogLevel warn\n").arg(t);
        // A single-process server would otherwise sit on one idle connection while the next client waits.
        text += QStringLiteral("KeepAlive Off\n");
        // The name fills both places: "dav_fs" gives "LoadModule dav_fs_module
        // /usr/lib/apache2/modules/mod_dav_fs.so". Apache refuses a directive whose module is not
        // loaded, so a new directive in this text may need an entry here.
        for (const char *module :
             {"mpm_prefork", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav", "dav_fs"}) {
            text += QStringLiteral("LoadModule %1_module %2/mod_%1.so\n").arg(QLatin1String(module), ApacheModules);
        }
        // mod_dav_fs keeps its locks in this database, which must be in a folder that the server's
        // account can write to.
        text += QStringLiteral("DAVLockDB \"%1/run/davlock\"\nDocumentRoot \"%2\"\n").arg(t, root());
        text += QStringLiteral("<Directory \"%1\">\n  Dav On\n  AuthType Basic\n  AuthName \"Kestrova tests\"\n"
                               "  AuthUserFile \"%2/htpasswd\"\n  Require valid-user\n</Directory>\n")
                    .arg(root(), t);
        return text;
    }

    // One process in the foreground; WebDAV with the dav module (PUT, DELETE, MKCOL, COPY, MOVE) and
    // dav-ext (PROPFIND, OPTIONS). Its temporary folders stay inside the test's folder.
    QString nginxConfig() const {
        const QString t = m_temp.path();
        QString text;
        text += QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\npid \"%1/run/nginx.pid\";\n"
                               "error_log \"%1/error.log\" warn;\nload_module \"%2\";\n"
                               "events { worker_connections 64; }\n")
                    .arg(t, NginxDavExtModule);
        text += QStringLiteral("http {\n  access_log off;\n");
        // For "proxy" this gives the line proxy_temp_path "<folder>/run/proxy"; without these
        // lines nginx would use its built-in folders, which an ordinary account may not be able to
        // write.
        for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
            text += QStringLiteral("  %1_temp_path \"%2/run/%1\";\n").arg(QLatin1String(kind), t);
        // A client_max_body_size of 0 turns off nginx's limit on uploads, which is 1 MB by
        // default. The port fills %1 first, then the two-argument call fills %2 and %3.
        text += QStringLiteral("  server {\n    listen 127.0.0.1:%1;\n    root \"%2\";\n    client_max_body_size 0;\n"
                               "    location / {\n      dav_methods PUT DELETE MKCOL COPY MOVE;\n"
                               "      dav_ext_methods PROPFIND OPTIONS;\n      auth_basic \"Kestrova tests\";\n"
                               "      auth_basic_user_file \"%3/htpasswd\";\n    }\n  }\n}\n")
                    .arg(m_port)
                    .arg(root(), t);
        return text;
    }

    QString lighttpdConfig() const {
        const QString t = m_temp.path();
        QString text;
        text += QStringLiteral("server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_webdav\")\n");
        text += QStringLiteral("server.document-root = \"%1\"\nserver.bind = \"127.0.0.1\"\nserver.port = %2\n")
                    .arg(root())
                    .arg(m_port);
        text += QStringLiteral("server.errorlog = \"%1/error.log\"\nserver.upload-dirs = (\"%1/run\")\n"
                               "server.pid-file = \"%1/run/lighttpd.pid\"\n")
                    .arg(t);
        text += QStringLiteral("webdav.activate = \"enable\"\nwebdav.is-readonly = \"disable\"\n");
        // The rule for "/" matches by prefix, so every path needs a login.
        text += QStringLiteral("auth.backend = \"plain\"\nauth.backend.plain.userfile = \"%1/users\"\n"
                               "auth.require = (\"/\" => (\"method\" => \"basic\", \"realm\" => \"Kestrova tests\", "
                               "\"require\" => \"valid-user\"))\n")
                    .arg(t);
        return text;
    }

    // Goes on after a failure and reports it at the end; the call stands before "&& ok" so that it
    // runs even when ok is already false. Symbolic links change owner themselves and are not
    // followed, which keeps the walk inside the tree.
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

    // The program comes first, then its arguments; startServer splits them. Each server must stay
    // in the foreground (-X, -D, or "daemon off" in nginx's configuration), as a server that
    // detached itself would be out of reach of m_process.
    QStringList serverCommand() const {
        const QString config = m_temp.filePath(configName());
        switch (m_kind) {
        case Kind::Nginx:
            return {QStringLiteral("/usr/sbin/nginx"), QStringLiteral("-c"), config, QStringLiteral("-e"),
                    m_temp.filePath(QStringLiteral("error.log"))};
        case Kind::Lighttpd:
            return {QStringLiteral("/usr/sbin/lighttpd"), QStringLiteral("-D"), QStringLiteral("-f"), config};
        default:
            return {QStringLiteral("/usr/sbin/apache2"), QStringLiteral("-X"), QStringLiteral("-f"), config};
        }
    }

    // Apache, nginx or lighttpd, each in the foreground on a port probed here.
    bool startServer(QString *failure) {
        // For an ordinary user m_runUid stays 0, which here means no change of account, neither
        // for the files nor for the process.
        if (::geteuid() == 0) {
            const passwd *account = ::getpwnam("www-data");
            if (!account)
                account = ::getpwnam("nobody");
            if (!account) {
                *failure = QStringLiteral("no unprivileged account to run the server as");
                return false;
            }
            m_runUid = account->pw_uid;
            m_runGid = account->pw_gid;
        }
        // The port is probed and then handed over, so another process may take it first: try again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A new port for each attempt, which is why the configuration is written again inside
            // the loop.
            m_port = freePort();
            if (!writeServerFiles(failure))
                return false;
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            const uid_t uid = m_runUid;
            const gid_t gid = m_runGid;
            // Runs in the child between fork and exec, so only the server changes its account, not
            // the test program.
            m_process.setChildProcessModifier([uid, gid] {
                if (uid != 0) {
                    // The order matters: after setuid the process may no longer change its groups.
                    // If a step fails the child exits, so the server does not run as root.
                    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                        ::_exit(126);
                }
                // Set after the change of user, which clears it.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            });
            QStringList command = serverCommand();
            m_process.start(command.takeFirst(), command);
            if (m_process.waitForStarted(StartTimeoutMs) && waitForPort(QDeadlineTimer(StartTimeoutMs)))
                return true;
            // The process must have ended before the same QProcess can start again.
            stopProcess();
        }
        // Servers may report errors on their output or in their log file, so the reason quotes
        // both.
        QFile log(m_temp.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        *failure = name(m_kind) + QStringLiteral(" did not come up: ") + QString::fromUtf8(m_process.readAll()) +
                   QString::fromUtf8(log.readAll());
        return false;
    }

    // Tries the port with pauses of 50 ms. Returns false when the deadline passes or QProcess
    // reports that the process is not running.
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

    // Asks the process to end, and kills it if it is still there after 2 seconds. Does nothing
    // when no process runs, so it can be called repeatedly.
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

// Launches nothing yet. Only rclone gets its child modifier here, because startServer installs one
// that also changes the account. The kernel sends the death signal when the thread that started
// the child ends, so call start() from a thread that outlives the server's use.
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

// The helpers write their reason without a null check, so they get a local string; the caller's
// pointer may be null. After a failure no process is left running, as one that started but did not
// answer in time is stopped.
bool WebDavServer::start(QString *failure) {
    QString reason;
    if (!m_d->m_temp.isValid() || !QDir().mkpath(m_d->root())) {
        reason = QStringLiteral("cannot make the served folder");
    } else {
        const bool started = m_d->m_kind == Kind::Rclone ? m_d->startRclone(&reason) : m_d->startServer(&reason);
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

// Useful after a successful start(); before the first start the port is 0.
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

// Works before start() too: mkpath makes the served folder, and startServer later hands the whole
// tree to the server's account.
bool WebDavServer::placeFile(const QString &relativePath, const QByteArray &bytes, const QDateTime &modified) {
    const QString path = QDir(m_d->root()).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // Written out before the time is set: a write at closing would set it anew.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    if (!file.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    file.close();
    // The whole tree, because mkpath may have made several folders above the file. Changing the
    // owner leaves the modification time as it was set.
    return m_d->m_runUid == 0 || m_d->chownTree(m_d->root());
}

QString WebDavServer::name(Kind kind) {
    switch (kind) {
    case Kind::Rclone:
        return QStringLiteral("rclone");
    case Kind::Apache:
        return QStringLiteral("apache");
    case Kind::Nginx:
        return QStringLiteral("nginx");
    case Kind::Lighttpd:
        return QStringLiteral("lighttpd");
    }
    // Reached only with a value outside the enumeration.
    return QString();
}

// Kept by hand: a new kind must be added here and in name(), and configName(), writeServerFiles()
// and serverCommand() treat kinds they do not name as Apache.
QList<WebDavServer::Kind> WebDavServer::kinds() {
    return {Kind::Rclone, Kind::Apache, Kind::Nginx, Kind::Lighttpd};
}
