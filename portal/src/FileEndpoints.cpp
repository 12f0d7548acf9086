/*
 * Answers requests for plain resources: a fixed "OK", the news and the version text built from the
 * database, and files read from disk below "update" and "anlagen". File requests pass through a
 * path check before the disk is touched, and an unacceptable path gets the same 404 as a missing
 * file. The handlers keep no state of their own beyond a copy of the root folder.
 */
#include "Endpoints.h"
#include "Fields.h"
#include "Routes.h"
#include "VersionFile.h"

#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace portal {
namespace {

const char *const kText = "text/plain; charset=UTF-8";

// The comparison is exact, lower case included; an extension not listed here goes out as plain
// bytes.
std::string contentType(const std::filesystem::path &file)
{
    const std::string extension = file.extension().string();
    if (extension == ".pdf")
        return "application/pdf";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".png")
        return "image/png";
    if (extension == ".fr3")
        return "application/xml";
    return "application/octet-stream";
}

// The request path below one of the served folders, as a relative path without any part that
// could leave it; empty when the path is not acceptable.
std::filesystem::path safeRelativePath(const std::string &requestPath, const std::string &folder)
{
    std::vector<std::string> parts;
    std::istringstream segments(requestPath);
    for (std::string segment; std::getline(segments, segment, '/');) {
        // Empty segments are dropped because the route patterns allow repeated slashes:
        // "//update//a.pdf" gives "update" and "a.pdf".
        if (segment.empty())
            continue;
        // Only whole segments of dots are refused, so a name such as "a..b.pdf" still works. A
        // backslash separates folders on Windows, and a zero byte would end the path early in
        // system calls.
        if (segment == "." || segment == ".." || segment.find('\\') != std::string::npos
            || segment.find('\0') != std::string::npos)
            return {};
        parts.push_back(segment);
    }
    // Needs the folder and at least one name below it. The folder stays part of the result, so the
    // root is the parent of the served folders.
    if (parts.size() < 2 || parts.front() != folder)
        return {};
    std::filesystem::path relative;
    for (const std::string &part : parts)
        relative /= part;
    return relative;
}

void serveFile(const std::filesystem::path &root, const httplib::Request &request,
               httplib::Response &response, const std::string &folder)
{
    const std::filesystem::path relative = safeRelativePath(request.path, folder);
    const std::filesystem::path file = root / relative;
    // With an error code, a failed lookup counts as "not a regular file" instead of throwing.
    // Directories end in the 404 as well.
    std::error_code error;
    if (relative.empty() || !std::filesystem::is_regular_file(file, error)) {
        response.status = 404;
        response.set_content("Datei nicht gefunden", kText);
        return;
    }
    std::ifstream input(file, std::ios::binary);
    std::ostringstream bytes;
    // The whole file is held in memory before it is sent.
    bytes << input.rdbuf();
    response.set_content(bytes.str(), contentType(file).c_str());
}

} // namespace

void registerFileEndpoints(Routes &routes, const std::string &filesFolder)
{
    // The file handlers capture this path by value, since they run after this function has
    // returned.
    const std::filesystem::path root(filesFolder);
    routes.get(Routes::pathPattern("programm/funktionen_html/test_zugriff.php"),
               [](const httplib::Request &, httplib::Response &response, const Dealer &,
                  SQLite::Database &) { response.set_content("OK", kText); });
    routes.get(Routes::pathPattern("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php"),
               [](const httplib::Request &, httplib::Response &response, const Dealer &,
                  SQLite::Database &db) {
                   // Dates are stored year first, so sorting them as text puts the newest on top;
                   // the id decides within one day.
                   SQLite::Statement news(
                       db, "SELECT datum, text FROM neuigkeiten ORDER BY datum DESC, id DESC");
                   std::string text;
                   while (news.executeStep())
                       text += isoToGermanDate(news.getColumn(0).getString()) + "\r\n"
                           + news.getColumn(1).getString() + "\r\n\r\n";
                   response.set_content(text, kText);
               });
    routes.get(Routes::pathPattern("update/tellaro.ini"),
               [](const httplib::Request &, httplib::Response &response, const Dealer &,
                  SQLite::Database &db) { response.set_content(versionFile(db), kText); });
    // This pattern also matches "update/tellaro.ini", which has its own handler, registered first.
    routes.get(R"(/+update/.+)",
               [root](const httplib::Request &request, httplib::Response &response, const Dealer &,
                      SQLite::Database &) { serveFile(root, request, response, "update"); });
    routes.get(R"(/+anlagen/.+)",
               [root](const httplib::Request &request, httplib::Response &response, const Dealer &,
                      SQLite::Database &) { serveFile(root, request, response, "anlagen"); });
}

} // namespace portal
