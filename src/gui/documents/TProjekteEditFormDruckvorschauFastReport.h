#pragma once

#include "core/documents/PreparedReport.h"
#include "core/documents/PrintData.h"

#include <QDialog>
#include <memory>

class ActionRunner;
class Prompts;
class PreviewToolBar;
class QLabel;
class QPushButton;
class ReportPreview;
class TDatenModul;
class TProjekteEditForm;

// The print preview of a project: the document as its template lays it out, printed, saved as
// PDF and, for an order, sent to the wholesaler.
class TProjekteEditFormDruckvorschauFastReport : public QDialog
{
    Q_OBJECT

public:
    // The result of a preview that ended with the order sent.
    static constexpr int Ordered = 2;

    TProjekteEditFormDruckvorschauFastReport(TDatenModul &datenModul, Prompts &prompts,
                                             QWidget *parent = nullptr);

    // Prepares the editor's document and shows it maximized and modally. Ordered when the
    // order was sent.
    int showFor(TProjekteEditForm &editor);
    // The document as shown; empty when nothing could be prepared.
    const std::shared_ptr<const PreparedReport> &report() const { return m_report; }

    QWidget *WordPanel2;
    QPushButton *ZurueckBitBtn;
    QPushButton *PDFSpeichernButton;
    QPushButton *EMailButton;
    QPushButton *BestellenButton;
    QLabel *LayoutNotice;
    PreviewToolBar *PreviewBar;
    ReportPreview *frxPreview1;
    TProjekteEditForm *Editor = nullptr;
    int PaperBin = 0;

private:
    void prepare(const DocumentSnapshot &snapshot);
    void showNotice(const QString &layoutNotice);
    void showNotPrinted();
    void saveAsPdf();
    void sendByMail();
    void order();
    void print();

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    QString m_designation; // as the editor showed it, untrimmed
    QString m_komission;
    std::shared_ptr<const PreparedReport> m_report;
    // What of the template is not printed, or not whole: the reader's and the layout's warnings.
    QStringList m_notPrinted;
};
