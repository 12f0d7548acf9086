#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Answer;
class FormFields;
struct HttpAttempt;
class HttpClient;
class Prompts;
class TDatenModul;
class TDatenModul3;

// The wholesaler's portal as the program talks to it: every endpoint by name, joined to the
// address in the settings ("Webroot"), and requests sent with their form fields, repeated until
// answered and, where asked, checked. The one place that knows where the portal keeps what.
class Portal
{
public:
    enum class Endpoint {
        AccessTest,
        News,
        VersionFile,
        Templates, // a template's file name follows
        ProductPictures, // a picture's file name follows
        // Articles
        ArticleSearch,
        ArticleDetail,
        FavouriteAdd,
        FavouriteRemove,
        DirectoryTree,
        DirectoryList,
        PriceCalculation,
        ArticleAttachments,
        ArticlePictures,
        Accessories,
        // Projects
        ProjectsList,
        ProjectDelete,
        ProjectsRelease,
        ProjectCreate,
        ProjectHeader,
        ProjectSave,
        ProjectUnlock,
        ProjectOrder,
        Positions,
        PositionDetail,
        PositionsSave,
        Addresses,
        AddressDetail,
    };

    Portal(TDatenModul &datenModul, TDatenModul3 &connection, Prompts &prompts);

    // The endpoint's path below the portal's address, some with a leading slash and some
    // without, exactly as the portal has always been addressed; also names the source of an
    // answer in error messages.
    static QString path(Endpoint endpoint);
    // The address of the endpoint, tail (a query such as "?id=3", or a file name) appended,
    // percent-encoded.
    QString url(Endpoint endpoint, const QString &tail = QString()) const;
    // The address of a file whose path the portal itself named (covers, catalogues, pictures).
    QString fileUrl(const QString &serverPath) const;

    // Repeated until the portal answers; the dealer may give up (ActionCancelled).
    QString get(Endpoint endpoint, const QString &tail = QString());
    // As get, asked for uncompressed, the answer as it came with the size the server declared.
    HttpAttempt getWhole(Endpoint endpoint);
    QString post(Endpoint endpoint, const FormFields &fields);
    // Reads that do not depend on each other, posted side by side; each answer is handed over as
    // it arrives (see TDatenModul3::postSideBySideWithRetry).
    void
    postSideBySide(Endpoint endpoint, const QList<FormFields> &requests,
                   const std::function<void(qsizetype index, const QString &answer)> &answered);
    // As post, the answer read; nothing when it reports an error, which the error window has
    // shown.
    std::unique_ptr<Answer> postChecked(Endpoint endpoint, const FormFields &fields);
    // As get, checked as postChecked checks.
    std::unique_ptr<Answer> getChecked(Endpoint endpoint, const QString &tail);
    // One attempt, never repeated; a failure throws RequestError (ActionCancelled when the dealer
    // gave up).
    QString getOnce(Endpoint endpoint);
    // One attempt, never repeated, its outcome as it came: what must not be repeated blindly (an
    // order, a create) needs to know whether a failed request may have arrived all the same.
    // Throws RequestError only for an address that cannot be sent to at all.
    HttpAttempt postOnce(Endpoint endpoint, const FormFields &fields);

    HttpClient &mainClient();
    HttpClient &downloadClient();
    TDatenModul3 &connection() { return m_connection; }
    TDatenModul &datenModul() { return m_datenModul; }
    Prompts &prompts() { return m_prompts; }

private:
    TDatenModul &m_datenModul;
    TDatenModul3 &m_connection;
    Prompts &m_prompts;
};
