#include "core/editor/PositionEditing.h"

#include "CannedPortal.h"
#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "core/answers/Errors.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/PropertyPrompt.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/editor/ArticlePicker.h"
#include "core/editor/MultiEntry.h"
#include "core/editor/PositionClipboard.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/PositionPricing.h"
#include "core/settings/TDatenModul.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = PositionGrid;

TEST(PositionEditingTest, QuantitiesAndDimensionsAsTyped)
{
    const std::pair<const char *, const char *> cases[] = {
        { "2,5", "2,50" }, { " 3 ", "3,00" }, { "0", "0,00" },
        { "abc", "1" },    { "-2", "1" },     { "", "1" },
    };
    for (const auto &[typed, cell] : cases)
        EXPECT_EQ(PositionEditing::normalizedNumber(QString::fromLatin1(typed)),
                  QString::fromLatin1(cell))
            << typed;
}

class TakesWhatIsOffered : public PropertyPrompt
{
public:
    bool askPositionProperties(PropertySheet &) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

// The browser as a picker, answering with articles chosen beforehand.
class ChosenArticles : public ArticlePicker
{
public:
    QList<qlonglong> pickArticles(const ArticleSearch &search) override
    {
        searched.append(search.text);
        return std::exchange(next, {});
    }
    qlonglong pickArticle(const ArticleSearch &) override { return 0; }
    QList<qlonglong> next;
    QStringList searched;
};

class PositionEditingAgainstThePortal : public ::testing::Test
{
protected:
    PositionEditingAgainstThePortal()
    {
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
        grid.setGridRowCount(P::kRows);
        grid.setFixedRows(1);
    }
    qlonglong id(const char *number)
    {
        return session.articleId(QString::fromLatin1(number)).toLongLong();
    }
    double type(int row, int column, const QString &text)
    {
        const QString before = grid.cell(column, row);
        grid.setCell(column, row, text);
        editing.cellsCompleted(positions, row, { { column, before } });
        return positions.RecalculatePositions();
    }
    static qsizetype prices()
    {
        return sharedPortal().requests(QStringLiteral("artikel_preisberechnen.php")).size();
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
    TakesWhatIsOffered properties;
    ChosenArticles picker;
    PositionPricing pricing { portal, properties };
    PositionEditing editing { portal, pricing, picker };
    StringGrid grid { P::kColumns };
    PositionGrid positions { grid };
};

TEST_F(PositionEditingAgainstThePortal, TypedNumbersTextsAndQuantities)
{
    // One match: the row becomes the article, priced once its properties are chosen.
    type(1, P::Matchcode, QStringLiteral("RP-39-PU"));
    EXPECT_EQ(grid.cell(P::Typ, 1), QStringLiteral("3"));
    EXPECT_EQ(grid.cell(P::Matchcode, 1), QStringLiteral("RP-39-PU"));
    EXPECT_EQ(grid.cell(P::Menge, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.cell(P::Nummer, 1), QStringLiteral("001"));
    EXPECT_EQ(properties.asked, 1);
    EXPECT_NE(numberLocale().toDouble(grid.cell(P::BetragNetto, 1)), 0);
    EXPECT_TRUE(picker.searched.isEmpty());

    // Several: the picker, its articles in its order, the first where the number was typed.
    const QList<qlonglong> chosen { id("RM-60-06-F"), id("RM-60-10-F"), id("RM-60-13-F") };
    picker.next = chosen;
    type(2, P::Matchcode, QStringLiteral("RM-60*"));
    EXPECT_EQ(picker.searched, QStringList { QStringLiteral("RM-60*") });
    EXPECT_EQ(sharedPortal()
                  .requests(QStringLiteral("artikel_anzeigen.php"))
                  .last()
                  .fields.value(QStringLiteral("begriff")),
              QStringLiteral("RM-60%"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid.cell(P::ArtikelID, 2 + i).toLongLong(), chosen[i]) << i;
    EXPECT_EQ(grid.cell(P::Nummer, 4), QStringLiteral("004"));

    // 2,5 pieces: the cell written with two decimals, the row priced anew, the total of the
    // amounts as shown.
    const qsizetype before = prices();
    const double total = type(1, P::Menge, QStringLiteral("2,5"));
    EXPECT_EQ(grid.cell(P::Menge, 1), QStringLiteral("2,50"));
    EXPECT_GE(prices(), before + 1);
    EXPECT_EQ(sharedPortal()
                  .requests(QStringLiteral("artikel_preisberechnen.php"))
                  .last()
                  .fields.value(QStringLiteral("anzahl")),
              QStringLiteral("2.50"));
    double shown = 0;
    for (int row = 1; row <= 4; ++row)
        shown += numberLocale().toDouble(grid.cell(P::BetragNetto, row));
    EXPECT_DOUBLE_EQ(total, RoundDigits(shown, -2));

    // Letters in a width give 1, which the portal refuses for this article: the dealer is
    // told, and the row keeps its price and the width it was priced with.
    const QString amount = grid.cell(P::BetragNetto, 1);
    const QString width = grid.cell(P::MassX, 1);
    type(1, P::MassX, QStringLiteral("breit"));
    EXPECT_EQ(grid.cell(P::MassX, 1), width);
    ASSERT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_TRUE(prompts.answerErrors.first().contains(QStringLiteral("Breite von 1 cm")));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages.first().text,
              QStringLiteral("Mit der Breite 1 hat die Position 1 keinen Preis; die Breite steht "
                             "wieder auf %1.")
                  .arg(width));
    EXPECT_EQ(grid.cell(P::BetragNetto, 1), amount);

    // A text in an empty row makes a text row, blanks nothing.
    const qsizetype pricesBeforeText = prices();
    type(5, P::Text, QStringLiteral("Montage bauseits"));
    EXPECT_EQ(grid.cell(P::Typ, 5), QStringLiteral("0"));
    type(6, P::Text, QStringLiteral("   "));
    EXPECT_TRUE(grid.cell(P::Typ, 6).isEmpty());
    EXPECT_TRUE(grid.cell(P::Text, 6).isEmpty());
    EXPECT_EQ(prices(), pricesBeforeText); // no price asked for a text

    // Nothing found and nothing picked: the typed number stays, the row stays empty.
    type(6, P::Matchcode, QStringLiteral("GIBT-ES-NICHT"));
    EXPECT_TRUE(grid.cell(P::Typ, 6).isEmpty());
    EXPECT_EQ(grid.cell(P::Matchcode, 6), QStringLiteral("GIBT-ES-NICHT"));
    EXPECT_EQ(prompts.answerErrors.size(), 1);
}

} // namespace

namespace {

// The browser as a picker of one article, answering with the article chosen beforehand.
class OneArticle : public ArticlePicker
{
public:
    QList<qlonglong> pickArticles(const ArticleSearch &) override { return {}; }
    qlonglong pickArticle(const ArticleSearch &) override { return next; }
    qlonglong next = 0;
};

// An article whose data the portal refuses is not inserted under the type, definitions and
// number of the article chosen before it; the dealer is told why nothing went in.
// The cells pasted into one row are written first and the row priced once with all of them:
// taken together, or, when the portal gives no price for them, all put back together beside the
// amount they belong to.
TEST_F(PositionEditingAgainstThePortal, CellsPastedIntoARowArePricedOnceAndGoBackTogether)
{
    type(1, P::Matchcode, QStringLiteral("RP-39-PU"));
    type(1, P::MassX, QStringLiteral("100"));
    type(1, P::MassY, QStringLiteral("120"));
    const QStringList before { grid.cell(P::Menge, 1), grid.cell(P::MassX, 1),
                               grid.cell(P::BetragNetto, 1) };
    ASSERT_EQ(before[1], QStringLiteral("100,00"));
    const struct
    {
        const char *what;
        const char *menge;
        const char *breite;
        bool priced;
    } cases[] = {
        { "a width the portal prices", "4", "150", true },
        { "a width the portal refuses", "4", "breit", false },
    };
    for (const auto &c : cases) {
        prompts.messages.clear();
        const qsizetype asked = prices();
        grid.setCell(P::Menge, 1, QString::fromLatin1(c.menge));
        grid.setCell(P::MassX, 1, QString::fromLatin1(c.breite));
        const QString amountBefore = grid.cell(P::BetragNetto, 1);
        editing.cellsCompleted(positions, 1, { { P::Menge, before[0] }, { P::MassX, before[1] } });
        positions.RecalculatePositions();
        EXPECT_EQ(prices(), asked + 1) << c.what;
        if (c.priced) {
            EXPECT_EQ(grid.cell(P::Menge, 1), QStringLiteral("4,00")) << c.what;
            EXPECT_EQ(grid.cell(P::MassX, 1), QStringLiteral("150,00")) << c.what;
            EXPECT_NE(grid.cell(P::BetragNetto, 1), amountBefore) << c.what;
            // Back to where the refused case starts from.
            grid.setCell(P::Menge, 1, before[0]);
            grid.setCell(P::MassX, 1, before[1]);
            editing.cellsCompleted(positions, 1, { { P::Menge, QStringLiteral("4,00") } });
            positions.RecalculatePositions();
            EXPECT_EQ(grid.cell(P::BetragNetto, 1), before[2]) << c.what;
        } else {
            EXPECT_EQ(grid.cell(P::Menge, 1), before[0]) << c.what;
            EXPECT_EQ(grid.cell(P::MassX, 1), before[1]) << c.what;
            EXPECT_EQ(grid.cell(P::BetragNetto, 1), before[2]) << c.what;
            ASSERT_EQ(prompts.messages.size(), 1) << c.what;
            EXPECT_TRUE(prompts.messages.first().text.contains(
                QStringLiteral("Mit der Menge 4,00 und der Breite 1 hat die Position 1 keinen "
                               "Preis; die Menge steht wieder auf %1, die Breite steht wieder "
                               "auf 100,00.")
                    .arg(before[0])))
                << prompts.messages.first().text.toStdString();
        }
    }
}

TEST_F(PositionEditingAgainstThePortal, MultiEntryInsertsNothingForAnArticleWhoseDataWasRefused)
{
    OneArticle browser;
    MultiEntry entry(portal, browser, properties);
    entry.start();
    browser.next = id("RP-39-PU");
    ASSERT_TRUE(entry.chooseInBrowser(QStringLiteral("RP*")));
    EXPECT_EQ(entry.ArticlePriceType, QStringLiteral("3"));
    EXPECT_EQ(entry.dimensionColumns(), 3);
    EXPECT_EQ(properties.asked, 1); // configured at once

    browser.next = 987654321;
    ASSERT_TRUE(entry.chooseInBrowser(QStringLiteral("RP*")));
    EXPECT_EQ(prompts.answerErrors.size(), 1);
    EXPECT_FALSE(entry.articleArrived());
    const QList<MultiEntry::Line> lines { { QStringLiteral("2"), QStringLiteral("120"),
                                            QStringLiteral("150") } };
    EXPECT_EQ(entry.insert(positions, 1, lines, editing, nullptr), 0);
    EXPECT_TRUE(grid.cell(P::Typ, 1).isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.contains(QStringLiteral("nichts eingefügt")));
}

// The copy buffer holds 999 positions: more selected are cut with a word, and a project that
// has its 999 positions takes no more.
TEST_F(PositionEditingAgainstThePortal, TheCopyBufferAndAProjectHoldAtMost999Positions)
{
    StringGrid many(P::kColumns);
    many.setGridRowCount(1101);
    for (int row = 1; row <= 1100; ++row) {
        many.setCell(P::Typ, row, QStringLiteral("0"));
        many.setCell(P::Text, row, QString::number(row));
    }
    PositionClipboard buffer;
    const PositionClipboard::Copied copied = buffer.copy(many, 1, 1100);
    EXPECT_EQ(copied.positions, 999);
    EXPECT_TRUE(copied.cut);

    EXPECT_EQ(buffer.paste(positions, 1, editing).positions, 999);
    EXPECT_EQ(grid.gridRowCount(), P::kRows);
    EXPECT_EQ(grid.cell(P::Text, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.cell(P::Text, 999), QStringLiteral("999"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(buffer.paste(positions, 1, editing).positions, 0);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages.first().text.contains(QStringLiteral("höchstens 999")));
    EXPECT_EQ(grid.cell(P::Text, 1), QStringLiteral("1"));
}

} // namespace

namespace {

// The price request of a new quantity fails and the dealer gives up: the quantity goes back to
// the one the amount was priced with, and his "Abbrechen" goes on, telling why, to end whatever
// completes the cells (a paste of many rows ends there).
TEST(PositionEditingAgainstFaults, AQuantityWithoutAPriceGoesBackToTheOneBefore)
{
    CannedPortal portal;
    portal.notice.cancelWhenShown = true;
    portal.answer("programm/funktionen_xml/artikel/artikel_preisberechnen.php", "kaputt",
                  "text/plain", 500);
    TakesWhatIsOffered properties;
    ChosenArticles picker;
    PositionPricing pricing(*portal.portal, properties);
    PositionEditing editing(*portal.portal, pricing, picker);
    StringGrid grid(P::kColumns);
    grid.setGridRowCount(P::kRows);
    grid.setFixedRows(1);
    PositionGrid positions(grid);
    grid.setCell(P::Typ, 1, QStringLiteral("1"));
    grid.setCell(P::ArtikelID, 1, QStringLiteral("7"));
    grid.setCell(P::Nummer, 1, QStringLiteral("001"));
    grid.setCell(P::Menge, 1, QStringLiteral("2,00"));
    grid.setCell(P::BetragNetto, 1, QStringLiteral("44,10"));

    grid.setCell(P::Menge, 1, QStringLiteral("5"));
    QString told;
    try {
        editing.cellsCompleted(positions, 1, { { P::Menge, QStringLiteral("2,00") } });
        ADD_FAILURE() << "Abbrechen did not end the completion";
    } catch (const ActionCancelled &cancelled) {
        told = cancelled.message();
    }
    const double total = positions.RecalculatePositions();
    EXPECT_EQ(grid.cell(P::Menge, 1), QStringLiteral("2,00"));
    EXPECT_EQ(grid.cell(P::BetragNetto, 1), QStringLiteral("44,10"));
    EXPECT_DOUBLE_EQ(total, 44.10);
    EXPECT_EQ(portal.hits("programm/funktionen_xml/artikel/artikel_preisberechnen.php"), 1);
    EXPECT_TRUE(portal.prompts.messages.isEmpty());
    EXPECT_TRUE(told.startsWith(QStringLiteral("Sie haben das Warten auf den Server abgebrochen.")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(
        "Mit der Menge 5,00 hat die Position 1 keinen Preis; die Menge steht wieder auf 2,00.")))
        << told.toStdString();
}

} // namespace
