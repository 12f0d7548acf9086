#pragma once

class QTranslator;

// Qt's own German texts, so that no dialog shows an English button. The translator must live as
// long as the application.
void installQtGerman(QTranslator &translator);
