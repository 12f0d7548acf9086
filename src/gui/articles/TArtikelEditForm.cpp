/*
 * Shows one article in a modal dialog whose list box on the left switches between three stacked
 * pages. showArticle fills the window through loadArticle and enters exec only if that succeeded.
 * The master data is filled at once, while the picture and attachment lists are requested by
 * pageShown when their page comes up. DetailLoading is true while loadArticle runs and keeps
 * changes made by the filling from being handled as the user's. DetailArticleId names the article
 * that later actions, such as the favourite mark, apply to.
 */
#include "gui/articles/TArtikelEditForm.h"

#include "core/articles/ArticleDetail.h"
#include "core/articles/PriceCalculation.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"
#include "gui/articles/ArticleFilesPage.h"
#include "gui/articles/CalculationGroup.h"
#include "gui/articles/DescriptionBrowser.h"
#include "gui/articles/PropertiesDialog.h"
#include "gui/common/ActionRunner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These names are both the entries of the list box and the keys showPage looks up, so an entry and
// its key cannot drift apart.
const QString kStammdaten = QStringLiteral("Stammdaten");
const QString kProduktbilder = QStringLiteral("Produktbilder");
const QString kAnlagen = QStringLiteral("Anlagen");

} // namespace

TArtikelEditForm::TArtikelEditForm(Portal &portal, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
    , m_detail(std::make_unique<ArticleDetail>(portal))
    , m_calculation(std::make_unique<PriceCalculation>(portal))
{
    setWindowTitle(QStringLiteral("Quendra - Tellaro - Artikel - ()"));
    ZurueckButton = new QPushButton(QStringLiteral("Zurück"), this);
    ZurueckButton->setAutoDefault(false);
    ArtikelListBox = new QListWidget(this);
    ArtikelListBox->addItems({ kStammdaten, kProduktbilder, kAnlagen });
    ArtikelListBox->setAccessibleName(QStringLiteral("Seiten"));
    ArtikelListBox->setFixedWidth(150);
    // Has to exist before buildMasterDataPage runs, which dereferences it for the calculation
    // group.
    Eigenschaften = new TArtikelEditFormEigenschaften(this);
    BilderPage = new ArticleFilesPage(ArticleFiles::Kind::Picture, portal, this);
    AnlagenPage = new ArticleFilesPage(ArticleFiles::Kind::Attachment, portal, this);
    BilderStringGrid = BilderPage->grid;
    AnlagenStringGrid = AnlagenPage->grid;

    NavNotebook = new QStackedWidget(this);
    // The pages must be added in the order of the list box entries, because showPage and
    // currentPage use one index for both: row 2, "Anlagen", is page 2. The first page becomes
    // current here, before currentChanged is connected, so building the window requests nothing.
    NavNotebook->addWidget(buildMasterDataPage());
    NavNotebook->addWidget(BilderPage);
    NavNotebook->addWidget(AnlagenPage);

    auto *left = new QVBoxLayout;
    left->addWidget(ZurueckButton);
    left->addWidget(ArtikelListBox, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(NavNotebook, 1);

    connect(ZurueckButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ArtikelListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->text()); });
    connect(NavNotebook, &QStackedWidget::currentChanged, this,
            [this](int index) { m_runner->run([this, index] { pageShown(index); }); });
    // clicked is emitted for the user's action but not for setChecked, so setting the box in
    // loadArticle does not write the mark back. DetailLoading also holds off a click that arrives
    // during loading.
    connect(FavoritCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (!DetailLoading)
            m_runner->run([this, checked] { m_detail->setFavourite(DetailArticleId, checked); });
    });
    connect(Kalkulation->Button5, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { Kalkulation->calculate(); }); });
}

TArtikelEditForm::~TArtikelEditForm() = default;

