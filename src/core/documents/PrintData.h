#pragma once

#include <QList>
#include <QString>
#include <utility>

class StringGrid;

// One record of a report data set: its fields in their order, all text.
class PrintRecord
{
public:
    void set(const QString &name, const QString &value);
    // The field's text; empty for a field the record does not have.
    QString value(const QString &name) const;
    const QList<std::pair<QString, QString>> &fields() const { return m_fields; }

private:
    QList<std::pair<QString, QString>> m_fields;
};

// The editor's contents as a document prints them, handed over when the preview opens: the
// header as the dealer sees it, saved or not, and the cells of the position rows.
struct DocumentSnapshot
{
    // The cells of one grid row that a document prints.
    struct Row
    {
        QString typ;
        QString massArtikel;
        QString artikelnummer;
        QString nummer;
        QString text;
        QString menge;
        QString massX;
        QString massY;
        QString stueckPreis;
        QString betragNetto;
    };

    QString dokumentenbezeichnung;
    QString datum;
    QString komission;
    QString betragNetto;
    QString kundenanschrift;
    QString adressanschrift;
    QString sachbearbeiter;
    QString lieferart;
    QList<Row> rows; // grid rows 1 on, in their order

    static QList<Row> rowsOf(const StringGrid &positions);
};

// The two data sets the document templates print from: "DokumentfrxDBDataset1" with the one
// document record and "ArtikelfrxDBDataset1" with a record per position.
namespace PrintData {

inline const QString kDocumentDataSet = QStringLiteral("DokumentfrxDBDataset1");
inline const QString kPositionsDataSet = QStringLiteral("ArtikelfrxDBDataset1");

// The template for a document designation ("Angebot" finds "angebot.fr3") among the files of
// the templates folder, whatever their case; empty when there is none.
QString templateFile(const QString &templatesFolder, const QString &designation);

// An address as a document prints it: no blanks or control characters at the ends, lines
// separated by carriage returns alone.
QString cleanAddress(const QString &text);

PrintRecord documentRecord(const DocumentSnapshot &snapshot);

// A record per row with a type code, in row order; none when the first row has none. Numbers
// are written with two decimals, zero prices and totals print as nothing, dimensions go into
// the description, headings and subtotals are bold. Throws QuendraError, naming the position,
// for a number or type code that is none.
QList<PrintRecord> positionRecords(const QList<DocumentSnapshot::Row> &rows);

} // namespace PrintData
