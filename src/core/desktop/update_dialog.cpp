/*
 * Builds the offer of a new version and decides which ways out of it work. The `force` flag of the
 * stored update steers the whole flow: the constructor picks the text and the buttons by it,
 * reject() and closeEvent() drop a closing attempt when it is set, and _download() stays open or
 * closes first. An optional dialog passes closing on to ScrimDialog. showUpdateDialog() creates
 * the dialog on the heap and leaves its deletion to the closing.
 */
#include "core/desktop/update_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/url_open.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int panelWidth = 440;

} // namespace

QStringList changeNotes(const boost::json::array &changes)
{
    QStringList notes;
    for (const json::value &item : changes) {
        const QString note = asStr(item);
        // Only the test is trimmed: "  " is dropped, while " Fix " is kept with its blanks.
        if (!note.trimmed().isEmpty())
            notes.append(note);
    }
    return notes;
}

// `update` is moved into `_update` here, so the body must read the member; the parameter's strings
// may already be empty.
UpdateDialog::UpdateDialog(AppUpdate update, QWidget *parent)
    : ScrimDialog(u"updatePanel"_s, panelWidth, parent), _update(std::move(update))
{
    setObjectName(u"updateDialog"_s);
    setProperty("refusesClose", _update.force);
    const QString title =
        t(u"admin.app.update.title"_s, u"Có bản mới {v}"_s, {{u"v"_s, toJson(_update.latest)}});
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);

    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"updateTitle"_s);
    column->addWidget(heading);

    const QString body =
        _update.force ? t(u"admin.app.update.force_body"_s,
                          u"Phiên bản này đã quá cũ — vui lòng tải bản mới để tiếp tục dùng."_s)
                      : t(u"admin.app.update.body"_s,
                          u"Đã có phiên bản mới. Tải về để có đầy đủ tính năng và sửa lỗi."_s);
    auto *text = plainLabel(body, kitFont(14), card);
    text->setObjectName(u"updateBody"_s);
    column->addWidget(text);

    const QStringList notes = changeNotes(_update.changes);
    // Without notes no inner layout is added, so the column gets no extra spacing between body and
    // buttons.
    if (!notes.isEmpty()) {
        auto *list = new QVBoxLayout;
        list->setSpacing(3);
        for (const QString &note : notes) {
            auto *line = plainLabel(u"• "_s + note, kitFont(12.5), card);
            line->setObjectName(u"updateNote"_s);
            line->setStyleSheet(u"color: #6C757D;"_s);
            list->addWidget(line);
        }
        column->addLayout(list);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Stays null for a forced update, so setAnswerButtons() is then told of no refusing button.
    QPushButton *later = nullptr;
    if (!_update.force) {
        const QString laterText = t(u"admin.app.update.later"_s, u"Để sau"_s);
        later = textButton(laterText, card);
        later->setObjectName(u"updateLater"_s);
        connect(later, &QPushButton::clicked, this, &UpdateDialog::reject);
        buttons->addWidget(later);
    }
    auto *download = new WebButton(t(u"admin.app.update.download"_s, u"Tải bản mới"_s),
                                   [this] { _download(); }, {.icon = Glyph::download});
    download->setObjectName(u"updateDownload"_s);
    buttons->addWidget(download);
    column->addLayout(buttons);
    setAnswerButtons(download, later, Dropping::silent);

    download->setFocus();
}

void UpdateDialog::reject()
{
    if (!_update.force)
        ScrimDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent *event)
{
    // An ignored event makes close() return false and keeps the dialog on screen; WA_DeleteOnClose
    // does not act either, as it needs an accepted close.
    if (_update.force) {
        event->ignore();
        return;
    }
    ScrimDialog::closeEvent(event);
}

void UpdateDialog::_download()
{
    // A failed opening is reported by a notice, which needs a window that stays. A forced dialog
    // stays open and hosts it itself; an optional one is closing by then, so its parent takes
    // over. That parent may be null, in which case showSnack() falls back to the active window.
    const QString address = _update.downloadUrl;
    QWidget *noticeHost = this;
    if (!_update.force) {
        noticeHost = parentWidget();
        accept(); // deleted later, not now
    }
    openWebAddress(noticeHost, address);
}

UpdateDialog *showUpdateDialog(QWidget *context, AppUpdate update)
{
    // The dialog belongs to the top-level window, not to `context`, so it outlives a page that is
    // closed under it. The returned pointer is good only until the dialog closes.
    QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new UpdateDialog(std::move(update), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
