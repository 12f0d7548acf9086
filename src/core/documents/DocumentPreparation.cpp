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
    const QString file = PrintData::templateFile(templatesFolder, snapshot.dokumentenbezeichnung);
    const bool builtIn = file.isEmpty();
    auto reportTemplate = std::make_shared<const ReportTemplate>(
        TemplateReader::readFile(builtIn ? kBuiltInLayout : file));
    return { ReportLayout::prepare(reportTemplate, reportData(snapshot)), builtIn };
}
