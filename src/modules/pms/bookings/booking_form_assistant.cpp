/*
 * Lays out a hint, a description box and a button, and leaves the work behind the button to the
 * callback given at construction. The owner reads the text through description() when that
 * callback fires and calls setBusy before and after its request. No copy of the text is kept, so
 * the box itself holds the current value.
 */
#include "modules/pms/bookings/booking_form_assistant.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BookingFormAssistant::BookingFormAssistant(std::function<void()> onFill, QWidget *parent)
    : QWidget(parent), _description(new QPlainTextEdit(this)),
      _button(
          new WebButton(t(u"admin.app.booking_form.dien_form_bang_ai"_s, u"Điền form bằng AI"_s),
                        std::move(onFill), {.outlined = true}, this))
{
    auto *hint = new QLabel(t(u"admin.app.booking_form.ai_mo_ta_hint"_s,
                              u"Mô tả yêu cầu bằng lời — AI sẽ điền khách, ngày, hạng phòng và "
                              u"nguồn vào form."_s),
                            this);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setPointSizeF(12.5);
    hint->setFont(small);
    hint->setStyleSheet(colorSheet(AppColor::secondary));

    const QString placeholder = t(u"admin.app.booking_form.ai_placeholder"_s,
                                  u"vd. Nguyễn Văn An, 2 người lớn, Deluxe 2026-10-02 đến "
                                  u"2026-10-05, nguồn Booking.com"_s);
    _description->setObjectName(u"aiDescription"_s);
    _description->setPlaceholderText(placeholder);
    // The box has no label of its own, so assistive tools get the example text as its name.
    _description->setAccessibleName(placeholder);
    // Tab moves on to the button instead of putting a tab character into the text.
    _description->setTabChangesFocus(true);
    // Three lines in the current font plus 16 pixels: a line spacing of 18 gives a height of 70.
    const int line = _description->fontMetrics().lineSpacing();
    _description->setFixedHeight(line * 3 + 16);
    _button->setObjectName(u"aiFillButton"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(10);
    column->addWidget(hint);
    column->addWidget(_description);
    column->addWidget(_button, 0, Qt::AlignLeft);
}

QString BookingFormAssistant::description() const
{
    return _description->toPlainText();
}

void BookingFormAssistant::setBusy(bool busy)
{
    _button->setBusy(busy, t(u"admin.app.booking_form.dang_phan_tich"_s, u"Đang phân tích…"_s));
}
