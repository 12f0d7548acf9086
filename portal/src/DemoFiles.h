#pragma once

#include <string>

namespace portal {

// Writes the files the demo data names into the portal's file folder: product pictures with
// previews, data sheets, catalogue and brochure PDFs with their covers, report templates.
// Needs a QGuiApplication (pictures and PDFs are painted).
void writeDemoFiles(const std::string &filesFolder, const std::string &templatesFolder);

} // namespace portal
