/*
 * Lays out a list of bookings to choose from, or a note when there are none, above a cancel
 * button. Everything is built in the constructor, one flat button per booking. A click stores the
 * booking's id in _selected and then calls save() of the base dialog. No save action is set here;
 * whichever one is supplied finds the id through selectedId(), which is empty until the first
 * pick.
 */
#include "modules/pms/groups/booking_group_link_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"
#include "modules/pms/groups/booking_group_tables.h"
#include "modules/pms/pms_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BookingGroupLinkDialog::BookingGroupLinkDialog(QList<json::object> linkable, QWidget *parent)
    : SavingDialog(parent)
{
    setObjectName(u"groupLinkDialog"_s);
    setWindowTitle(t(u"admin.app.booking_groups.lien_ket_booking"_s, u"Liên kết booking có sẵn"_s));
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget;
    // One fixed size for both cases, so the dialog is as large with the note as with the list.
    content->setFixedSize(620, 380);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (linkable.isEmpty()) {
        auto *note = wrappedLabel(t(u"admin.app.booking_groups.khong_co_booking_roi"_s,
                                    u"Không có booking nào chưa thuộc nhóm."_s));
        note->setObjectName(u"noLinkableNote"_s);
        note->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(note);
        column->addStretch(1);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget;
        auto *list = new QVBoxLayout(inner);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (const json::object &b : linkable) {
            // Read once and captured by value in the click handler, so the handler does not depend
            // on the list that was passed in. A booking without a readable id gets 0.
            const qint64 id = asInt(member(b, "id")).value_or(0);
            const QString title = u'#' + QString::number(id) + u"  "_s + fieldText(b, "guest_name");
            const QString below = fieldText(b, "room_type_name") + u" · "_s +
                                  fieldText(b, "checkin_date") + u" → "_s +
                                  fieldText(b, "checkout_date") + u" · "_s +
                                  fieldText(b, "booking_status");
            // A flat button keeps the entry reachable and named for the keyboard.
            auto *entry = new QPushButton;
            entry->setObjectName(u"linkable_"_s + QString::number(id));
            entry->setFlat(true);
            // The button has no text of its own, as its two lines are separate labels, so the name
            // and description are given to assistive tools here.
            entry->setAccessibleName(title);
            entry->setAccessibleDescription(below);
            entry->setCursor(Qt::PointingHandCursor);
            auto *lines = new QVBoxLayout(entry);
            lines->setContentsMargins(12, 6, 12, 6);
            lines->setSpacing(2);
            QLabel *top = wrappedLabel(title, {}, true);
            top->setObjectName(u"linkableTitle"_s);
            QLabel *sub = wrappedLabel(below);
            sub->setObjectName(u"linkableDetails"_s);
            for (QLabel *l : {top, sub}) {
                // The labels cover the button and would otherwise take part in its mouse handling;
                // letting events through keeps the whole area clickable.
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
                lines->addWidget(l);
            }
            // A push button sizes itself by its own text and icon, not by a layout placed on it,
            // so the height is set here. The 16 covers the margins of 6 and 6, the spacing of 2
            // and 2 spare: labels of 20 and 18 give 54.
            entry->setMinimumHeight(top->sizeHint().height() + sub->sizeHint().height() + 16);
            connect(entry, &QPushButton::clicked, this, [this, id] {
                // While a link is running, another click must not replace the id that the running
                // save was started for.
                if (saving())
                    return;
                // Has to be stored before save(), because the save action reads it.
                _selected = id;
                save();
            });
            list->addWidget(entry);
        }
        list->addStretch(1);
        scroll->setWidget(inner);
        column->addWidget(scroll);
    }
    outer->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"linkCancel"_s);
    actions->addWidget(cancel);
    outer->addLayout(actions);
    // A pick is the answer: Enter presses the focused entry.
    setAnswerButtons(nullptr, cancel, Dropping::silent);
}
