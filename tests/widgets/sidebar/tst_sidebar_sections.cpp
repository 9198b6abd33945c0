/*
 * Table tests for buildConversationSections, which turns conversations, folders, search text, the
 * open conversation id and the set of expanded folder ids into the sidebar's flat list of rows.
 * Each table row chooses whether the fixed conversation and folder lists are used, then gives the
 * search, the active id and the expanded set. rows() assembles a SidebarSectionsInput from these
 * and compares a one-line description of the built rows with the expected string. Built rows refer
 * to conversations and folders by index into the input lists, so describe() needs the input as
 * well as the rows.
 */
#include "widgets/sidebar/sidebar_sections.h"

#include <QTest>

using namespace zelko;

// Registers QSet<QString> as a metatype so it can be a QTest column and come back through QFETCH.
Q_DECLARE_METATYPE(QSet<QString>)

namespace {

// Leaving folderId out gives std::nullopt. The data below also uses an engaged but empty id (c4)
// and an id with no matching folder (c5) to cover those cases separately.
Conversation conversation(const char *id, const char *title, std::optional<QString> folderId = std::nullopt)
{
    return { .id = QLatin1String(id), .title = QString::fromUtf8(title), .folderId = folderId, .updatedAt = {} };
}

// Every test folder gets the same "folder" icon; only id and name matter to the rows.
ConversationFolder folder(const char *id, const char *name)
{
    return { .id = QLatin1String(id), .name = QString::fromUtf8(name), .icon = QStringLiteral("folder") };
}

// Work holds two conversations, Home none; one conversation is filed in a folder that does not exist,
// one has an empty folder id.
const ConversationList conversations = makeSharedList<Conversation>({
    conversation("c1", "Alpha plan", QStringLiteral("f1")),
    conversation("c2", "Beta notes", QStringLiteral("f1")),
    conversation("c3", "Gamma"),
    conversation("c4", "alpha lower", QString()),
    conversation("c5", "Alpha orphan", QStringLiteral("f9")),
});
// Only f1 and f2 exist, so c5, filed under f9, has no folder row to appear under.
const FolderList folders = makeSharedList<ConversationFolder>({ folder("f1", "Work"), folder("f2", "Home") });

// One word per row: F:name for a folder (+ open, ! forced open), c:title for a conversation inside a
// folder and C:title outside (* the open one), E for the empty line, G for the gap.
QString describe(const QList<SidebarRow> &rows, const SidebarSectionsInput &input)
{
    QStringList words;
    for (const SidebarRow &row : rows) {
        switch (row.kind) {
        case SidebarRow::Kind::folder:
            // row.folder and row.conversation are indexes into the input's shared lists. at()
            // relies on them being in range.
            words.append(QStringLiteral("F:") + input.folders->at(row.folder).name
                + (row.expanded ? QStringLiteral("+") : QString())
                + (row.forcedOpen ? QStringLiteral("!") : QString()));
            break;
        case SidebarRow::Kind::conversation:
            // inner marks a conversation listed under an open folder rather than among the loose
            // ones after the gap.
            words.append((row.inner ? QStringLiteral("c:") : QStringLiteral("C:"))
                + input.conversations->at(row.conversation).title + (row.active ? QStringLiteral("*") : QString()));
            break;
        case SidebarRow::Kind::emptyFolder:
            words.append(QStringLiteral("E"));
            break;
        case SidebarRow::Kind::gap:
            words.append(QStringLiteral("G"));
            break;
        }
    }
    // An empty row list joins to an empty string, which is what the "no match" and "nothing at
    // all" rows expect.
    return words.join(u", ");
}

} // namespace

