#pragma once

#include "core/connection/RequestActivity.h"

#include <QApplication>

// Work that starts a request waits while any modal window is open: a question, a dialog, the
// error or the retry window.
inline void holdIdleWorkWhileModal()
{
    RequestActivity::instance().setModalWindowCheck(
        [] { return QApplication::activeModalWidget() != nullptr; });
}
