#include "core/documents/MailDraft.h"

#include <gtest/gtest.h>

namespace {

// Every file handed to the mail program has a name of its own, free of what the helper's
// hand-over reads as a quote or separator; the subject is never empty, which the helper refuses.
TEST(MailDraftTest, NamesAndSubjectsTheHelperTakes)
{
    const QDateTime at(QDate(2026, 12, 14), QTime(9, 5, 7));
    struct Case
    {
        const char *designation;
        const char *komission;
        const char *file;
        const char *subject;
    };
    const Case cases[] = {
        { "Angebot", "Haus Berg", "Angebot 42 Haus Berg 2026-12-14 09-05-07.pdf",
          "Angebot Nr. 42 – Haus Berg" },
        { "  ", "", "Projekt 42 2026-12-14 09-05-07.pdf", "Projekt Nr. 42" },
        { "Angebot 'Sonder', Nord", "Müller, O'Brien & Söhne",
          "Angebot _Sonder__ Nord 42 Müller_ O_Brien _ Söhne 2026-12-14 09-05-07.pdf",
          "Angebot 'Sonder', Nord Nr. 42 – Müller, O'Brien & Söhne" },
        { "Bestellung", "Lager: A/B \"Nord\" 50% #3?", nullptr,
          "Bestellung Nr. 42 – Lager: A/B \"Nord\" 50% #3?" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.designation);
        const QString file = MailDraft::fileName(QString::fromUtf8(c.designation), 42,
                                                 QString::fromUtf8(c.komission), at);
        if (c.file) {
            EXPECT_EQ(file, QString::fromUtf8(c.file));
        }
        for (const QChar mark : QStringLiteral("',;&?#%=/\\:\""))
            EXPECT_FALSE(file.contains(mark)) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(" 2026-12-14 09-05-07.pdf")));
        EXPECT_EQ(MailDraft::subject(QString::fromUtf8(c.designation), 42,
                                     QString::fromUtf8(c.komission)),
                  QString::fromUtf8(c.subject));
    }
    // A commission long enough to fill a file name still leaves the time and the ending.
    const QString longName
        = MailDraft::fileName(QStringLiteral("Angebot"), 42, QString(300, u'x'), at);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(" 2026-12-14 09-05-07.pdf")));
}

} // namespace
