#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class ArticleList;
class DirectoryList;
class ActionRunner;
class FoldedLoad;
class Prompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class DirectoryTreeView;
class StringGrid;
class TArtikelEditForm;
class TDatenModul;
class Portal;

// The article browser: the directory as a list or a tree on the left, the articles page by page
// on the right. In browse mode an article chosen opens its detail; as a picker the window closes
// and leaves the article, and the rows selected, to the caller. One instance serves the whole run
// and keeps its place between showings.
class TArtikelForm : public QDialog
{
    Q_OBJECT

public:
    enum PickModes { Browse = 0, PickForMultiEntry = 1, PickForProject = 2 };
    // How long the grid must rest after scrolling before the page in view is loaded.
    static constexpr int kScrollSettleMs = 150;

    TArtikelForm(Portal &portal, QWidget *parent = nullptr);
    ~TArtikelForm() override;

    QPushButton *ZurueckButton;
    QLabel *Label3;
    QComboBox *ArtikelSuchenComboBox;
    QLineEdit *ArtikelSuchEdit;
    QPushButton *SuchenBitBtn;
    QCheckBox *ArtikelVerzeichnisAnsichtCheckBox;
    QStackedWidget *VerzeichnisNotebook; // pages "Standard" (list) and "Baum" (tree)
    QTableView *ArtikelVerzeichnisStringGrid;
    DirectoryTreeView *ArtikelVerzeichnisTreeView;
    QTableView *ArtikelStringGrid;
    QTimer *UpdateTimerArtikel;

    // The picker contract: the caller sets PickMode and Picked, may preset the search, shows the
    // window, reads Picked, PickedArticleId and the selected rows, and sets PickMode back to 0.
    int PickMode = Browse;
    bool Picked = false;
    qlonglong PickedArticleId = 0;
    // The search the first page is loaded with: the text as typed ("*" as wildcard), the field
    // the portal searches in, and the entry of the combo box to show (-1: leave it).
    void presetSearch(const QString &text, const QString &field, int comboIndex = -1);
    // The article grid's selected rows, in grid rows (1 is the first article), ascending.
    QList<int> selectedRows() const;

    // Shows the window maximized and modally.
    void showModally();

    StringGrid &articleGrid() { return *m_articleGrid; }
    StringGrid &directoryGrid() { return *m_directoryGrid; }
    ArticleList &articleList() { return *m_articles; }
    TArtikelEditForm &detailForm();

    int SelectedRow = 0;
    int SelectedDirectoryRow = 0;
    bool ScrollLoading = true;
    bool FirstShow = true;

    // Loads the page of the rows in view now; for handlers of the dealer's actions.
    void LoadArticlePage(bool force);
    // The rows the grid shows, the one cut at the bottom included.
    int visibleRows() const;
    // The page of the grid in view, each name as a page of the notebook.
    static inline const QString kStandardPage = QStringLiteral("Standard");
    static inline const QString kTreePage = QStringLiteral("Baum");
    QString currentDirectoryPage() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearchBar();
    QWidget *buildDirectoryPages();
    void setUpArticleGrid();
    void buildTree();
    void showDirectoryPage(bool tree);
    void search();
    void treeNodeChosen(const QString &node);
    void directoryRowOpened();
    void articleChosen();

    Portal &m_portal;

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    std::unique_ptr<StringGrid> m_articleGrid;
    std::unique_ptr<StringGrid> m_directoryGrid;
    std::unique_ptr<ArticleList> m_articles;
    std::unique_ptr<DirectoryList> m_directories;
    TArtikelEditForm *m_detailForm = nullptr;
    QTimer *m_scrollSettle;
    ActionRunner *m_runner;
    FoldedLoad *m_pendingLoad;
    bool m_loading = false;
    bool m_treeBuilt = false;
};
