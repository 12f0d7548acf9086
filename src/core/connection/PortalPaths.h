#pragma once

#include <QString>

// Paths of the portal, joined to Webroot as text: some with a leading slash, some without,
// exactly as the portal has always been addressed.
namespace PortalPaths {

inline const QString AccessTest = QStringLiteral("/programm/funktionen_html/test_zugriff.php");
inline const QString News
    = QStringLiteral("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php");
inline const QString VersionFile = QStringLiteral("update/tellaro.ini");
inline const QString Templates = QStringLiteral("/update/");
inline const QString Projects = QStringLiteral("/programm/funktionen_xml/projekte/");
inline const QString Articles = QStringLiteral("/programm/funktionen_xml/artikel/");

} // namespace PortalPaths