QWidget *TArtikelEditForm::buildMasterDataPage()
{
    auto *page = new QWidget(this);

    auto *masterData = new QGroupBox(kStammdaten, page);
    ArtikelnummerEdit = new QLineEdit(masterData);
    ArtikelnummerEdit->setReadOnly(true);
    ArtikelnummerEdit->setEnabled(false);
    FavoritCheckBox = new QCheckBox(QStringLiteral("als Favorit markieren"), masterData);
    BeschreibungMemo = new QPlainTextEdit(masterData);
    BeschreibungMemo->setReadOnly(true);
    WebshopImage = new QLabel(masterData);
    WebshopImage->setFixedSize(kPictureSize, kPictureSize);
    WebshopImage->setScaledContents(true);
    WebshopImage->setFrameShape(QFrame::StyledPanel);
    auto *label1 = new QLabel(QStringLiteral("Artikelnummer"), masterData);
    label1->setBuddy(ArtikelnummerEdit);
    auto *label4 = new QLabel(QStringLiteral("Artikeltext"), masterData);
    label4->setBuddy(BeschreibungMemo);
    auto *fields = new QGridLayout(masterData);
    fields->addWidget(label1, 0, 0);
    fields->addWidget(ArtikelnummerEdit, 0, 1);
    fields->addWidget(FavoritCheckBox, 0, 2);
    fields->addWidget(label4, 1, 0, 1, 3);
    fields->addWidget(BeschreibungMemo, 2, 0, 1, 3);
    fields->addWidget(WebshopImage, 0, 3, 3, 1, Qt::AlignTop);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 1);
    masterData->setFixedHeight(kPictureSize + 40);

    auto *description = new QGroupBox(QStringLiteral("Beschreibung"), page);
    CppWebBrowser = new DescriptionBrowser(m_prompts, description);
    auto *inner = new QVBoxLayout(description);
    inner->addWidget(CppWebBrowser);

    Kalkulation = new CalculationGroup(*m_calculation, *Eigenschaften, page);
    // Pinned to its size hint so that the description, the one part with a stretch factor, takes
    // the height left over.
    Kalkulation->setFixedHeight(Kalkulation->sizeHint().height());

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(masterData);
    layout->addWidget(description, 1);
    layout->addWidget(Kalkulation);
    return page;
}

// Blocks until the window is closed. The return value tells whether the article was shown, not how
// the dialog ended.
bool TArtikelEditForm::showArticle(qlonglong articleId)
{
    if (!loadArticle(articleId))
        return false;
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return true;
}

bool TArtikelEditForm::loadArticle(qlonglong articleId)
{
    DetailLoading = true;
    // The guard clears the flag on the early return and on an exception too; left set, it would
    // stop pageShown from loading and the favourite box from saving.
    const auto done = qScopeGuard([this] { DetailLoading = false; });
    DetailArticleId = articleId;
    // Going back to the first page happens under DetailLoading, so the page change it may cause
    // requests no list.
    showPage(kStammdaten);
    BilderPage->prepare();
    AnlagenPage->prepare();

    // Nothing of the master data is touched before the answer is there, so after an error the
    // fields still hold their earlier contents. That is why showArticle must not open the window
    // then.
    const std::optional<ArticleData> article = m_detail->load(articleId);
    if (!article)
        return false;
    ArtikelnummerEdit->setText(article->artikelnummer);
    FavoritCheckBox->setChecked(article->favourite);
    BeschreibungMemo->setPlainText(article->beschreibung);
    Kalkulation->setPriceType(article->preisart);
    Kalkulation->setArticle(articleId, article->definitions);
    CppWebBrowser->showFile(m_detail->writeDescription(articleId, article->description));
    showPicture(article->picture);
    BilderPage->setArticle(articleId);
    AnlagenPage->setArticle(articleId);
    Kalkulation->clearResults();
    setWindowTitle(
        QStringLiteral("Quendra - Tellaro - Artikel - (%1)").arg(article->artikelnummer));
    return true;
}

void TArtikelEditForm::done(int result)
{
    // Previews still on their way belong to a window no longer shown.
    BilderPage->setArticle(DetailArticleId);
    QDialog::done(result);
}

void TArtikelEditForm::showPicture(const QString &fileName)
{
    // Cleared first, so that an article without a picture, or with one that yields a null image,
    // does not keep the picture of the article before.
    WebshopImage->clear();
    if (fileName.isEmpty())
        return;
    const QImage picture = m_detail->picture(fileName);
    if (!picture.isNull())
        WebshopImage->setPixmap(QPixmap::fromImage(picture));
}

void TArtikelEditForm::showPage(const QString &name)
{
    const QList<QListWidgetItem *> items = ArtikelListBox->findItems(name, Qt::MatchExactly);
    // An unknown name leaves the page as it is.
    if (items.isEmpty())
        return;
    const int index = ArtikelListBox->row(items.first());
    // Selecting the row by code does not emit itemClicked, so this does not call showPage again.
    // If the page is current already, setCurrentIndex emits nothing either and its list is not
    // requested anew.
    ArtikelListBox->setCurrentRow(index);
    NavNotebook->setCurrentIndex(index);
}

QString TArtikelEditForm::currentPage() const
{
    return ArtikelListBox->item(NavNotebook->currentIndex())->text();
}

void TArtikelEditForm::pageShown(int index)
{
    if (DetailLoading)
        return; // the article's lists are requested when their page is shown
    // The master data page matches neither branch, as loadArticle has filled it. The other two
    // call load each time they become current, also on a return to the same page.
    if (NavNotebook->widget(index) == BilderPage)
        BilderPage->load();
    else if (NavNotebook->widget(index) == AnlagenPage)
        AnlagenPage->load();
}
