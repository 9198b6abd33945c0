/*
 * Tests that LocaleStorage keeps a locale code in the application's QSettings under the key
 * zelko_locale. It checks that the code reads back through fresh instances, and that a write fails
 * when the settings file cannot be written. initTestCase points QStandardPaths at test locations
 * and names the application, so QSettings resolves to a throwaway file. init empties that file
 * before each case, and cleanupTestCase deletes it.
 */
#include "core/storage/locale_storage.h"
#include "support/coro_test.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using zelko::LocaleStorage;

class TestLocaleStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("ZelkoTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_locale_storage"));
    }

    void init()
    {
        QSettings settings;
        settings.clear();
        settings.sync();
    }

    void cleanupTestCase() { QFile::remove(QSettings().fileName()); }

    void nothingStoredReadsAbsent()
    {
        ZELKO_AWAIT(code, LocaleStorage().read());
        QVERIFY(!code.has_value());
    }

    void writtenCodeIsReadBack()
    {
        LocaleStorage storage;
        ZELKO_AWAIT_VOID(storage.write(QStringLiteral("en")));
        // A new instance reads the code back, so the value lives in settings rather than in the
        // object that wrote it.
        ZELKO_AWAIT(first, LocaleStorage().read());
        QCOMPARE(first, std::optional<QString>(QStringLiteral("en")));
        ZELKO_AWAIT_VOID(storage.write(QStringLiteral("fa")));
        ZELKO_AWAIT(second, storage.read());
        QCOMPARE(second, std::optional<QString>(QStringLiteral("fa")));
        QCOMPARE(QSettings().value(QStringLiteral("zelko_locale")).toString(), QStringLiteral("fa"));
    }

    void storeThatCannotBeWrittenFailsTheWrite()
    {
        // A directory where the settings file belongs: the store cannot be written.
        const QString file = QSettings().fileName();
        QVERIFY(!QFileInfo::exists(file) || QFile::remove(file));
        // A directory sitting at the settings path means the file cannot be created. The write is
        // therefore expected to finish with a std::runtime_error.
        QVERIFY(QDir().mkpath(file));
        const auto outcome = zelko::testing::settle(LocaleStorage().write(QStringLiteral("en")));
        // The directory is removed before the checks because a failing QVERIFY returns at once,
        // and the directory would otherwise stay and block later runs.
        QDir(file).removeRecursively();
        QVERIFY(outcome.finished);
        QVERIFY2(outcome.failure<std::runtime_error>(), outcome.describe().constData());
    }
};

QTEST_GUILESS_MAIN(TestLocaleStorage)
#include "tst_locale_storage.moc"
