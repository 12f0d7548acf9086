#pragma once

#include "core/articles/ArticleFiles.h"

#include <QWidget>
#include <memory>
#include <optional>

class ActionRunner;
class ArticleFileList;
class PreviewCache;
class Prompts;
class QGroupBox;
class QPushButton;
class QTableView;
class StringGrid;
class TDatenModul;
class Portal;

// A page of the detail window listing the article's attachments or product pictures, with the
// buttons to open one with the desktop's program or save it. Pictures show their previews.
class ArticleFilesPage : public QWidget
{
    Q_OBJECT

public:
    // A picture row with a preview is this high, other rows as high as their text.
    static constexpr int kPreviewRowHeight = 200;

    ArticleFilesPage(ArticleFiles::Kind kind, Portal &portal, QWidget *parent = nullptr);
    ~ArticleFilesPage() override;

    QGroupBox *group;
    QTableView *grid;
    QPushButton *openButton; // "Ausführen"
    QPushButton *saveButton; // "Herunterladen"

    StringGrid &files() { return *m_grid; }
    // The row last selected; 1 at first and kept from article to article.
    int selectedRow() const { return m_selectedRow; }

    // Column widths and captions, at every showing of the detail window.
    void prepare();
    // Another article: the previews of the last one are forgotten.
    void setArticle(qlonglong articleId);
    // Requests the list anew; throws what the request throws.
    void load();
    // "Ausführen" and "Herunterladen" for the remembered row.
    void openSelected();
    void saveSelected();

private:
    struct SelectedFile
    {
        qlonglong id = 0;
        QString name;
    };
    std::optional<SelectedFile> selectedFile() const;
    void setRowHeights();

    ArticleFiles::Kind m_kind;
    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    std::unique_ptr<StringGrid> m_grid;
    std::unique_ptr<ArticleFileList> m_list;
    ArticleFiles m_files;
    PreviewCache *m_previews = nullptr;
    qlonglong m_articleId = 0;
    int m_selectedRow = 1;
};