// The rows of the conversation list, built from the state's lists, the search text, the open
// conversation and the folders the user opened.
class TestSidebarSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<bool>("withLists");
        QTest::addColumn<bool>("withFolders");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QSet<QString>>("expanded");
        QTest::addColumn<QString>("expected");
        const QSet<QString> none;

        // With the fixed lists, c1 and c2 sit in the collapsed Work and c5 points at the missing
        // f9 and shows nowhere. c3 (no folder) and c4 (empty folder id) follow the gap as loose
        // conversations, in list order.
        QTest::newRow("folders collapsed, then the gap and the loose ones; a lost folder hides its conversation")
            << true << true << ""
            << "" << none << "F:Work, F:Home, G, C:Gamma, C:alpha lower";
        QTest::newRow("an expanded folder lists its own; an empty one says so")
            << true << true << ""
            << "" << QSet<QString> { "f1", "f2" }
            << "F:Work+, c:Alpha plan, c:Beta notes, F:Home+, E, G, C:Gamma, C:alpha lower";
        // "Alpha" matches only c1 and c5. c5 stays hidden by its missing folder and c4 fails on
        // case. Work is therefore forced open (+!) with c1 alone, and Home, the gap and the loose
        // list disappear.
        QTest::newRow("search opens a collapsed folder with only its matches and drops the others")
            << true << true << "Alpha"
            << "" << none << "F:Work+!, c:Alpha plan";
        // Trimmed to "alpha", only c4 matches. The gap still leads although no folder row is left,
        // while "Work" and "zzz" below leave no gap at all, so in these rows the gap appears only
        // when loose conversations remain and folders exist.
        QTest::newRow("search is exact about case, and trimmed") << true << true << "  alpha "
                                                                 << "" << none << "G, C:alpha lower";
        QTest::newRow("folder names are not searched") << true << true << "Work"
                                                       << "" << none << "";
        QTest::newRow("spaces alone filter nothing") << true << true << "   "
                                                     << "" << none << "F:Work, F:Home, G, C:Gamma, C:alpha lower";
        QTest::newRow("no match leaves no rows, folders or not") << true << true << "zzz"
                                                                 << "" << none << "";
        // c2 is active and not in the expanded set, yet its folder is open and marked forced (!).
        // Home stays closed as the set says.
        QTest::newRow("the open conversation forces its folder open")
            << true << true << ""
            << "c2" << none << "F:Work+!, c:Alpha plan, c:Beta notes*, F:Home, G, C:Gamma, C:alpha lower";
        QTest::newRow("the open conversation outside folders is marked")
            << true << true << ""
            << "c3" << none << "F:Work, F:Home, G, C:Gamma*, C:alpha lower";
        // With an empty folder list the loose conversations come first and no gap row is emitted.
        QTest::newRow("without folders there is no gap") << true << false << ""
                                                         << "" << none << "C:Gamma, C:alpha lower";
        QTest::newRow("nothing at all") << false << false << ""
                                        << "" << none << "";
        // With no conversations an expanded folder still shows its empty line (E), and no gap
        // follows because nothing is loose.
        QTest::newRow("folders without conversations") << false << true << ""
                                                       << "" << QSet<QString> { "f2" } << "F:Work, F:Home+, E";
    }

    void rows()
    {
        QFETCH(bool, withLists);
        QFETCH(bool, withFolders);
        QFETCH(QString, search);
        QFETCH(QString, active);
        QFETCH(QSet<QString>, expanded);
        QFETCH(QString, expected);
        // makeSharedList with no arguments gives empty lists when a column turns the fixed data
        // off. An empty active string becomes std::nullopt, not an optional holding an empty id.
        const SidebarSectionsInput input { .conversations = withLists ? conversations : makeSharedList<Conversation>(),
            .folders = withFolders ? folders : makeSharedList<ConversationFolder>(),
            .searchText = search,
            .activeConversationId = active.isEmpty() ? std::nullopt : std::optional<QString>(active),
            .expandedFolderIds = expanded };
        QCOMPARE(describe(buildConversationSections(input), input), expected);
    }
};

// QTEST_APPLESS_MAIN creates no application object, since buildConversationSections works on plain
// data.
QTEST_APPLESS_MAIN(TestSidebarSections)
#include "tst_sidebar_sections.moc"
