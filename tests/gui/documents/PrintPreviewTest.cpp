#include "EditorFixture.h"
#include "core/documents/DocumentPreparation.h"
#include "core/settings/Settings.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"
#include "gui/documents/ReportPreview.h"
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"
#include "gui/editor/MasterDataPage.h"
#include "gui/editor/PositionButtons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <deque>

namespace {

const QString kOrderPath = QStringLiteral("projekte_abschliessen_bestellung.php");
const QString kSaveHeaderPath = QStringLiteral("projekte_speichern.php");

// Runs a tool the tests check PDF files with; its standard output.
QString toolOutput(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The print preview opened from the editor, with the portal's templates in the program folder.
// The preview is modal: what the dealer does in it are steps, run one after the other by a timer
// while it is open.
class PrintPreviewTest : public EditorFixture
{
protected:
    using Step = std::function<void()>;

    PrintPreviewTest()
    {
        for (const QString &name :
             { QStringLiteral("angebot.fr3"), QStringLiteral("bestellung.fr3") }) {
            QFile file(QDir(datenModul.VorlagenDir).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(session.get(QStringLiteral("update/") + name).toUtf8());
        }
        QObject::connect(&dealer, &QTimer::timeout, &editor, [this] { act(); });
        dealer.start(30);
    }

    TProjekteEditFormDruckvorschauFastReport &preview() { return *editor.Druckvorschau; }

    void openProject(qlonglong id)
    {
        ASSERT_NE(id, 0);
        ASSERT_TRUE(editor.loadProject(id, TProjekteEditForm::FromList));
        editor.resize(1200, 800);
        editor.show();
    }
    qlonglong demoProject(const QString &designation)
    {
        return projectWhere([&](const Project &p) {
            return p.holder.isEmpty() && !p.closed && designationOf(p.id) == designation;
        });
    }
    static QString designationOf(qlonglong id)
    {
        SQLite::Database db(sharedPortal().databaseFile());
        SQLite::Statement query(db, "SELECT dokumentenbezeichnung FROM projekte WHERE id = ?");
        query.bind(1, static_cast<int64_t>(id));
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString())
                                   : QString();
    }
    // Chooses "Druckvorschau" as the dealer does and takes the steps in the preview; returns
    // when the preview has closed.
    void inPreview(std::initializer_list<Step> steps)
    {
        m_steps.assign(steps.begin(), steps.end());
        const auto items
            = editor.ProjekteListBox->findItems(QStringLiteral("Druckvorschau"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QListWidget *list = editor.ProjekteListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
        EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps not taken";
        EXPECT_FALSE(preview().isVisible());
    }
    // The positions as they stand, copied and pasted after the last until there are `count`.
    void growTo(int count)
    {
        const int rows = positionCount();
        editor.showPage(QStringLiteral("Positionen"));
        editor.PositionenStringGrid->selectionModel()->select(
            QItemSelection(grid().index(0, P::Text), grid().index(rows - 1, P::Text)),
            QItemSelectionModel::ClearAndSelect);
        editor.PositionenButtons->KopierenButton->click();
        while (positionCount() < count) {
            const int before = positionCount();
            editor.PositionenStringGrid->clearSelection();
            editor.PositionenStringGrid->setCurrentIndex(
                grid().index(grid().modelRow(before + 1), P::Text));
            QTimer::singleShot(0, &editor,
                               [this] { editor.PositionenButtons->EinfuegenButton->click(); });
            ASSERT_TRUE(waitUntil([&] {
                return positionCount() == before + rows && !QApplication::activeModalWidget();
            }));
        }
    }

private:
    // One step per tick, never inside another (a step may wait for the portal); the properties
    // window of a pasted article is confirmed; a window nobody answers fails the test.
    void act()
    {
        if (m_acting)
            return;
        const QScopedValueRollback acting(m_acting, true);
        if (editor.Eigenschaften->isVisible()) {
            editor.Eigenschaften->OKButton->click();
            return;
        }
        if (preview().isVisible() && !m_steps.empty()) {
            const Step step = m_steps.front();
            m_steps.pop_front();
            step();
            m_idle.invalidate();
            return;
        }
        if (!preview().isVisible())
            return;
        if (!m_idle.isValid())
            m_idle.start();
        else if (m_idle.elapsed() > 20000) {
            ADD_FAILURE() << "the preview was left open";
            preview().reject();
        }
    }

    QTimer dealer;
    std::deque<Step> m_steps;
    bool m_acting = false;
    QElapsedTimer m_idle;
};

// A quote of the demo data grown to 44 positions: the portal's quote template lays it out on
// several pages, and the PDF the dealer saves holds every position with its amounts.
TEST_F(PrintPreviewTest, AQuoteIsShownWithThePortalsTemplateAndSavedAsACheckedPdf)
{
    openProject(demoProject(QStringLiteral("Angebot")));
    growTo(44);
    QTemporaryDir out;
    datenModul.UserIni().write(UserSettings::pdfStandardDir(QStringLiteral("Angebot")), out.path());
    // A name typed with its ending in capitals gets no second one.
    prompts.nextFileName = QDir(out.path()).filePath(QStringLiteral("Sommer.PDF"));
    int pages = 0;
    inPreview({
        [&] {
            EXPECT_EQ(preview().windowTitle(), QStringLiteral("Druckvorschau"));
            EXPECT_FALSE(preview().BestellenButton->isVisible());
            EXPECT_TRUE(preview().PDFSpeichernButton->isEnabled());
            EXPECT_TRUE(preview().LayoutNotice->text().isEmpty());
            ASSERT_NE(preview().report(), nullptr);
            pages = int(preview().report()->pages.size());
            EXPECT_EQ(preview().frxPreview1->pageCount(), pages);
            EXPECT_EQ(preview().report()->reportTemplate->file, QStringLiteral("angebot.fr3"));
        },
        [&] { preview().PDFSpeichernButton->click(); },
        [&] { preview().ZurueckBitBtn->click(); },
    });
    EXPECT_EQ(editor.currentPage(), QStringLiteral("Stammdaten"));
    EXPECT_EQ(editor.ProjekteListBox->currentRow(), 0);
    EXPECT_GE(pages, 2);

    // The dealer's folder for quotes was proposed, with the designation as the name.
    ASSERT_EQ(prompts.saveStartPaths.size(), 1);
    EXPECT_EQ(prompts.saveStartPaths[0], QDir(out.path()).filePath(QStringLiteral("Angebot")));
    const QString pdf = prompts.nextFileName;
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              QStringList { QStringLiteral("Sommer.PDF") });

    int exitCode = -1;
    toolOutput(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(
        toolOutput(QStringLiteral("qpdf"), { QStringLiteral("--show-npages"), pdf }).trimmed(),
        QString::number(pages));
    const QStringList fonts
        = toolOutput(QStringLiteral("pdffonts"), { pdf }).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    for (const QString &font : fonts.mid(2)) // column "emb": embedded
        EXPECT_TRUE(font.contains(
            QRegularExpression(QStringLiteral(R"(\s+yes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)"))))
            << font.toStdString();

    // Every article position in its order, on one line with its number and amount.
    const QStringList lines = toolOutput(QStringLiteral("pdftotext"),
                                         { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                                  .split(u'\n');
    qsizetype at = 0;
    int articles = 0;
    for (int row = 1; row <= positionCount(); ++row) {
        const QString number = grid().cell(P::Artikelnummer, row);
        if (!P::isArticleKind(grid().cell(P::Typ, row)) || number.isEmpty())
            continue;
        ++articles;
        const QString amount = grid().cell(P::BetragNetto, row);
        const QString pos = grid().cell(P::Nummer, row) + u' ';
        while (at < lines.size()
               && !(lines[at].trimmed().startsWith(pos) && lines[at].contains(number)
                    && lines[at].contains(amount)))
            ++at;
        ASSERT_LT(at, lines.size()) << "position " << row << " " << number.toStdString();
        ++at;
    }
    EXPECT_GT(articles, 20);
    const QString text = lines.join(u'\n');
    for (int page = 2; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(pages))) << page;
    EXPECT_FALSE(text.contains(QStringLiteral("Seite 1 von"))); // no page header on the first
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Zwischensumme\s+\d+,\d\d)"))));
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral(R"(Summe netto\s+)")
                           + QRegularExpression::escape(editor.BetragNettoEdit->text()))));
}

// The order is sent only after "Ja", after the save, and then the portal has it closed.
TEST_F(PrintPreviewTest, AnOrderIsSentOnlyWhenConfirmedAndIsThenClosed)
{
    const qlonglong id = demoProject(QStringLiteral("Bestellung"));
    const qsizetype orders = sent("projekte_abschliessen_bestellung.php");
    const qsizetype saves = sent("projekte_speichern.php");
    openProject(id);
    const QString total = editor.BetragNettoEdit->text();
    inPreview({
        [&] {
            EXPECT_TRUE(preview().BestellenButton->isVisible());
            EXPECT_TRUE(preview().BestellenButton->isEnabled());
            EXPECT_EQ(preview().report()->reportTemplate->file, QStringLiteral("bestellung.fr3"));
            prompts.answers = { false };
            preview().BestellenButton->click();
        },
        [&] {
            ASSERT_EQ(prompts.questions.size(), 1);
            EXPECT_EQ(prompts.questions[0].caption, QString());
            EXPECT_EQ(prompts.questions[0].text,
                      QStringLiteral("Möchten Sie wirklich kostenpflichtig bestellen ?"));
            EXPECT_FALSE(prompts.questions[0].defaultYes);
            EXPECT_EQ(sent("projekte_abschliessen_bestellung.php"), orders);
            EXPECT_EQ(sent("projekte_speichern.php"), saves);
            prompts.answers = { true };
            preview().BestellenButton->click();
        },
    });
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(sent("projekte_speichern.php"), saves + 1);
    ASSERT_EQ(sent("projekte_abschliessen_bestellung.php"), orders + 1);
    EXPECT_EQ(lastFields(kOrderPath).value(QStringLiteral("id")), QString::number(id));
    const auto projects = session.projects();
    const auto ordered = std::find_if(projects.begin(), projects.end(),
                                      [&](const Project &p) { return p.id == id; });
    ASSERT_NE(ordered, projects.end());
    EXPECT_TRUE(ordered->closed);
    // One short confirmation of what was ordered.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("Bestellt: Projekt Nr. %1, %2 € netto, ").arg(id).arg(total)))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(prompts.answerErrors.isEmpty());

    // Opened again, the closed order is only shown, says why, and cannot be ordered twice.
    openProject(id);
    EXPECT_FALSE(editor.isEditable());
    EXPECT_EQ(editor.StatusLabel->text(),
              QStringLiteral("Bestellt oder abgeschlossen – nur zum Ansehen."));
    inPreview({
        [&] {
            EXPECT_TRUE(preview().BestellenButton->isVisible());
            EXPECT_FALSE(preview().BestellenButton->isEnabled());
            preview().ZurueckBitBtn->click();
        },
    });
}

// A project the portal already reports closed (ordered from another workstation) is not ordered
// again; a refused order of a project still open (here: it became a quote meanwhile) is shown,
// and "Bestellen" is on again. Either way both windows stay open.
TEST_F(PrintPreviewTest, AClosedProjectIsNotOrderedAgainAndARefusalKeepsBothWindows)
{
    const qlonglong id = demoProject(QStringLiteral("Bestellung"));
    const qsizetype orders = sent("projekte_abschliessen_bestellung.php");
    const qsizetype saves = sent("projekte_speichern.php");
    const auto portalSets = [id](const char *assignment) {
        SQLite::Database db(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
        SQLite::Statement change(
            db, std::string("UPDATE projekte SET ") + assignment + " WHERE id = ?");
        change.bind(1, static_cast<int64_t>(id));
        change.exec();
    };
    openProject(id);
    portalSets("abgeschlossen = 1");
    inPreview({
        [&] {
            prompts.answers = { true };
            preview().BestellenButton->click();
        },
        [&] {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(
                QStringLiteral("Dieses Projekt ist bereits bestellt")));
            EXPECT_EQ(sent("projekte_abschliessen_bestellung.php"), orders);
            EXPECT_EQ(sent("projekte_speichern.php"), saves);
            EXPECT_FALSE(preview().BestellenButton->isEnabled());
            EXPECT_TRUE(editor.isVisible());
            preview().ZurueckBitBtn->click();
        },
    });
    ASSERT_TRUE(editor.isVisible());
    editor.ZurueckButton->click();

    portalSets("abgeschlossen = 0");
    openProject(id);
    portalSets("dokumentenbezeichnung = 'Angebot'");
    inPreview({
        [&] {
            prompts.answers = { true };
            preview().BestellenButton->click();
        },
        [&] {
            EXPECT_EQ(sent("projekte_abschliessen_bestellung.php"), orders + 1);
            ASSERT_EQ(prompts.answerErrors.size(), 1);
            EXPECT_TRUE(prompts.answerErrors[0].contains(QStringLiteral("Nur Bestellungen")));
            EXPECT_TRUE(preview().BestellenButton->isEnabled());
            EXPECT_TRUE(preview().isVisible());
            EXPECT_TRUE(editor.isVisible());
            preview().ZurueckBitBtn->click();
        },
    });
    EXPECT_TRUE(editor.isVisible());
}

// An order whose answer the dealer gave up waiting for, of a project the portal then does not
// report closed, is unknown: "Bestellen" is off while the order runs, stays off afterwards and
// when the preview is opened again, and the dealer is sent to the projects list first.
TEST_F(PrintPreviewTest, AfterAnOrderOfUnknownOutcomeBestellenStaysOff)
{
    const qlonglong id = demoProject(QStringLiteral("Bestellung"));
    const qsizetype orders = sent("projekte_abschliessen_bestellung.php");
    // The portal fails while it handles the order, and its answer is not waited for.
    {
        SQLite::Database db(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER order_fails BEFORE UPDATE OF bestellt ON projekte BEGIN "
                "SELECT RAISE(ABORT, 'Bestellsystem steht'); END");
    }
    const auto dropTrigger = qScopeGuard([] {
        SQLite::Database db(sharedPortal().databaseFile(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER order_fails");
    });
    ScriptedRetryNotice &notice = session.notice();
    const QScopedValueRollback keepCancelling(notice.cancelWhenShown, false);
    modul().setReadBackPausesMs({ 50, 100, 200 });
    const auto asBefore = qScopeGuard([this] {
        modul().setSlowAnswerMs(kNoSlowNoticeMs);
        modul().setReadBackPausesMs({ 1000, 2000, 5000 });
    });
    QList<bool> enabledWhileWaiting;
    notice.whenShown = [&] {
        enabledWhileWaiting.append(preview().BestellenButton->isEnabled());
        if (notice.reasons.last().contains(kOrderPath))
            notice.requestCancel(); // "Abbrechen" while the order runs
    };
    const auto noWhenShown = qScopeGuard([&] { notice.whenShown = nullptr; });

    openProject(id);
    inPreview({
        [&] {
            prompts.answers = { true };
            modul().setSlowAnswerMs(0); // every wait of the order shows the notice
            preview().BestellenButton->click();
        },
        [&] {
            // Given up before or after it left: the same to the dealer.
            EXPECT_LE(sent("projekte_abschliessen_bestellung.php"), orders + 1);
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(
                QStringLiteral("Ob die Bestellung eingegangen ist, steht nicht fest")))
                << prompts.messages[0].text.toStdString();
            EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Projektliste")));
            EXPECT_FALSE(preview().BestellenButton->isEnabled());
            preview().ZurueckBitBtn->click();
        },
    });
    EXPECT_GE(enabledWhileWaiting.size(), 3); // the save, the order and the looks after it
    EXPECT_FALSE(enabledWhileWaiting.contains(true));
    ASSERT_TRUE(editor.isVisible());
    inPreview({
        [&] {
            EXPECT_TRUE(preview().BestellenButton->isVisible());
            EXPECT_FALSE(preview().BestellenButton->isEnabled());
            preview().ZurueckBitBtn->click();
        },
    });
    EXPECT_LE(sent("projekte_abschliessen_bestellung.php"), orders + 1);
}

// Without its template an order prints in the built-in order layout, and the window says so. A
// quote is no order form: without its template nothing is shown or saved, and the window says
// where the template comes from. A designation with characters a file name should not hold is
// proposed with "_" in their place.
TEST_F(PrintPreviewTest, WithoutATemplateAnOrderUsesTheBuiltInLayoutAndAQuoteNone)
{
    const QDir templates(datenModul.VorlagenDir);
    QFile::remove(templates.filePath(QStringLiteral("bestellung.fr3")));
    ASSERT_TRUE(QFile::rename(templates.filePath(QStringLiteral("angebot.fr3")),
                              templates.filePath(QStringLiteral("Angebot: 3 \"B\".fr3"))));
    openProject(demoProject(QStringLiteral("Angebot")));
    inPreview({
        [&] {
            EXPECT_EQ(preview().report(), nullptr);
            EXPECT_EQ(preview().LayoutNotice->text(),
                      QStringLiteral("Für „Angebot“ gibt es keine Vorlage (Angebot.fr3); die "
                                     "Aktualisierung (Einstellungen, „Update“) bringt die Vorlagen "
                                     "des Portals. Das eingebaute Layout ist ein Bestellformular "
                                     "und wird dafür nicht verwendet."));
            EXPECT_FALSE(preview().PDFSpeichernButton->isEnabled());
            // Without pages the buttons stay at the top, not in the middle of an empty window
            // (sized here: a maximized window of the test platform is only as tall as it needs).
            preview().resize(1000, 800);
            preview().layout()->activate();
            EXPECT_LT(preview().ZurueckBitBtn->mapTo(&preview(), QPoint()).y(), 50);
            preview().ZurueckBitBtn->click();
        },
    });

    editor.StammdatenPage->DokumentenbezeichnungEdit->setText(QStringLiteral("Bestellung"));
    inPreview({
        [&] {
            EXPECT_EQ(preview().report()->reportTemplate->file, QStringLiteral("standard.fr3"));
            EXPECT_TRUE(
                preview().LayoutNotice->text().contains(QStringLiteral("eingebaute Layout")));
            EXPECT_TRUE(preview().PDFSpeichernButton->isEnabled());
            preview().ZurueckBitBtn->click();
        },
    });

    editor.StammdatenPage->DokumentenbezeichnungEdit->setText(QStringLiteral("Angebot: 3 \"B\""));
    prompts.nextFileName.clear(); // the dialog is cancelled
    inPreview({
        [&] { preview().PDFSpeichernButton->click(); },
        [&] { preview().ZurueckBitBtn->click(); },
    });
    ASSERT_EQ(prompts.saveStartPaths.size(), 1);
    EXPECT_EQ(prompts.saveStartPaths[0], QStringLiteral("Angebot_ 3 _B_"));
}

// A stand-in for the desktop's mail helper on PATH, for as long as it lives: it keeps a copy of
// the attached file, then writes its arguments, one per line (the last thing it does).
class MailHelperStandIn
{
public:
    MailHelperStandIn()
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-email")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do\n"
                                    "  [ \"$last\" = --attach ] && cp \"$a\" '%2'\n"
                                    "  last=$a\n"
                                    "done\nprintf '%s\\n' \"$@\" > '%1.neu' && mv '%1.neu' '%1'\n")
                         .arg(arguments(), attached())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_folder.path().toUtf8() + ':' + m_path);
    }
    ~MailHelperStandIn() { qputenv("PATH", m_path); }

    // The arguments of the helper's next start, once it has ended.
    QStringList nextArguments() const
    {
        QFile file(arguments());
        if (!waitUntil([&] { return file.exists(); }) || !file.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines
            = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        file.remove();
        return lines;
    }
    QString attached() const { return m_folder.filePath(QStringLiteral("anhang.pdf")); }

private:
    QString arguments() const { return m_folder.filePath(QStringLiteral("argumente")); }

    QTemporaryDir m_folder;
    QByteArray m_path;
};

