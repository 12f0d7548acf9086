// The grids' captions at the text sizes of 100, 125, 150 and 200 % scaling: every column shown is
// at least as wide as its caption, so no caption is cut or elided.

#include "EditorFixture.h"
#include "core/articles/ArticleList.h"
#include "gui/articles/TArtikelForm.h"
#include "gui/editor/AddressesPage.h"
#include "gui/mainwindow/ProjectsPage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace {

// The application's text as large as the scale makes it against widths given in pixels at 100 %,
// from before the windows are made until they are gone.
class ScaledText
{
public:
    explicit ScaledText(double scale)
        : m_font(QApplication::font())
    {
        QFont scaled = m_font;
        scaled.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(scaled);
    }
    ~ScaledText() { QApplication::setFont(m_font); }
    ScaledText(const ScaledText &) = delete;
    ScaledText &operator=(const ScaledText &) = delete;

private:
    QFont m_font;
};

class CaptionWidthsTest : public ::testing::WithParamInterface<double>,
                          private ScaledText,
                          public EditorFixture
{
protected:
    CaptionWidthsTest()
        : ScaledText(GetParam())
    {
    }

    // The captions of the view's shown columns that are narrower than their text needs.
    static std::string cutCaptions(const QTableView &view)
    {
        const QHeaderView &header = *view.horizontalHeader();
        const int margins
            = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        QStringList cut;
        for (int column = 0; column < header.count(); ++column) {
            const QString caption
                = view.model()->headerData(column, Qt::Horizontal).toString().trimmed();
            if (view.isColumnHidden(column) || view.columnWidth(column) == 0 || caption.isEmpty())
                continue;
            const int needed = header.fontMetrics().horizontalAdvance(caption) + margins;
            if (view.columnWidth(column) < needed)
                cut.append(QStringLiteral("%1 (%2 < %3)")
                               .arg(caption)
                               .arg(view.columnWidth(column))
                               .arg(needed));
        }
        return cut.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_P(CaptionWidthsTest, NoCaptionIsCut)
{
    const qlonglong id = freeProject();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
    editor.resize(1200, 800);
    editor.show();
    editor.showPage(QStringLiteral("Positionen"));
    EXPECT_EQ(cutCaptions(*editor.PositionenStringGrid), std::string());
    editor.showPage(QStringLiteral("Adressen"));
    ASSERT_TRUE(waitUntil([&] { return editor.AdressenPage->addresses().gridRowCount() > 1; }));
    EXPECT_EQ(cutCaptions(*editor.AdressenPage->AdressenStringGrid), std::string());
    prompts.replies = { Prompts::Reply::No };
    editor.ZurueckButton->click();

    ProjectsPage projects(portal);
    projects.resize(900, 500);
    projects.restoreColumnWidths();
    projects.show();
    projects.LoadProjectsPage(true);
    EXPECT_EQ(cutCaptions(*projects.ProjekteStringGrid), std::string());

    browser.resize(1000, 600);
    browser.show();
    ASSERT_TRUE(waitUntil([&] { return browser.articleList().LoadedFirstRow == 1; }));
    EXPECT_EQ(cutCaptions(*browser.ArtikelStringGrid), std::string());
    browser.ZurueckButton->click();
}

INSTANTIATE_TEST_SUITE_P(
    Scales, CaptionWidthsTest, ::testing::Values(1.0, 1.25, 1.5, 2.0),
    [](const ::testing::TestParamInfo<double> &scale) {
        return QStringLiteral("Prozent%1").arg(qRound(scale.param * 100)).toStdString();
    });

} // namespace
