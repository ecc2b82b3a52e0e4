/*
 * Checks a guard object that lets one running copy hold a name, lets later copies find that out,
 * and lets them ask the holder to come forward. Some tests put several guards in this process,
 * some start this same program again as a child that reports on standard output, and one talks to
 * the guard's socket directly. The holder handles requests in its event loop, so tests that hold
 * the name here must keep events running while they wait for the signal. Guards get random names,
 * which keeps tests and parallel runs from meeting each other's locks.
 */
#include "testsupport.h"

#include "app/Apputil.h"
#include "app/Camain.h"
#include "app/Justone.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <cerrno>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestJustOne : public QObject
{
    Q_OBJECT
private slots:
    void secondGuardInOneProcess();
    void secondProcessAsksFirstToComeForward();
    void lockOfAKilledProcessIsTakenOver();
    void staleLockFileIsTakenOver();
    void liveSocketIsNeverTakenOver();
    void onlyAWholeShortRequestIsHeard_data();
    void onlyAWholeShortRequestIsHeard();
    void lockAndSocketShareOneFolder();
    void secondStartBringsTheOpenDialogForward();
    void childProcess();

private:
    // The process belongs to the test object and is started asynchronously, so a caller has to
    // wait for its output or its end before judging the result.
    QProcess *startChild(const QString &name, const QString &mode,
                         const QProcessEnvironment &extra = {});
};

