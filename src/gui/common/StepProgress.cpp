#include "gui/common/StepProgress.h"

#include <QCloseEvent>
#include <QProgressDialog>

namespace {

// Actions shorter than this bring up no window.
constexpr int kShowAfterMs = 500;
// The shortest time between two steps shown.
constexpr int kStepEveryMs = 100;

// Neither Escape nor the title bar's close button takes the window away: the action goes on
// until it is done, and the window is what keeps the dealer's clicks out of it meanwhile.
class StayingProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

    void reject() override { }

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

StepProgress::StepProgress(QWidget *parent, const QString &caption, QString stepText)
    : m_dialog(new StayingProgressDialog(parent))
    , m_stepText(std::move(stepText))
{
    m_dialog->setWindowTitle(caption);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

StepProgress::~StepProgress()
{
    delete m_dialog;
}

void StepProgress::show(int done, int total)
{
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kStepEveryMs && done < total)
        return;
    m_sinceShown.start();
    m_dialog->setMaximum(qMax(total, 1));
    m_dialog->setLabelText(m_stepText.arg(done).arg(total));
    m_dialog->setValue(done);
}
