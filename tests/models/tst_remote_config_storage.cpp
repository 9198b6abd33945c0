/*
 * Checks that RemoteConfigStorage keeps the dismissed announcement revision in QSettings under
 * dismissedRevisionKey, trims it, and reports blanks as absent. Every test points the native
 * user-scope settings path at a temporary folder and clears it in init, so each starts empty and
 * leaves the user's own settings untouched. The storage calls return QCoro tasks that
 * QCoro::waitFor runs to completion.
 */
#include "core/storage/remote_config_storage.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <stdexcept>

using zelko::RemoteConfigStorage;

namespace {

// Waiting on a failing task directly would never return: the failure has to be caught inside a
// coroutine.
QCoro::Task<bool> failsWithRuntimeError(QCoro::Task<void> task)
{
    try {
        // co_await rethrows any exception the task stored, so the catch below sees it.
        co_await std::move(task);
    } catch (const std::runtime_error &) {
        co_return true;
    }
    co_return false;
}

} // namespace

class TestRemoteConfigStorage : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case, so the settings folder stays valid from init through each
    // test.
    QTemporaryDir _dir;

    void useSettingsPath(const QString &path)
    {
        // Affects only QSettings objects created after the call, which is why each test builds
        // fresh ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    }

    static void storeRaw(const QVariant &value)
    {
        // Writes under the storage key directly, bypassing the class's trimming, so the read path
        // can be tested alone.
        QSettings settings;
        settings.setValue(QLatin1StringView(RemoteConfigStorage::dismissedRevisionKey), value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        // These names decide which settings file a default QSettings opens, so they are set before
        // any test creates one.
        QCoreApplication::setOrganizationName(QStringLiteral("ZelkoTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_remote_config_storage"));
    }

    void init()
    {
        useSettingsPath(_dir.path());
        // Clearing in init means no test sees a revision left by an earlier one.
        QSettings().clear();
    }

    void nothingStoredIsAbsent()
    {
        QCOMPARE(QCoro::waitFor(RemoteConfigStorage().readDismissedRevision()), std::nullopt);
    }

    void writeStoresTrimmedRevision()
    {
        QCoro::waitFor(RemoteConfigStorage().writeDismissedRevision(QStringLiteral("  r7 \n")));
        QCOMPARE(QSettings().value(QLatin1StringView(RemoteConfigStorage::dismissedRevisionKey)).toString(),
            QStringLiteral("r7"));
        QCOMPARE(QCoro::waitFor(RemoteConfigStorage().readDismissedRevision()), QStringLiteral("r7"));
    }

    void readTrimsAndDropsBlanks_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        // Padding is trimmed on read, and a value that is blank or empty after trimming yields no
        // revision.
        QTest::newRow("padded") << " r8 " << std::optional<QString>(QStringLiteral("r8"));
        QTest::newRow("blank") << "   " << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
    }

    void readTrimsAndDropsBlanks()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, expected);
        storeRaw(stored);
        QCOMPARE(QCoro::waitFor(RemoteConfigStorage().readDismissedRevision()), expected);
    }

    // A dismissal that could not be saved must not pass for one that was.
    void writeFailureReachesCaller()
    {
        QTemporaryDir blocked;
        QVERIFY(blocked.isValid());
        // The settings folder cannot be created where a plain file already stands.
        const QString path = blocked.filePath(QStringLiteral("not-a-folder"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Any QSettings created from now on tries to place its file beneath a plain file, so
        // writing cannot succeed.
        useSettingsPath(path);

        QVERIFY(
            QCoro::waitFor(failsWithRuntimeError(RemoteConfigStorage().writeDismissedRevision(QStringLiteral("r9")))));
    }
};

QTEST_GUILESS_MAIN(TestRemoteConfigStorage)
#include "tst_remote_config_storage.moc"
