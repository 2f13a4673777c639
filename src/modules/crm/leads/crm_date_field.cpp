/*
 * Turns a line edit into a read-only field whose value comes from a pick callback, and reads such
 * text back as a date and time. Clicks, keys and the trailing button of an empty field lead to the
 * same _onPick. The field writes no date itself, so the callback has to set the text. Each text
 * change switches the trailing button between clearing and picking.
 */
#include "modules/crm/leads/crm_date_field.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

CrmDateField::CrmDateField(const QString &label, std::function<void()> onPick, QWidget *parent)
    : QLineEdit(parent), _onPick(std::move(onPick))
{
    setReadOnly(true);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    _action = addAction(QIcon(), QLineEdit::TrailingPosition);
    connect(_action, &QAction::triggered, this, [this] { _trailing(); });
    connect(this, &QLineEdit::textChanged, this, [this] { _refresh(); });
    // No textChanged comes for the empty start, so this first call gives the button its name, icon
    // and tooltip.
    _refresh();
}

void CrmDateField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && _onPick)
        _onPick();
}

void CrmDateField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && _onPick) {
        _onPick();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CrmDateField::_refresh()
{
    const bool filled = !text().isEmpty();
    _action->setObjectName(filled ? u"crmDateClear"_s : u"crmDatePick"_s);
    _action->setIcon(faIcon(filled ? Glyph::xmark : Glyph::calendar, AppColor::secondary));
    const QString tip = filled ? t(u"admin.app.common.xoa"_s, u"Xóa"_s) : accessibleName();
    _action->setToolTip(tip + (filled ? u": "_s + accessibleName() : QString()));
}

void CrmDateField::_trailing()
{
    if (!isEnabled())
        return;
    if (!text().isEmpty())
        clear();
    else if (_onPick)
        _onPick();
}

std::optional<QDateTime> crmFieldDateTime(const QString &text)
{
    const QString s = text.trimmed();
    const QDate day = QDate::fromString(s.left(10), u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return std::nullopt;
    if (s.size() == 10)
        return QDateTime(day, QTime(0, 0));
    // The day took ten characters and a text of just ten has returned above, so index 10 exists
    // here.
    const QChar sep = s.at(10);
    if (sep != u' ' && sep != u'T')
        return std::nullopt;
    QString rest = s.mid(11);
    // A zone or fraction after the seconds does not change the wall time shown.
    for (const QString &format : {u"HH:mm:ss"_s, u"HH:mm"_s}) {
        // "09:05:33Z" is cut to "09:05:33" and its tail ignored; "09:05Z" gives none, because the
        // short format must match the whole rest.
        const QTime time = QTime::fromString(rest.left(format.size()), format);
        if (time.isValid() && (rest.size() == format.size() || format.size() == 8))
            return QDateTime(day, time);
    }
    return std::nullopt;
}

QDate crmPickerFirstDate()
{
    return QDate(2020, 1, 1);
}

QDate crmPickerLastDate()
{
    return QDate(2100, 1, 1);
}
