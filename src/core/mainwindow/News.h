#pragma once

#include <QString>

class Portal;

// The wholesaler's news as the tab "Neuigkeiten" shows them: the portal's plain text, cut at a
// size no news page comes near, so that a runaway answer cannot hold the window while it is
// laid out.
namespace News {

constexpr qint64 kMaxBytes = 256 * 1024;

// One attempt; throws RequestError. A longer answer is cut, and says so at its end.
QString fetch(Portal &portal);

} // namespace News
