/*
 * Tests ZelkoTheme against fixed expectations: each mode's colour table, the palette and style
 * sheet that apply installs, the focused field outline, font weights per style, and glyph coverage
 * of Persian text by the bundled font. initTestCase applies the light theme, and modes restores
 * light at its end, so later slots that read ZelkoTheme::color see light colours. Colours are
 * compared through name(), which gives lowercase #rrggbb without alpha.
 */
#include "core/theme/app_fonts.h"
#include "core/theme/zelko_theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace zelko;

// These declarations let the enums serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(zelko::ThemeMode)
Q_DECLARE_METATYPE(zelko::TextStyle)

class TestZelkoTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void modes_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("drawer");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("muted");
        QTest::addColumn<QString>("onPrimary");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // In both modes onPrimary equals the background, and primary is checked against the text
        // column, so primary buttons are expected in the text colour.
        QTest::newRow("light") << ThemeMode::light << "#ffffff"
                               << "#ffffff"
                               << "#e5e5e5"
                               << "#676767"
                               << "#ffffff"
                               << "#f9f9f9"
                               << "#0d0d0d"
                               << "#b00020";
        QTest::newRow("dark") << ThemeMode::dark << "#212121"
                              << "#111111"
                              << "#424242"
                              << "#a3a3a3"
                              << "#212121"
                              << "#171717"
                              << "#ececec"
                              << "#cf6679";
    }

    // The colour table reaches the palette, and the generated style sheet paints the components with it.
    void modes()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(QString, background);
        QFETCH(QString, drawer);
        QFETCH(QString, outline);
        QFETCH(QString, muted);
        QFETCH(QString, onPrimary);
        QFETCH(QString, surface);
        QFETCH(QString, text);
        QFETCH(QString, error);

        const auto colors = ZelkoTheme::colors(mode);
        QCOMPARE(colors.background.name(), background);
        QCOMPARE(colors.drawer.name(), drawer);
        QCOMPARE(colors.outline.name(), outline);
        QCOMPARE(colors.muted.name(), muted);
        QCOMPARE(colors.onPrimary.name(), onPrimary);
        QCOMPARE(colors.surface.name(), surface);
        QCOMPARE(colors.text.name(), text);
        QCOMPARE(colors.primary().name(), text);
        QCOMPARE(colors.error.name(), error);

        ZelkoTheme::apply(*qApp, mode);
        QCOMPARE(ZelkoTheme::mode(), mode);
        QCOMPARE(ZelkoTheme::color(ThemeColor::primary).name(), text);
        // The expected mapping is Window from background, WindowText and Text from text, Base from
        // surface, and PlaceholderText from muted.
        const auto palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window).name(), background);
        QCOMPARE(palette.color(QPalette::WindowText).name(), text);
        QCOMPARE(palette.color(QPalette::Text).name(), text);
        QCOMPARE(palette.color(QPalette::Base).name(), surface);
        QCOMPARE(palette.color(QPalette::PlaceholderText).name(), muted);

        QWidget window;
        auto *button = new QPushButton(QStringLiteral("OK"), &window);
        auto *field = new QLineEdit(&window);
        button->setGeometry(10, 10, 160, 48);
        field->setGeometry(10, 70, 200, 52);
        // grab renders the widgets without showing the window, so the style sheet is already in
        // effect for these pixel probes.
        const auto shot = window.grab(QRect(0, 0, 220, 130)).toImage();
        QVERIFY(button->minimumSizeHint().height() >= 48);
        QCOMPARE(button->font().weight(), QFont::Medium);
        // (18, 34) lies 8 px inside the button's left edge and at its vertical middle, where the
        // fill must be the text colour, that is, primary.
        QCOMPARE(shot.pixelColor(18, 34).name(), text);
        QCOMPARE(shot.pixelColor(30, 96).name(), surface);
        // (110, 70) is the middle of the field's top row, which must be its outline colour.
        QCOMPARE(shot.pixelColor(110, 70).name(), outline);
        // Rounded corners: the window shows through the very corners.
        QCOMPARE(shot.pixelColor(10, 10).name(), background);
        // (10, 70) is the field's top-left corner pixel, as (10, 10) is the button's.
        QCOMPARE(shot.pixelColor(10, 70).name(), background);
        // Puts the application back in light mode, since apply changes state shared by every later
        // slot.
        ZelkoTheme::apply(*qApp, ThemeMode::light);
    }

    void focusedFieldOutline()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 52);
        window.show();
        // The window must be shown and exposed for focus to take, and QTRY_VERIFY waits because
        // focus arrives asynchronously.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        const auto text = ZelkoTheme::color(ThemeColor::text).name();
        const auto shot = field->grab().toImage();
        // Both of the top two rows must be in the text colour, so the focused outline is at least
        // 2 px thick and no longer the unfocused outline colour.
        QCOMPARE(shot.pixelColor(100, 0).name(), text);
        QCOMPARE(shot.pixelColor(100, 1).name(), text);
    }

    void typography_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<int>("weight");
        QTest::newRow("large body") << TextStyle::bodyLarge << 400;
        QTest::newRow("medium body") << TextStyle::bodyMedium << 400;
        QTest::newRow("large label") << TextStyle::labelLarge << 500;
        QTest::newRow("medium title") << TextStyle::titleMedium << 600;
        QTest::newRow("large title") << TextStyle::titleLarge << 700;
    }

    // The family the interface names is served by the bundled font, in the weight each style asks for.
    void typography()
    {
        QFETCH(TextStyle, style);
        QFETCH(int, weight);
        const auto font = ZelkoTheme::font(style);
        // family() is the name that was asked for, while QFontInfo reports the font that actually
        // resolved; both checks together require the requested name to resolve to the bundled font
        // at the requested weight.
        QCOMPARE(font.family(), QStringLiteral("YekanBakh"));
        QCOMPARE(int(font.weight()), weight);
        const QFontInfo info(font);
        QCOMPARE(info.family(), AppFonts::bundledFamily());
        QCOMPARE(info.weight(), weight);
    }

    void persianTextUsesBundledGlyphs()
    {
        const auto persian
            = QStringLiteral("\u0647\u0648\u0634 \u0645\u0635\u0646\u0648\u0639\u06CC \u06F1\u06F2\u06F3");
        // Laying out one line is enough to shape the text into glyph runs, and each run's raw font
        // names the font that supplied its glyphs, so a fallback font would show up as a different
        // family.
        QTextLayout layout(persian, ZelkoTheme::font(TextStyle::bodyLarge));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const auto &run : runs) {
            // The family names are compared case-insensitively.
            QCOMPARE(run.rawFont().familyName().toLower(), AppFonts::bundledFamily().toLower());
            // Glyph index 0 is the font's missing-glyph entry, so a 0 means the bundled font has
            // no glyph for that character.
            for (const auto glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, "a character has no glyph in the bundled font");
        }
    }
};

QTEST_MAIN(TestZelkoTheme)
#include "tst_zelko_theme.moc"
