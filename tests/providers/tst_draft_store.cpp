/*
 * Tests DraftStore, which keeps one unsent draft per conversation in a JSON file at a given path.
 * A draft is text plus uploaded attachments. Each test opens a store on a path inside a temporary
 * folder and changes drafts. It then flushes, waits, or lets the store go out of scope, and opens
 * a second store on the same path to see what reached the disk. Attachments are compared through
 * their JSON text, so every field and their order count.
 */
#include "providers/draft_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zelko;

namespace {

ParsedUserMessage draftOf(const QString &text, QList<UserMessageAttachment> attachments = {})
{
    // Designated initializers must follow declaration order; any field not named keeps its
    // default.
    return { .text = text, .attachments = std::move(attachments) };
}

UserMessageAttachment uploaded(const QString &id, const QString &name)
{
    // Only the id and name vary; url is built from the id, so uploaded("a-1", …) gets "/u/a-1".
    // Kind and size are fixed.
    return { .id = id, .name = name, .kind = QStringLiteral("code"), .url = QStringLiteral("/u/") + id, .size = 12 };
}

// Keeps the list order, so two lists match only if their attachments serialize the same way in the
// same order.
QStringList jsonOf(const QList<UserMessageAttachment> &attachments)
{
    QStringList texts;
    for (const UserMessageAttachment &attachment : attachments)
        texts.append(QString::fromUtf8(toJsonBytes(attachment.toJson())));
    return texts;
}

} // namespace

class TestDraftStore : public QObject
{
    Q_OBJECT

private:
    // Created with the test object and removed when it is destroyed, so every test function shares
    // one folder.
    QTemporaryDir _folder;

    // The data subfolder does not exist at first; damagedFileReadsAsNone creates it itself, while
    // the other tests rely on the store to create it when writing.
    QString path() const { return _folder.filePath(QStringLiteral("data/drafts.json")); }

private Q_SLOTS:
    // Runs after every test function and data row, so each starts with no drafts file.
    void cleanup() { QFile::remove(path()); }

    // Drafts outlive the store: text as typed (spaces, line breaks, Persian, text that looks like a
    // payload) and the uploaded files come back per conversation after a restart.
    void draftsSurviveARestart()
    {
        const QList<UserMessageAttachment> files { uploaded(QStringLiteral("a-1"), QStringLiteral("notes.txt")),
            uploaded(QStringLiteral("a-2"), QStringLiteral("تصویر.png")) };
        {
            // No flush in this scope: the store's destruction at the closing brace must write what
            // was set.
            DraftStore store(path());
            // A null id is a key like any other and must round-trip.
            store.setDraft(QString(), draftOf(QStringLiteral("  a new chat\nsecond line  ")));
            store.setDraft(
                QStringLiteral("c-1"), draftOf(QString::fromUtf8("سلام، این پیش‌نویس است"), files));
            // Empty text with an attachment is still a draft worth keeping.
            store.setDraft(QStringLiteral("c-2"), draftOf(QString(), { files.first() }));
            // Text shaped like the file's own JSON must come back verbatim as text.
            store.setDraft(QStringLiteral("c-3"), draftOf(QStringLiteral(R"({"text":"x","attachments":[]})")));
        }
        QVERIFY(QFileInfo::exists(path()));
        // Private to its owner.
        QCOMPARE(QFileInfo(path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());

        DraftStore reopened(path());
        QCOMPARE(reopened.draft(QString()).text, QStringLiteral("  a new chat\nsecond line  "));
        QCOMPARE(reopened.draft(QStringLiteral("c-1")).text,
            QString::fromUtf8("سلام، این پیش‌نویس است"));
        QCOMPARE(jsonOf(reopened.draft(QStringLiteral("c-1")).attachments), jsonOf(files));
        QCOMPARE(reopened.draft(QStringLiteral("c-2")).text, QString());
        QCOMPARE(jsonOf(reopened.draft(QStringLiteral("c-2")).attachments), jsonOf({ files.first() }));
        QCOMPARE(reopened.draft(QStringLiteral("c-3")).text, QStringLiteral(R"({"text":"x","attachments":[]})"));
        // An id never set reads as an empty draft, not as an error.
        QVERIFY(reopened.draft(QStringLiteral("c-4")).text.isEmpty());
    }

    // An emptied draft, a removed conversation and a cleared store leave nothing behind on disk.
    void emptiedDraftsGo()
    {
        {
            DraftStore store(path());
            store.setDraft(QStringLiteral("c-1"), draftOf(QStringLiteral("one")));
            store.setDraft(QStringLiteral("c-2"), draftOf(QStringLiteral("two")));
            store.setDraft(QStringLiteral("c-3"), draftOf(QStringLiteral("three")));
            // Writes all three first, so the emptying and removal below change what is already on
            // disk.
            store.flush();
            // Whitespace-only text counts as empty, so c-1 must be dropped.
            store.setDraft(QStringLiteral("c-1"), draftOf(QStringLiteral("   \n ")));
            store.remove(QStringLiteral("c-2"));
        }
        {
            DraftStore store(path());
            QVERIFY(store.draft(QStringLiteral("c-1")).text.isEmpty());
            QVERIFY(store.draft(QStringLiteral("c-2")).text.isEmpty());
            QCOMPARE(store.draft(QStringLiteral("c-3")).text, QStringLiteral("three"));
            store.clear();
        }
        DraftStore cleared(path());
        QVERIFY(cleared.draft(QStringLiteral("c-3")).text.isEmpty());
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A cleared store still leaves a file, holding exactly an empty JSON object.
        QCOMPARE(file.readAll(), QByteArray("{}"));
    }

    // Typing writes once, a moment after the last key, not on every key.
    void typingWritesOnceAfterAPause()
    {
        DraftStore store(path());
        for (const QString &text : { QStringLiteral("h"), QStringLiteral("he"), QStringLiteral("hel") })
            store.setDraft(QStringLiteral("c-1"), draftOf(text));
        // Right after three quick edits nothing is written yet.
        QVERIFY(!QFileInfo::exists(path()));
        // Waits up to five write delays for the single deferred write.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path()), DraftStore::writeDelayMs * 5);
        QCOMPARE(DraftStore(path()).draft(QStringLiteral("c-1")).text, QStringLiteral("hel"));
    }

    // A damaged file reads as no drafts and is replaced at the next change.
    void damagedFileReadsAsNone_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("{\"c-1\": \"half");
        QTest::newRow("a list") << QByteArray("[\"c-1\"]");
        QTest::newRow("values not text") << QByteArray(R"({"c-1": 5, "c-2": {"text": "x"}})");
        // 4000 open brackets: nesting deep enough to be refused rather than parsed.
        QTest::newRow("nested too deeply") << QByteArray(4000, '[');
    }

    void damagedFileReadsAsNone()
    {
        QFETCH(QByteArray, contents);
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        {
            DraftStore store(path());
            QVERIFY(store.draft(QStringLiteral("c-1")).text.isEmpty());
            QVERIFY(store.draft(QStringLiteral("c-2")).text.isEmpty());
            // The change after a damaged read replaces the file, checked by a fresh store below.
            store.setDraft(QStringLiteral("c-1"), draftOf(QStringLiteral("fresh")));
        }
        QCOMPARE(DraftStore(path()).draft(QStringLiteral("c-1")).text, QStringLiteral("fresh"));
    }
};

QTEST_GUILESS_MAIN(TestDraftStore)
#include "tst_draft_store.moc"