// "Per E-Mail senden" writes the PDF under a name of its own to a folder mail programs may read,
// hands it to the mail program with designation, number and commission as subject, and always
// says where the file is. Quotes and commas do not reach the file's name. Files older than two
// weeks go.
TEST_F(PrintPreviewTest, APdfGoesToTheMailProgramUnderANameOfItsOwn)
{
    const qlonglong id = demoProject(QStringLiteral("Angebot"));
    openProject(id);
    const QString folder = datenModul.MailDir;
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto fileAged = [&](const QString &name, int days) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.flush(); // the time set below is the last change
        file.setFileTime(QDateTime::currentDateTime().addDays(-days),
                         QFileDevice::FileModificationTime);
    };
    const auto handedOver = [](int days) {
        return QStringLiteral("Angebot 1 %1.pdf")
            .arg(QDateTime::currentDateTime().addDays(-days).toString(
                QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    };
    const QString tooOld = handedOver(15);
    const QString recent = handedOver(13);
    fileAged(tooOld, 0);
    fileAged(recent, 0);
    fileAged(QStringLiteral("Preisliste.pdf"), 30); // the dealer's own
    fileAged(QStringLiteral("Notiz.txt"), 30);
    MasterDataPage &page = *editor.StammdatenPage;
    const MailHelperStandIn mailProgram;
    struct Case
    {
        const char *designation;
        const char *komission;
        const char *subject;
    };
    const Case cases[] = {
        { "Angebot", "Haus Berg", "Angebot Nr. %1 – Haus Berg" },
        { "Angebot", "", "Angebot Nr. %1" },
        { "Angebot", "Müller, O'Brien & Söhne", "Angebot Nr. %1 – Müller, O'Brien & Söhne" },
    };
    QStringList files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.designation);
        page.DokumentenbezeichnungEdit->setText(QString::fromUtf8(c.designation));
        page.KomissionEdit->setText(QString::fromUtf8(c.komission));
        prompts.messages.clear();
        QFile::remove(mailProgram.attached());
        inPreview({
            [&] {
                ASSERT_TRUE(preview().EMailButton->isEnabled());
                preview().EMailButton->click();
                preview().ZurueckBitBtn->click();
            },
        });
        const QStringList arguments = mailProgram.nextArguments();
        ASSERT_EQ(arguments.size(), 4);
        EXPECT_EQ(arguments[0], QStringLiteral("--subject"));
        EXPECT_EQ(arguments[1], QString::fromUtf8(c.subject).arg(id));
        EXPECT_EQ(arguments[2], QStringLiteral("--attach"));
        const QFileInfo file(arguments[3]);
        EXPECT_EQ(file.absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_TRUE(file.fileName().contains(QString::number(id)));
        EXPECT_FALSE(file.fileName().contains(u'\'') || file.fileName().contains(u','));
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".pdf")));
        EXPECT_TRUE(QFile::exists(mailProgram.attached()));
        files.append(file.fileName());
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(file.filePath())));
    }
    const QString text
        = toolOutput(QStringLiteral("pdftotext"), { mailProgram.attached(), QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Angebot"))) << text.toStdString();
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), files.size()) << "one name each";
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(tooOld)));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(recent)));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Preisliste.pdf"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Notiz.txt"))));
}

