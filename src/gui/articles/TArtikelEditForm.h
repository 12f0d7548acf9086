#pragma once

#include <QDialog>
#include <memory>

class ActionRunner;
class ArticleDetail;
class ArticleFilesPage;
class CalculationGroup;
class DescriptionBrowser;
class PriceCalculation;
class Prompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class TArtikelEditFormEigenschaften;
class TDatenModul;
class Portal;

// The detail of one article: number, texts, picture and favourite mark, the price calculation,
// and on two further pages its product pictures and attachments. One instance serves the whole
// run; the browser opens it modally.
class TArtikelEditForm : public QDialog
{
    Q_OBJECT

public:
    TArtikelEditForm(Portal &portal, QWidget *parent = nullptr);
    ~TArtikelEditForm() override;

    // Loads the article and shows it maximized and modally. When the portal answers with an
    // error, its message is shown instead and the window stays closed, so that no earlier
    // article is presented under this one. Throws what the requests throw.
    bool showArticle(qlonglong articleId);
    // Fills the window with the article; false after an error answer.
    bool loadArticle(qlonglong articleId);

    QPushButton *ZurueckButton;
    QListWidget *ArtikelListBox;
    QStackedWidget *NavNotebook;
    QLineEdit *ArtikelnummerEdit;
    QCheckBox *FavoritCheckBox;
    QPlainTextEdit *BeschreibungMemo;
    QLabel *WebshopImage;
    DescriptionBrowser *CppWebBrowser;
    CalculationGroup *Kalkulation;
    ArticleFilesPage *BilderPage;
    ArticleFilesPage *AnlagenPage;
    QTableView *BilderStringGrid;
    QTableView *AnlagenStringGrid;
    TArtikelEditFormEigenschaften *Eigenschaften;

    qlonglong DetailArticleId = 0;
    bool DetailLoading = false;

    static constexpr int kPictureSize = 186;
    // The pages, each named as its entry in the list box.
    void showPage(const QString &name);
    QString currentPage() const;

protected:
    void done(int result) override;

private:
    QWidget *buildMasterDataPage();
    void pageShown(int index);
    void showPicture(const QString &fileName);

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    std::unique_ptr<ArticleDetail> m_detail;
    std::unique_ptr<PriceCalculation> m_calculation;
};
