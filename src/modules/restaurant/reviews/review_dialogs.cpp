/*
 * Builds two forms on SetupFormDialog and runs them as coroutines. Each function fills its widgets
 * from the JSON it is given, registers a save callback, and then waits in endOfSetupForm, whose
 * result it yields to the caller. The callback reads the widgets only when it runs, so it sends
 * what is typed at that moment.
 */
#include "modules/restaurant/reviews/review_dialogs.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_form_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString reviewDialogText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.review."_s + key, fallback);
}

} // namespace

QCoro::Task<SetupFormEnd> askReviewReply(RestaurantRepository &repo, json::object review,
                                         QWidget *context)
{
    // A QPointer turns null if the dialog is destroyed while this coroutine is suspended; a plain
    // pointer would dangle.
    QPointer<SetupFormDialog> dialog =
        new SetupFormDialog(u"reviewReplyDialog"_s,
                            reviewDialogText(u"phan_hoi"_s, u"Phản hồi đánh giá"_s), context, 460);
    dialog->setCreates();
    auto *text = new QPlainTextEdit(asStr(member(review, "admin_reply")));
    text->setObjectName(u"reviewReplyText"_s);
    text->setTabChangesFocus(true);
    // Room for four lines plus 14 px: a line spacing of 17 px gives 82 px.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 4 + 14);
    dialog->addField(formField(reviewDialogText(u"noi_dung"_s, u"Nội dung phản hồi"_s), text,
                               {.required = true}));
    QCheckBox *mail = nullptr;
    if (!asStr(member(review, "guest_email")).isEmpty()) {
        mail = new QCheckBox(reviewDialogText(u"gui_mail"_s, u"Gửi email cho khách"_s));
        mail->setObjectName(u"reviewReplyMail"_s);
        mail->setChecked(true);
        dialog->addField(mail);
    }
    // A missing id falls back to 0, so callers should pass a review that has one.
    const qint64 id = asInt(member(review, "id")).value_or(0);
    RestaurantRepository *r = &repo;
    // Null from the start when the guest has no e-mail address, in which case the save callback
    // passes false for the e-mail choice.
    QPointer<QCheckBox> mailBox = mail;
    dialog->setSave([r, id, text, mailBox] {
        // Trimming happens at save time, so a reply of blanks only becomes an empty string.
        const QString reply = text->toPlainText().trimmed();
        const bool email = mailBox && mailBox->isChecked();
        return r->replyReview(id, reply, email);
    });
    co_return co_await endOfSetupForm(dialog);
}

QCoro::Task<SetupFormEnd> askReviewSettings(RestaurantRepository &repo, qint64 outletId,
                                            json::object outlet, QWidget *context)
{
    QPointer<SetupFormDialog> dialog =
        new SetupFormDialog(u"reviewSettingsDialog"_s,
                            reviewDialogText(u"cau_hinh"_s, u"Cấu hình đánh giá"_s), context, 420);
    auto *placeId = new QLineEdit(asStr(member(outlet, "google_place_id")));
    placeId->setObjectName(u"reviewPlaceId"_s);
    dialog->addField(formField(u"Google Place ID"_s, placeId));
    auto *invite =
        new QCheckBox(reviewDialogText(u"moi_danh_gia"_s, u"Tự gửi lời mời đánh giá sau bữa ăn"_s));
    invite->setObjectName(u"reviewInviteEnabled"_s);
    invite->setChecked(asFlag(member(outlet, "review_invite_enabled")));
    dialog->addField(invite);
    RestaurantRepository *r = &repo;
    dialog->setSave([r, outletId, placeId, invite] {
        // Clearing the field passes an empty Place ID to the write.
        const QString place = placeId->text().trimmed();
        const bool enabled = invite->isChecked();
        return r->saveReviewSettings(outletId, place, enabled);
    });
    co_return co_await endOfSetupForm(dialog);
}