static QString uniqueName()
{
    // Twelve of the 32 hex digits are enough to be unique and keep the socket path short; it has
    // to fit into sun_path further down.
    return QStringLiteral("dwtest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A copy of this test program that runs only childProcess().
QProcess *TestJustOne::startChild(const QString &name, const QString &mode,
                                  const QProcessEnvironment &extra)
{
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The extra values go over the inherited environment, and the two DW_ variables go in last, so
    // extra can't displace them.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    env.insert(QStringLiteral("DW_JUSTONE_CHILD"), name);
    env.insert(QStringLiteral("DW_JUSTONE_MODE"), mode);
    p->setProcessEnvironment(env);
    // Naming the function on the command line makes Qt Test run just that one. The framework still
    // prints to the same stream, which is why callers search the output with contains().
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childProcess"), QStringLiteral("-silent")});
    return p;
}

// As a private slot this also runs in an ordinary test run. The variable is unset there and the
// function skips; startChild() sets it.
void TestJustOne::childProcess()
{
    const QString name = qEnvironmentVariable("DW_JUSTONE_CHILD");
    if (name.isEmpty())
        QSKIP("runs only as a second process");
    TJustOne guard(name);
    QTextStream out(stdout);
    // Qt::endl flushes, so a parent waiting on the pipe gets this line while the child is still
    // alive.
    out << "another=" << (guard.AnotherInstance() ? 1 : 0) << Qt::endl;
    // The mode matters only to a child that got the name. One that finds another copy asks it to
    // come forward in either mode.
    if (guard.AnotherInstance()) {
        out << "activated=" << (guard.ActivateRunningInstance(5000) ? 1 : 0) << Qt::endl;
    } else if (qEnvironmentVariable("DW_JUSTONE_MODE") == QLatin1String("hold")) {
        // Keep the lock until killed.
        QTest::qWait(60000);
    }
}

void TestJustOne::secondGuardInOneProcess()
{
    const QString name = uniqueName();
    QWidget window;
    window.setWindowState(Qt::WindowMinimized);
    // Held by pointer so that it can be destroyed halfway through, to show that the name becomes
    // free.
    auto first = std::make_unique<TJustOne>(name);
    QVERIFY(!first->AnotherInstance());
    first->SetMainWindow(&window);
    QSignalSpy spy(first.get(), &TJustOne::ActivationRequested);
    {
        // The block ends this guard before the first is reset, so the third one meets no other
        // guard.
        TJustOne second(name);
        QVERIFY(second.AnotherInstance());
        QVERIFY(second.ActivateRunningInstance());
    }
    // The signal may come only once the event loop runs again, hence a retrying comparison instead
    // of a plain one.
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(!window.isMinimized());
    // Once the first is gone the name is free again.
    first.reset();
    TJustOne third(name);
    QVERIFY(!third.AnotherInstance());
    // A first copy has nothing to activate.
    QVERIFY(!third.ActivateRunningInstance(100));
}

void TestJustOne::secondProcessAsksFirstToComeForward()
{
    const QString name = uniqueName();
    TJustOne first(name);
    QVERIFY(!first.AnotherInstance());
    QSignalSpy spy(&first, &TJustOne::ActivationRequested);
    QProcess *child = startChild(name, QStringLiteral("ask"));
    // Retrying runs events here, which lets the first guard answer while the child is blocked for
    // up to 5000 ms in its request.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    // The child may have ended during the wait above, and waitForFinished() returns false for a
    // process that is no longer running.
    if (child->state() != QProcess::NotRunning)
        QVERIFY(child->waitForFinished(10000));
    const QByteArray out = child->readAllStandardOutput();
    QVERIFY2(out.contains("another=1") && out.contains("activated=1"), out.constData());
}

void TestJustOne::lockOfAKilledProcessIsTakenOver()
{
    const QString name = uniqueName();
    QProcess *child = startChild(name, QStringLiteral("hold"));
    QByteArray out;
    // Output can arrive in pieces, so it is collected until the marker shows up or nothing comes
    // for ten seconds.
    while (!out.contains("another=") && child->waitForReadyRead(10000))
        out += child->readAllStandardOutput();
    QVERIFY2(out.contains("another=0"), out.constData());
    {
        // However old the lock of a running copy, it is not taken.
        QFile lock(TJustOne::LockFilePath(name));
        // ReadWrite leaves the contents alone, where WriteOnly would truncate the file. Only the
        // time is to change, to one hour ago.
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
        lock.close();
        TJustOne blocked(name);
        QVERIFY(blocked.AnotherInstance());
    }
    // A killed process can't clean up, so its lock file and socket stay on disk.
    child->kill();
    // Waiting also reaps the child. Until then its process id still exists and it could pass for a
    // running copy.
    QVERIFY(child->state() == QProcess::NotRunning || child->waitForFinished(10000));
    TJustOne next(name);
    QVERIFY(!next.AnotherInstance());
    // Its socket works although the killed copy left its own behind.
    QSignalSpy spy(&next, &TJustOne::ActivationRequested);
    TJustOne later(name);
    QVERIFY(later.ActivateRunningInstance());
    QTRY_COMPARE(spy.count(), 1);
}

void TestJustOne::staleLockFileIsTakenOver()
{
    const QString name = uniqueName();
    // A lock naming a process that no longer runs, however recent.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted(5000));
    // Read before waiting for the end, because QProcess reports 0 once the process is over.
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished(5000));
    QFile lock(TJustOne::LockFilePath(name));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Process id, program name and host name, one to a line. The host is this machine, so the lock
    // doesn't look like one held elsewhere.
    lock.write(QByteArray::number(deadPid) + "\nDatewright\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    TJustOne guard(name);
    QVERIFY(!guard.AnotherInstance());
}

void TestJustOne::liveSocketIsNeverTakenOver()
{
    const QString name = uniqueName();
    TJustOne first(name);
    QVERIFY(!first.AnotherInstance());
    QSignalSpy spy(&first, &TJustOne::ActivationRequested);
    // The running copy's lock file is gone (cleaned away, or looked for
    // elsewhere): its socket still answers, so it is still the one.
    QVERIFY(QFile::remove(TJustOne::LockFilePath(name)));
    {
        TJustOne second(name);
        QVERIFY(second.AnotherInstance());
        QVERIFY(second.ActivateRunningInstance());
    }
    QTRY_COMPARE(spy.count(), 1);
    // And the first copy can still be reached afterwards.
    TJustOne third(name);
    QVERIFY(third.ActivateRunningInstance());
    QTRY_COMPARE(spy.count(), 2);
}

void TestJustOne::onlyAWholeShortRequestIsHeard_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<bool>("heard");
    QTest::newRow("whole") << QByteArrayList{"activate\n"} << true;
    // The request has to be put together across reads until the line end arrives.
    QTest::newRow("in two pieces") << QByteArrayList{"acti", "vate\n"} << true;
    QTest::newRow("line end missing") << QByteArrayList{"activate"} << false;
    QTest::newRow("another request") << QByteArrayList{"open /etc/passwd\n"} << false;
    // The last nine bytes alone would be a valid request, but after 100 bytes without a line end
    // they must no longer count.
    QTest::newRow("too long") << QByteArrayList{QByteArray(100, 'a'), "activate\n"} << false;
    QTest::newRow("nothing") << QByteArrayList{} << false;
}

void TestJustOne::onlyAWholeShortRequestIsHeard()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(bool, heard);
    const QString name = uniqueName();
    TJustOne first(name);
    QVERIFY(!first.AnotherInstance());
    QSignalSpy spy(&first, &TJustOne::ActivationRequested);
    // A client of its own, sending as it likes, then hanging up.
    const QByteArray path = QFile::encodeName(TJustOne::ServerName(name));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zeroed structure already
    // supplies.
    QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    // This succeeds before the guard accepts anything, as the kernel queues the connection. The
    // guard sits in this same thread and gets its turn in the waits below.
    QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
    for (const QByteArray &piece : pieces) {
        // The guard may already have hung up on a bad client. MSG_NOSIGNAL turns that into a
        // failed send instead of a SIGPIPE that would end the test program.
        send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        // Lets the guard read this piece before the next is sent, so that two pieces don't arrive
        // as one.
        QTest::qWait(20);
    }
    // Closes only the sending half: the guard sees the end of the request while this side can
    // still watch for its hang-up.
    shutdown(fd, SHUT_WR);
    // The running copy hangs up on every client, heard or not (unread
    // data left behind makes the end a reset).
    const auto hungUp = [fd] {
        // Never blocks, so the retry loop can run the guard in between. A connection still open
        // gives EAGAIN, which counts as not hung up.
        char c;
        const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    };
    QTRY_VERIFY(hungUp());
    close(fd);
    if (heard) {
        QTRY_COMPARE(spy.count(), 1);
    } else {
        // A signal sent by mistake needs time to arrive; checking for 0 at once would pass too
        // early.
        QTest::qWait(200);
        QCOMPARE(spy.count(), 0);
    }
    // Whatever a client did, the next one is heard.
    TJustOne second(name);
    QVERIFY(second.ActivateRunningInstance());
    QTRY_COMPARE(spy.count(), heard ? 2 : 1);
}