// Without a mail helper on the desktop the dealer is told where the PDF is, and its folder opens.
TEST_F(PrintPreviewTest, WithoutAMailProgramTheFolderOfThePdfOpens)
{
    openProject(demoProject(QStringLiteral("Angebot")));
    const QTemporaryDir empty;
    const auto restorePath = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    qputenv("PATH", empty.path().toUtf8());
    inPreview({
        [&] {
            preview().EMailButton->click();
            preview().ZurueckBitBtn->click();
        },
    });
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("Es konnte kein E-Mail-Programm gestartet werden. Die PDF-Datei liegt "
                       "unter „%1")
            .arg(QDir::toNativeSeparators(datenModul.MailDir))));
    EXPECT_EQ(prompts.opened, QStringList { datenModul.MailDir });
    EXPECT_EQ(QDir(datenModul.MailDir).entryList({ QStringLiteral("*.pdf") }).size(), 1);
}

// What of the template is not printed, or not whole, is counted in the notice line, and the link
// there lists it.
TEST_F(PrintPreviewTest, TheNoticeLineCountsWhatIsNotPrintedAndListsIt)
{
    QFile file(QDir(datenModul.VorlagenDir).filePath(QStringLiteral("angebot.fr3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.9\">"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
        "<TfrxReportTitle Name=\"Titel\" Height=\"40\">"
        "<TfrxMemoView Name=\"Kunde\" Width=\"200\" Height=\"20\" "
        "Text=\"[DokumentfrxDBDataset1.&#34;Komission&#34;]\"/>"
        "<TfrxMemoView Name=\"Summe\" Left=\"300\" Width=\"30\" Height=\"20\" "
        "Text=\"[Unbekannt(1)] 1234567,89\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>");
    file.close();
    openProject(demoProject(QStringLiteral("Angebot")));
    inPreview({
        [&] {
            ASSERT_NE(preview().report(), nullptr);
            EXPECT_EQ(preview().LayoutNotice->text(),
                      QStringLiteral("2 Elemente der Vorlage werden nicht vollständig gedruckt "
                                     "(<a href=\"nicht-gedruckt\">Liste</a>)."));
            Q_EMIT preview().LayoutNotice->linkActivated(QStringLiteral("nicht-gedruckt"));
            ASSERT_FALSE(prompts.messages.isEmpty());
            EXPECT_EQ(prompts.messages.last().caption, QStringLiteral("Nicht gedruckt"));
            EXPECT_EQ(prompts.messages.last().text,
                      QStringLiteral("Von der Vorlage „angebot.fr3“ wird nicht vollständig "
                                     "gedruckt:\n\nAusdruck „Unbekannt(1)“ wird nicht unterstützt "
                                     "und leer gedruckt\nText von „Summe“ ist breiter als sein "
                                     "Feld und läuft darüber hinaus"));
            preview().ZurueckBitBtn->click();
        },
    });
}

// A template that cannot be read is named with the reason; nothing is shown, nothing saved.
TEST_F(PrintPreviewTest, AnUnreadableTemplateIsNamedAndNothingIsShown)
{
    QFile file(QDir(datenModul.VorlagenDir).filePath(QStringLiteral("bestellung.fr3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMasterData");
    file.close();
    openProject(demoProject(QStringLiteral("Bestellung")));
    inPreview({
        [&] {
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("„bestellung.fr3“")))
                << prompts.messages[0].text.toStdString();
            EXPECT_EQ(preview().report(), nullptr);
            EXPECT_FALSE(preview().PDFSpeichernButton->isEnabled());
            EXPECT_TRUE(preview().BestellenButton->isEnabled()); // ordering needs no document
            preview().ZurueckBitBtn->click();
        },
    });
}

} // namespace
