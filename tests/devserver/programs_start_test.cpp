// The two programs the README's commands run start as they are built: every library they load
// is found and declares what it needs (a shared library that leaves a dependency to its users
// stops the program before main).

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class ProgramsStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void demoServerListens()
    {
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QString::fromUtf8(PALORA_DEVSERVER_PROGRAM), {u"--port"_s, u"0"_s});
        QVERIFY2(server.waitForStarted(5000), qPrintable(server.errorString()));
        QByteArray said;
        QTRY_VERIFY((said += server.readAll()).contains("listening on") ||
                    server.state() == QProcess::NotRunning);
        QVERIFY2(said.contains("listening on http://127.0.0.1:"), said.constData());
        server.kill();
        server.waitForFinished(5000);
    }

    void consoleStaysUp()
    {
        QProcess console;
        console.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"PALORA_API_BASE"_s, u"http://127.0.0.1:9"_s);
        console.setProcessEnvironment(env);
        console.start(QString::fromUtf8(PALORA_CONSOLE_PROGRAM), {});
        QVERIFY2(console.waitForStarted(5000), qPrintable(console.errorString()));
        // A program that cannot load its libraries ends at once with code 127.
        QVERIFY2(!console.waitForFinished(1500), console.readAll().constData());
        console.kill();
        console.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(ProgramsStartTest)
#include "programs_start_test.moc"
