/*
 * Shows the attachments or pictures of one article in a table and opens or saves the remembered
 * row. The owner calls prepare() for the column widths, setArticle() to name the article and
 * load() to fill the grid; setArticle() alone leaves the old list on view. The view numbers its
 * rows as the model does, while cells are read by grid row, so gridRow() and modelRow() convert
 * between the two. For pictures, a delegate asks the preview cache for images while painting, and
 * the cache signals when one has arrived so that its cell is painted again.
 */
#include "gui/articles/ArticleFilesPage.h"

#include "core/articles/ArticleFileList.h"
#include "core/articles/PreviewCache.h"
#include "core/common/StringGrid.h"
#include "core/connection/Portal.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/ColumnWidths.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The file name column of the pictures has no setting.
constexpr int kPictureNameWidth = 128;

// Draws each picture's preview stretched over its "Vorschau" cell, once it has arrived.
class PreviewDelegate : public QStyledItemDelegate
{
public:
    // Keeps references only, so both objects must exist whenever the view paints.
    PreviewDelegate(const StringGrid &grid, PreviewCache &previews, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_grid(grid)
        , m_previews(previews)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The normal cell is painted first, so the background and selection are there while no
        // preview has arrived, and the image then covers them.
        QStyledItemDelegate::paint(painter, option, index);
        const int row = m_grid.gridRow(index.row());
        if (index.column() != ArticleFileList::ColumnPreview
            || m_grid.cell(ArticleFileList::ColumnPreview, row) != QStringLiteral("1"))
            return;
        const QImage preview = m_previews.preview(
            row, m_grid.cell(ArticleFileList::ColumnId, row).toLongLong(),
            m_grid.cell(ArticleFileList::fileNameColumn(ArticleFiles::Kind::Picture), row));
        // A null image means there is nothing to draw yet; the previewArrived connection in the
        // page's constructor triggers another paint later.
        if (!preview.isNull())
            painter->drawImage(option.rect, preview);
    }

private:
    const StringGrid &m_grid;
    PreviewCache &m_previews;
};

} // namespace

// Members are initialised in the order the header declares them: group must come before the
// widgets that take it as parent, and m_prompts before m_runner, which is given it.
ArticleFilesPage::ArticleFilesPage(ArticleFiles::Kind kind, Portal &portal, QWidget *parent)
    : QWidget(parent)
    , group(new QGroupBox(this))
    , grid(new QTableView(group))
    , openButton(new QPushButton(QStringLiteral("Ausführen"), group))
    , saveButton(new QPushButton(QStringLiteral("Herunterladen"), group))
    , m_kind(kind)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
    , m_grid(std::make_unique<StringGrid>(ArticleFileList::columnCount(kind)))
    , m_list(std::make_unique<ArticleFileList>(portal))
    , m_files(portal)
{
    grid->setModel(m_grid.get());
    keepCaptionsWhole(*grid, 1);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Fixed stops the user from dragging row heights; setRowHeight() in setRowHeights() still
    // works.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A font 15 pixels high gives rows of 19, one of 10 pixels gives the minimum of 16.
    grid->verticalHeader()->setDefaultSectionSize(qMax(16, fontMetrics().height() + 4));
    grid->horizontalHeader()->setHighlightSections(false);
    // The id column is hidden but still filled, since selectedFile() and the preview delegate read
    // the id from it.
    grid->setColumnHidden(ArticleFileList::ColumnId, true);
    // For attachments m_previews stays null, which setArticle() checks for.
    if (kind == ArticleFiles::Kind::Picture) {
        m_previews = new PreviewCache(portal, grid);
        grid->setItemDelegate(new PreviewDelegate(*m_grid, *m_previews, grid));
        connect(m_previews, &PreviewCache::previewArrived, grid, [this](int row) {
            grid->update(m_grid->index(m_grid->modelRow(row), ArticleFileList::ColumnPreview));
        });
    }
    // Otherwise Enter pressed elsewhere in a surrounding dialog could trigger one of these
    // buttons.
    for (QPushButton *button : { openButton, saveButton })
        button->setAutoDefault(false);

    // Must come after setModel(), which gives the view a new selection model; a connection to the
    // former one would never report a selection in this grid.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index, as when the current cell is lost, is ignored, so the
                // remembered row survives.
                if (current.isValid())
                    m_selectedRow = m_grid->gridRow(current.row());
            });
    const auto open = [this] { m_runner->run([this] { openSelected(); }); };
    connect(grid, &QTableView::doubleClicked, this, open);
    connect(openButton, &QPushButton::clicked, this, open);
    connect(saveButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { saveSelected(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(grid, 1);
    inner->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 10, 5);
    layout->addWidget(group);
}

// Defined here because the header only forward-declares StringGrid and ArticleFileList, and
// unique_ptr needs the complete types to delete them.
ArticleFilesPage::~ArticleFilesPage() = default;

void ArticleFilesPage::prepare()
{
    const ColumnWidthSettings &widths = m_kind == ArticleFiles::Kind::Attachment
        ? DesignSettings::ArtikelAnlagen
        : DesignSettings::ArtikelBilder;
    restoreColumnWidths(*grid, m_datenModul.DesignIni(), widths, 1);
    // Set after the restored widths, so that this fixed width is the one that holds.
    if (m_kind == ArticleFiles::Kind::Picture)
        grid->setColumnWidth(ArticleFileList::fileNameColumn(m_kind), kPictureNameWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void ArticleFilesPage::setArticle(qlonglong articleId)
{
    // The remembered row is deliberately left alone; selectedFile() checks it against whatever
    // list is loaded next.
    m_articleId = articleId;
    if (m_previews)
        m_previews->clear();
}

void ArticleFilesPage::load()
{
    m_list->load(m_kind, m_articleId, *m_grid);
    // Must follow the loading, because the heights depend on the preview cells of the new list.
    setRowHeights();
}

void ArticleFilesPage::setRowHeights()
{
    if (m_kind != ArticleFiles::Kind::Picture)
        return;
    const int textRow = grid->verticalHeader()->defaultSectionSize();
    for (int row = m_grid->fixedRows(); row < m_grid->gridRowCount(); ++row) {
        const bool preview
            = m_grid->cell(ArticleFileList::ColumnPreview, row) == QStringLiteral("1");
        // Rows without a preview are set as well, so a row that was 200 pixels high in the former
        // list returns to text height.
        grid->setRowHeight(m_grid->modelRow(row), preview ? kPreviewRowHeight : textRow);
    }
}

std::optional<ArticleFilesPage::SelectedFile> ArticleFilesPage::selectedFile() const
{
    // The row may stem from a longer list of another article: with row 5 remembered and 4 grid
    // rows now, valid rows are 1 to 3 and nothing is selected. Row 0 never counts as a file.
    if (m_selectedRow <= 0 || m_selectedRow >= m_grid->gridRowCount())
        return std::nullopt;
    const QString id = m_grid->cell(ArticleFileList::ColumnId, m_selectedRow);
    const QString name = m_grid->cell(ArticleFileList::fileNameColumn(m_kind), m_selectedRow);
    // A row lacking an id or a name names no file, so the buttons do nothing for it.
    if (id.isEmpty() || name.isEmpty())
        return std::nullopt;
    return SelectedFile { id.toLongLong(), name };
}

void ArticleFilesPage::openSelected()
{
    const auto file = selectedFile();
    if (!file)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Restores the cursor on every way out, also when opening the file throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_files.open(m_kind, m_articleId, file->id, file->name);
}

void ArticleFilesPage::saveSelected()
{
    if (const auto file = selectedFile())
        m_files.saveAs(m_kind, file->id, file->name);
}
