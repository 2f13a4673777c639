/*
 * Builds the check-in dialog and turns what was typed into a GoalCheckIn. askGoalCheckIn() creates
 * the dialog and gives it a save step that calls reading() and hands the result to the caller's
 * `send`. The request itself is thus the caller's, while this code knows only the three fields.
 * Text that cannot be read as a number does not block saving: it becomes 0 for the progress and no
 * value for the current figure.
 */
#include "modules/crm/goals/goal_check_in.h"

#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString checkInText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.goals."_s + key, fallback);
}

class GoalCheckInDialog : public ScrimDialog {
public:
    GoalCheckInDialog(qint64 progress, QWidget *parent)
        : ScrimDialog(u"goalCheckInPanel"_s, 400, parent)
    {
        setObjectName(u"goalCheckIn"_s);
        const QString title = checkInText(u"check_in"_s, u"Check-in"_s);
        setWindowTitle(title);
        auto *column = new QVBoxLayout(panel());
        column->setContentsMargins(20, 20, 20, 16);
        column->setSpacing(8);
        auto *heading = plainLabel(title, kitFont(18, QFont::Medium), panel());
        column->addWidget(heading);

        // The input hints below only advise on-screen keyboards; other text can still be typed,
        // which is why reading() has to cope with it.
        progressField = new QLineEdit(QString::number(progress));
        progressField->setObjectName(u"checkInProgress"_s);
        progressField->setInputMethodHints(Qt::ImhDigitsOnly);
        const QString progressLabel = checkInText(u"tien_do_pct"_s, u"Tiến độ (%)"_s);
        progressField->setPlaceholderText(progressLabel);
        progressField->setAccessibleName(progressLabel);
        progressField->setToolTip(progressLabel);
        // Starts blank, unlike the progress, so leaving it alone sends no current value.
        currentField = new QLineEdit;
        currentField->setObjectName(u"checkInCurrent"_s);
        currentField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        const QString currentLabel = checkInText(u"gia_tri_hien_tai"_s, u"Giá trị hiện tại"_s);
        currentField->setPlaceholderText(currentLabel);
        currentField->setAccessibleName(currentLabel);
        notesField = new QPlainTextEdit;
        notesField->setObjectName(u"checkInNotes"_s);
        notesField->setTabChangesFocus(true);
        const QString notesLabel = checkInText(u"ghi_chu"_s, u"Ghi chú"_s);
        notesField->setPlaceholderText(notesLabel);
        notesField->setAccessibleName(notesLabel);
        // Room for two lines of text plus 14 px: with a line spacing of 16 the height is 46.
        notesField->setFixedHeight(notesField->fontMetrics().lineSpacing() * 2 + 14);
        // The labels float over their fields, so a filled field still says what it holds.
        const auto labelled = [this, column](const QString &label, QWidget *field) {
            auto *caption = plainLabel(label, kitFont(12), panel());
            caption->setBuddy(field);
            QPalette p = caption->palette();
            p.setColor(QPalette::WindowText, AppColor::secondary);
            caption->setPalette(p);
            auto *box = new QVBoxLayout;
            box->setSpacing(2);
            box->addWidget(caption);
            box->addWidget(field);
            // The fields are made without a parent; joining the panel's layout gives them one,
            // which then owns them.
            column->addLayout(box);
        };
        labelled(progressLabel, progressField);
        labelled(currentLabel, currentField);
        labelled(notesLabel, notesField);

        auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                     {.color = AppColor::secondary, .outlined = true});
        cancel->setObjectName(u"checkInCancel"_s);
        // Inside its own initializer the local `save` hides the inherited method, hence
        // `this->save()`.
        auto *save =
            new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { this->save(); });
        save->setObjectName(u"checkInSave"_s);
        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        actions->addWidget(cancel);
        actions->addWidget(save);
        column->addLayout(actions);
        setAnswerButtons(save, cancel);
        progressField->setFocus();
    }

    GoalCheckIn reading() const
    {
        GoalCheckIn in;
        in.progress = goalCheckInProgress(progressField->text());
        const QString current = currentField->text().trimmed();
        // Blank text skips the parser, so currentValue stays none and is not confused with a typed
        // 0.
        if (!current.isEmpty())
            in.currentValue = parseMoney(current);
        in.notes = notesField->toPlainText().trimmed();
        return in;
    }

    QLineEdit *progressField = nullptr;
    QLineEdit *currentField = nullptr;
    QPlainTextEdit *notesField = nullptr;
};

} // namespace

qint64 goalCheckInProgress(const QString &text)
{
    bool ok = false;
    // " 45 " gives 45 and "-5" gives -5, while "12.5", "45%", blank text and a number too large
    // for 64 bits clear `ok` and give 0.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QCoro::Task<DialogEnd> askGoalCheckIn(QWidget *context, qint64 progress,
                                      std::function<QCoro::Task<json::object>(GoalCheckIn)> send)
{
    auto *dialog = new GoalCheckInDialog(progress, context);
    // The fields are read at each save, not when the dialog opens, so a second try after a refusal
    // sends the text as it stands then.
    dialog->setSave([dialog, send] { return answerNotNeeded(send(dialog->reading())); });
    dialog->setCreates();
    co_return co_await openSavingDialog(dialog);
}
