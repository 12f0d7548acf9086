/*
 * Prepares a project's document, shows its pages and lets the dealer save, mail, print or order
 * it. showFor takes a snapshot of the editor, has prepare lay it out and runs the dialog; its
 * result is Ordered when an order went through. The other steps depend on m_report: prepare sets
 * it or leaves it null, and then turns PDF and mail off, because both use it unchecked. Saving,
 * mailing and ordering are started through m_runner. The editor is only pointed to and must live
 * as long as the dialog runs, since mailing and ordering ask it again.
 */
#include "gui/documents/TProjekteEditFormDruckvorschauFastReport.h"

#include "core/answers/Errors.h"
#include "core/common/Prompts.h"
#include "core/documents/DocumentPdf.h"
#include "core/documents/DocumentPreparation.h"
#include "core/documents/MailDraft.h"
#include "core/documents/ReportPainter.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/PlainFileName.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"
#include "gui/documents/PreviewToolBar.h"
#include "gui/documents/ReportPreview.h"
#include "gui/editor/TProjekteEditForm.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Shows the busy cursor while the dealer waits for pages to be laid out or written.
auto busyCursor()
{
    // Override cursors stack, so each call needs its own restore. The caller must keep the
    // returned guard in a variable: dropped, it would restore the cursor at once.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace

TProjekteEditFormDruckvorschauFastReport::TProjekteEditFormDruckvorschauFastReport(
    TDatenModul &datenModul, Prompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , WordPanel2(new QWidget(this))
    , ZurueckBitBtn(new QPushButton(QStringLiteral("Zurück"), WordPanel2))
    , PDFSpeichernButton(new QPushButton(QStringLiteral("PDF Speichern"), WordPanel2))
    , EMailButton(new QPushButton(QStringLiteral("Per E-Mail senden"), WordPanel2))
    , BestellenButton(new QPushButton(QStringLiteral("Bestellen"), WordPanel2))
    , LayoutNotice(new QLabel(WordPanel2))
    , frxPreview1(new ReportPreview(this))
    , m_datenModul(datenModul)
    , m_prompts(prompts)
    , m_runner(new ActionRunner(this, m_prompts))
{
    setWindowTitle(QStringLiteral("Druckvorschau"));
    PreviewBar = new PreviewToolBar(*frxPreview1, this);
    // Without automatic defaults Return presses none of these buttons, so it cannot start an order
    // by itself.
    for (QPushButton *button : { ZurueckBitBtn, PDFSpeichernButton, EMailButton, BestellenButton })
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout(WordPanel2);
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(5);
    buttons->addWidget(ZurueckBitBtn);
    buttons->addWidget(PDFSpeichernButton);
    buttons->addWidget(EMailButton);
    buttons->addWidget(BestellenButton);
    buttons->addSpacing(10);
    buttons->addWidget(LayoutNotice, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(0);
    layout->addWidget(WordPanel2);
    layout->addWidget(PreviewBar);
    layout->addWidget(frxPreview1, 1);
    layout->addStretch(); // the room of a preview without pages: the buttons stay at the top

    connect(ZurueckBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PDFSpeichernButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { saveAsPdf(); }); });
    connect(EMailButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { sendByMail(); }); });
    connect(BestellenButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { order(); }); });
    LayoutNotice->setTextFormat(Qt::RichText);
    LayoutNotice->setWordWrap(true);
    connect(LayoutNotice, &QLabel::linkActivated, this,
            &TProjekteEditFormDruckvorschauFastReport::showNotPrinted);
    connect(PreviewBar, &PreviewToolBar::printRequested, this,
            &TProjekteEditFormDruckvorschauFastReport::print);
}

