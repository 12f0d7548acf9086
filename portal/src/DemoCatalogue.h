#pragma once

#include <string>
#include <utility>
#include <vector>

namespace portal {

// The demo range and the demo dealers as plain data; DemoData writes them to the database and
// DemoFiles makes the pictures and documents they name.

struct DemoProperty
{
    std::string name;
    std::string type; // "FESTE LISTE", "LISTE", "TEXT"
    std::string values; // separated by ';'
    std::vector<std::pair<std::string, double>> surcharges; // per price unit
};

struct DemoSizeClass
{
    double upToWidth;
    double upToHeight;
    double price;
};

struct DemoArticle
{
    std::string number;
    std::string orderNumber;
    std::string text; // plain; lines separated by "\n"
    std::string html;
    std::string picture; // file name below anlagen/produktbilder
    std::string directory;
    std::string secondDirectory;
    int priceType = 1;
    double listPrice = 0;
    double minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    bool ownProduction = false;
    std::vector<DemoProperty> properties;
    std::vector<DemoSizeClass> sizeClasses;
};

struct DemoFile
{
    long long id;
    std::string article; // article number
    bool picture; // else an attachment: a PDF, a table (.csv) or a script (.sh)
    std::string title;
    std::string fileName;
    std::string created; // YYYY-MM-DD
    bool preview = true; // pictures only: a small preview beside it
};

struct DemoAddress
{
    std::string name, street, postcode, city, district, country, phone;
};

struct DemoPosition
{
    std::string
        type; // "0" text, "10" heading, "12" subtotal, "13" project subtotal; empty for articles
    std::string article; // article number of an article row
    std::string text;
    double quantity = 1, width = 100, height = 100;
    std::vector<std::pair<std::string, std::string>> properties; // key, value
};

struct DemoProject
{
    bool order = false;
    std::string date; // YYYY-MM-DD
    std::string commission;
    std::string clerk;
    int delivery = 0;
    bool submitted = false;
    std::string lockedBy;
    std::vector<DemoPosition> positions;
};

struct DemoDealer
{
    std::string customerNumber;
    std::string password;
    std::string company;
    std::string address; // lines separated by "\n"
    double discountPercent = 0;
    std::vector<DemoAddress> deliveryAddresses;
    std::vector<DemoProject> projects;
};

struct DemoDocument
{
    std::string kind; // "KATALOG" or "PROSPEKT"
    int number;
    std::string title;
    std::string pdfPath; // below the portal's address
    std::string coverPath;
};

struct DemoSeries
{
    std::string code;
    std::string title;
    std::vector<DemoDocument> documents;
};

// Generated spare parts beside the product range.
inline constexpr int kSpareParts = 2700;

const std::vector<DemoArticle> &demoArticles();
std::vector<std::pair<std::string, std::string>> demoAccessories(); // article, accessory
std::vector<DemoFile> demoArticleFiles();
const std::vector<DemoDealer> &demoDealers();
std::vector<DemoSeries> demoSeries();
std::vector<std::pair<std::string, std::string>> demoNews(); // date (YYYY-MM-DD), text

} // namespace portal
