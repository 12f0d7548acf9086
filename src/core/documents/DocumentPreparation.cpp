/*
 * Turns a document snapshot into a laid-out report: it picks a template, reads it, fills two data
 * sets and hands both to the layout step.
 */
#include "core/documents/DocumentPreparation.h"

#include "core/documents/ReportLayout.h"
#include "core/documents/TemplateReader.h"

ReportData DocumentPreparation::reportData(const DocumentSnapshot &snapshot)
{
    ReportData data;
    data.addDataSet(PrintData::kDocumentDataSet, { PrintData::documentRecord(snapshot) });
    data.addDataSet(PrintData::kPositionsDataSet, PrintData::positionRecords(snapshot.rows));
    return data;
}

PreparedDocument DocumentPreparation::prepare(const DocumentSnapshot &snapshot,
                                              const QString &templatesFolder)
{
    using Layout = PreparedDocument::Layout;
    const QString file = PrintData::templateFile(templatesFolder, snapshot.dokumentenbezeichnung);
    const bool order
        = snapshot.dokumentenbezeichnung.compare(kOrderDesignation, Qt::CaseInsensitive) == 0;
    // Only an order may go on without a template file. From here on an empty file name therefore
    // means the built-in layout, both for reading it and for the Layout reported.
    if (file.isEmpty() && !order)
        return { {}, Layout::Missing };
    auto reportTemplate = std::make_shared<const ReportTemplate>(
        TemplateReader::readFile(file.isEmpty() ? kBuiltInLayout : file));
    return { ReportLayout::prepare(reportTemplate, reportData(snapshot)),
             file.isEmpty() ? Layout::BuiltIn : Layout::Template };
}