int TProjekteEditFormDruckvorschauFastReport::showFor(TProjekteEditForm &editor)
{
    Editor = &editor;
    // The pages come from this one snapshot, whereas the project's id and the permission to order
    // are asked from the editor when they are needed.
    const DocumentSnapshot snapshot = editor.documentSnapshot();
    m_designation = snapshot.dokumentenbezeichnung;
    m_komission = snapshot.komission;
    // Only the order document offers the button; other designations hide it. Whether it can be
    // clicked is the editor's decision.
    BestellenButton->setVisible(m_designation == DocumentPreparation::kOrderDesignation);
    BestellenButton->setEnabled(editor.mayOrder());
    prepare(snapshot);
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TProjekteEditFormDruckvorschauFastReport::prepare(const DocumentSnapshot &snapshot)
{
    // The old document goes first: if no new one comes out below, m_report is null and the dialog
    // ends up without pages, with PDF, mail and print off, rather than showing the previous
    // document.
    m_report.reset();
    m_notPrinted.clear();
    frxPreview1->clear();
    LayoutNotice->clear();
    m_runner->runNow([&] {
        // The wait cursor ends with the preparation, before a message may be shown.
        PreparedDocument document = [&] {
            const auto restoreCursor = busyCursor();
            return DocumentPreparation::prepare(snapshot, m_datenModul.VorlagenDir);
        }();
        if (document.layout == PreparedDocument::Layout::Missing) {
            showNotice(
                QStringLiteral("Für „%1“ gibt es keine Vorlage (%1.fr3); die Aktualisierung "
                               "(Einstellungen, „Update“) bringt die Vorlagen des Portals. Das "
                               "eingebaute Layout ist ein Bestellformular und wird dafür nicht "
                               "verwendet.")
                    .arg(m_designation));
            return;
        }
        // Read before the move below, which takes the report out of document, and before
        // showNotice, which counts this list.
        m_notPrinted = document.report.reportTemplate->warnings + document.report.warnings;
        // Shared and const: the preview and this dialog hold the same report, so what is printed
        // or written is what is on view.
        m_report = std::make_shared<const PreparedReport>(std::move(document.report));
        showNotice(document.layout == PreparedDocument::Layout::BuiltIn
                       ? QStringLiteral("Für „%1“ gibt es keine Vorlage; das Dokument zeigt das "
                                        "eingebaute Layout.")
                             .arg(m_designation)
                       : QString());
    });
    // The preview gets the report before the bar is told, since pagesChanged reads the number of
    // pages from it.
    frxPreview1->setReport(m_report);
    frxPreview1->setVisible(m_report != nullptr);
    PreviewBar->pagesChanged();
    PDFSpeichernButton->setEnabled(m_report != nullptr);
    EMailButton->setEnabled(m_report != nullptr);
}

// The notice line: which layout is shown, and how much of the template is not printed, with the
// list behind a link.
void TProjekteEditFormDruckvorschauFastReport::showNotice(const QString &layoutNotice)
{
    QStringList parts;
    // The notice carries the document's designation, so characters such as < or & are escaped; the
    // link below has to stay HTML.
    if (!layoutNotice.isEmpty())
        parts.append(layoutNotice.toHtmlEscaped());
    // Three entries give "3 Elemente der Vorlage werden nicht vollständig gedruckt (Liste).", one
    // takes the singular; with neither part the label is empty.
    if (!m_notPrinted.isEmpty())
        parts.append((m_notPrinted.size() == 1
                          ? QStringLiteral("1 Element der Vorlage wird nicht vollständig gedruckt")
                          : QStringLiteral("%1 Elemente der Vorlage werden nicht vollständig "
                                           "gedruckt")
                                .arg(m_notPrinted.size()))
                     + QStringLiteral(" (<a href=\"nicht-gedruckt\">Liste</a>)."));
    LayoutNotice->setText(parts.join(u' '));
}

void TProjekteEditFormDruckvorschauFastReport::showNotPrinted()
{
    // Reached through the link, which showNotice adds only when m_notPrinted has entries; prepare
    // fills m_report in the same step, so it is set here.
    m_prompts.message(QStringLiteral("Nicht gedruckt"),
                      QStringLiteral("Von der Vorlage „%1“ wird nicht vollständig gedruckt:\n\n")
                              .arg(m_report->reportTemplate->file)
                          + m_notPrinted.join(u'\n'));
}

void TProjekteEditFormDruckvorschauFastReport::saveAsPdf()
{
    // The folder is a setting per designation. Without one the file dialog is given the bare file
    // name.
    const QString folder = m_datenModul.UserIni().read(UserSettings::pdfStandardDir(m_designation));
    const QString name = proposedFileName(m_designation);
    const QString chosen = m_prompts.saveFileName(
        QStringLiteral("PDF Speichern"), folder.isEmpty() ? name : QDir(folder).filePath(name),
        QStringLiteral("PDF (*.pdf)"));
    if (chosen.isEmpty())
        return;
    const auto restoreCursor = busyCursor();
    DocumentPdf::write(*m_report, DocumentPdf::withPdfExtension(chosen));
}

// The PDF goes, under a name of its own, to a folder the mail program can read, then to a new
// message of the dealer's mail program. The dealer is always told where it is: some mail
// programs drop an attachment without a word.
void TProjekteEditFormDruckvorschauFastReport::sendByMail()
{
    // The program's own folder serves where the documents folder cannot be written.
    QString folder = m_datenModul.MailDir;
    if (!QDir().mkpath(folder))
        folder = m_datenModul.ProgramDir + QStringLiteral("E-Mail");
    // mkpath also succeeds for a folder that exists, so this fails only when the fallback could
    // not be made either.
    if (!QDir().mkpath(folder))
        throwFolderError(folder);
    const QDateTime now = QDateTime::currentDateTime();
    // One point in time serves both the clearing and the new file's name; clearing comes first, so
    // it cannot touch the file written below.
    MailDraft::clearOld(folder, now);
    const QString file = QDir(folder).filePath(
        MailDraft::fileName(m_designation, Editor->projectId(), m_komission, now));
    {
        const auto restoreCursor = busyCursor();
        DocumentPdf::write(*m_report, file);
    }
    const QString shown = QDir::toNativeSeparators(file);
    // A true result is not taken as proof that a message has opened, so both branches name the
    // file's place.
    if (MailDraft::open(file,
                        MailDraft::subject(m_designation, Editor->projectId(), m_komission))) {
        m_prompts.message(QStringLiteral("Per E-Mail senden"),
                          QStringLiteral("Ihr E-Mail-Programm wird gebeten, eine neue Nachricht "
                                         "mit der PDF-Datei als Anhang zu öffnen. Die Datei liegt "
                                         "unter „%1“; öffnet sich keine Nachricht oder fehlt der "
                                         "Anhang, fügen Sie sie bitte von dort an.")
                              .arg(shown));
        return;
    }
    m_prompts.message(
        QStringLiteral("Per E-Mail senden"),
        QStringLiteral("Es konnte kein E-Mail-Programm gestartet werden. Die PDF-Datei "
                       "liegt unter „%1“; der Ordner wird geöffnet.")
            .arg(shown));
    m_prompts.openWithSystem(folder);
}

void TProjekteEditFormDruckvorschauFastReport::order()
{
    if (!m_prompts.riskyQuestion(QString(),
                                 QStringLiteral("Möchten Sie wirklich kostenpflichtig "
                                                "bestellen ?")))
        return;
    // Off while the order is under way, and for the rest of this opening of the project once it
    // was sent and may have arrived: a second click must not send a second order. A refused
    // save or order has shown its message; both windows stay open.
    BestellenButton->setEnabled(false);
    // The state comes from mayOrder at the end and not from before the order, so the button stays
    // off if the editor no longer allows one. The guard also runs when order throws.
    const auto enableAgain
        = qScopeGuard([this] { BestellenButton->setEnabled(Editor->mayOrder()); });
    // Ends exec in showFor with Ordered as its result; any other state leaves the preview open.
    if (Editor->order() == ProjectOrder::State::Ordered)
        done(Ordered);
}

void TProjekteEditFormDruckvorschauFastReport::print()
{
    if (!m_report)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the paper's corner, not at that of the printable area, as the report's
    // pages are whole sheets.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Quendra Tellaro"));
    printer.setPaperSource(QPrinter::PaperSource(PaperBin));
    // The dialog works on this printer object: it starts from the settings above, and what the
    // dealer picks goes into the same printer the pages are painted on.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto restoreCursor = busyCursor();
    ReportPainter::print(*m_report, printer);
}