void TestJustOne::lockAndSocketShareOneFolder()
{
    QCOMPARE(QFileInfo(TJustOne::ServerName(QStringLiteral("x"))).absolutePath(),
             QFileInfo(TJustOne::LockFilePath(QStringLiteral("x"))).absolutePath());
    // Two copies of one session whose temporary folders differ still meet.
    const QString name = uniqueName();
    QTemporaryDir runtime, tempA, tempB;
    QProcessEnvironment a, b;
    a.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    a.insert(QStringLiteral("TMPDIR"), tempA.path());
    b.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    b.insert(QStringLiteral("TMPDIR"), tempB.path());
    QProcess *holder = startChild(name, QStringLiteral("hold"), a);
    QByteArray out;
    while (!out.contains("another=") && holder->waitForReadyRead(10000))
        out += holder->readAllStandardOutput();
    QVERIFY2(out.contains("another=0"), out.constData());
    QProcess *asker = startChild(name, QStringLiteral("ask"), b);
    // Blocking is fine here because the holder is a process with its own event loop.
    QVERIFY(asker->waitForFinished(20000));
    const QByteArray answer = asker->readAllStandardOutput();
    // Killed before the answer is checked, so a failed check leaves no holder running.
    holder->kill();
    holder->waitForFinished(10000);
    QVERIFY2(answer.contains("another=1") && answer.contains("activated=1"), answer.constData());
}

void TestJustOne::secondStartBringsTheOpenDialogForward()
{
    // The main window with a real message box open over it; a second start
    // must not put the window over the box.
    TTestProgramFolder folder(nullptr);
    const QString name = uniqueName();
    TJustOne first(name);
    TCalendarMain w;
    first.SetMainWindow(&w);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget *box = nullptr;
    bool boxInFront = false, mainInFront = false;
    // ShowInfo() doesn't return until the box is closed, so the work is queued first and runs in
    // the event loop of the open box.
    QTimer::singleShot(0, [&] {
        box = QApplication::activeModalWidget();
        if (!box || !QTest::qWaitForWindowActive(box))
            return;
        TJustOne second(name);
        QSignalSpy asked(&first, &TJustOne::ActivationRequested);
        if (second.ActivateRunningInstance() && asked.wait(5000))
            QTest::qWait(100);  // the activations it asked for
        // Results are only noted here and checked after the box is closed, since a failing QVERIFY
        // would leave just this lambda.
        boxInFront = QApplication::activeWindow() == box;
        mainInFront = QApplication::activeWindow() == &w;
        box->close();
    });
    ShowInfo(QStringLiteral("Saved as May2027.DWF"));
    // Only tested for null; the closed box may be destroyed by now.
    QVERIFY(box);
    QVERIFY(!mainInFront);
    QVERIFY(boxInFront);
}

DW_TEST_MAIN(TestJustOne)
#include "test_justone.moc"
