#include "gui/editor/TotalField.h"

#include "gui/common/NumberText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Tells assistive technology the total, as a label tells its text.
class AccessibleTotal : public QAccessibleWidget
{
public:
    explicit AccessibleTotal(TotalField *field)
        : QAccessibleWidget(field, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TotalField *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleTotal(const QString &className, QObject *object)
{
    if (className == QLatin1String(TotalField::staticMetaObject.className()))
        return new AccessibleTotal(static_cast<TotalField *>(object));
    return nullptr;
}

} // namespace

TotalField::TotalField(QWidget *parent)
    : QFrame(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleTotal);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    // Fills its background itself, with the painter of the number, instead of a second one.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TotalField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update(contentsRect());
    // Only while assistive technology listens: telling it costs more than the repaint.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QSize TotalField::sizeHint() const
{
    // Room for a total of ten digits before the comma.
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("9999999999,99")),
                     fontMetrics().height());
    return text + rect().size() - textRect().size();
}

QRect TotalField::textRect() const
{
    // As far from the frame as a framed label keeps its text: half an "x", at least the margin.
    const int right = qMax(kMargin, fontMetrics().horizontalAdvance(u'x') / 2);
    return contentsRect().adjusted(kMargin, kMargin, -right, -kMargin);
}

void TotalField::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(backgroundRole()));
    if (!contentsRect().contains(event->rect()))
        drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    NumberText::of(font()).drawRightAligned(painter, textRect(), Qt::AlignVCenter, m_text);
}
