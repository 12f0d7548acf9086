#pragma once

#include "core/connection/RequestActivity.h"

#include <QApplication>
#include <QWidget>

// Work that starts a request waits while a modal window is open above the window it belongs to:
// a question, a dialog, the error or the retry window. Work of the modal window itself (the
// pages of the article browser, the previews of the detail window) goes on.
inline void holdIdleWorkWhileModal()
{
    RequestActivity::instance().setModalWindowCheck([](QObject *context) {
        const QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        const auto *widget = qobject_cast<const QWidget *>(context);
        return !widget || widget->window() != modal;
    });
}
