// The add-property dialog: a Channex property typed or picked from the account's list, its
// name and its push delay.

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/choice_chip.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/pms/channels/channel_parts.h"
#include "modules/pms/channels/channel_setup.h"
#include "modules/pms/pms_repository.h"

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lets a person register one property through PmsRepository and hands the way the dialog ended
// back to the awaiting caller. Two jobs run from the form: fetching a property list, whose entries
// become chips that fill the two text fields, and the save, which reads those fields and
// _pushDelay. The fetch goes through _fetchRun, which holds the three buttons, while
// savingChanged() covers the fetch button during a save. The text fields stay the single source
// for the id and name, whether typed or filled by a chip.
constexpr int kAddPropertyWidth = 480;

class AddPropertyDialog : public ScrimDialog {
public:
    // The panel is 48 wider than the content because the card's left and right margins of 24 come
    // off it: 528 - 48 leaves the 480 that the scroll area is fixed to.
    AddPropertyDialog(PmsRepository *repo, QWidget *parent)
        : ScrimDialog(u"channelAddPropertyPanel"_s, kAddPropertyWidth + 48, parent), _repo(repo)
    {
        setObjectName(u"channelAddPropertyDialog"_s);
        const QString title =
            t(u"admin.app.channel_setup.them_property_channex"_s, u"Thêm property Channex"_s);
        setWindowTitle(title);
        setAccessibleName(title);
        QFrame *card = panel();
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(12);
        column->addWidget(plainLabel(title, kitFont(18, QFont::Medium), card));

        auto *content = new QWidget;
        auto *body = new QVBoxLayout(content);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(0);
        _fetch = new WebButton(
            t(u"admin.app.channel_setup.lay_tu_channex"_s, u"Lấy danh sách từ Channex"_s), {},
            {.icon = Glyph::download, .outlined = true});
        _fetch->setObjectName(u"addPropertyFetch"_s);
        body->addWidget(_fetch, 0, Qt::AlignLeft);
        _chips = new QWidget;
        _chips->setObjectName(u"addPropertyChips"_s);
        new FlowLayout(6, 6, _chips);
        _chips->layout()->setContentsMargins(0, 8, 0, 0);
        // The row stays hidden until _showChips() has at least one property to offer.
        _chips->hide();
        body->addWidget(_chips);
        body->addSpacing(12);

        _propertyId = new QLineEdit;
        _propertyId->setObjectName(u"addPropertyId"_s);
        _propertyId->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        body->addWidget(formField(u"Property ID"_s, _propertyId, {.required = true}));
        body->addSpacing(10);
        _propertyName = new QLineEdit;
        _propertyName->setObjectName(u"addPropertyName"_s);
        body->addWidget(formField(t(u"admin.app.channel_setup.ten_property"_s, u"Tên property"_s),
                                  _propertyName));
        body->addSpacing(10);
        FormDropdown<qint64>::Options delays;
        for (const qint64 s : {15, 30, 60, 90, 120, 180})
            delays.append({s, QString::number(s) + u" s"_s});
        // The dropdown starts on _pushDelay and writes each choice back to it. A cleared choice
        // falls back to 30, the member's initial value, so the save has a delay in every case.
        auto *delay = formDropdown<qint64>(
            _pushDelay, delays, [this](std::optional<qint64> v) { _pushDelay = v.value_or(30); });
        delay->setObjectName(u"addPropertyDelay"_s);
        body->addWidget(formField(t(u"admin.app.channel_manager.tre_day"_s, u"Trễ đẩy"_s), delay));
        body->addStretch(1);

        auto *scroll = new QScrollArea(card);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedWidth(kAddPropertyWidth);
        // Height left for the form inside the parent's window: a window 800 high gives 800 - 48 -
        // 150 = 602, while one 300 high gives 102, which the next line raises to 200. Without a
        // parent 420 is used.
        const int room = parent ? parent->window()->height() - 48 - 150 : 420;
        scroll->setMaximumHeight(std::max(200, room));
        // Reads the maximum height back from the scroll area, so it has to come after the line
        // that sets it.
        channelFitScroll(scroll, content, kAddPropertyWidth, scroll->maximumHeight());
        _scroll = scroll;
        _content = content;
        column->addWidget(scroll);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        _cancel = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
        _cancel->setObjectName(u"addPropertyCancel"_s);
        connect(_cancel, &QPushButton::clicked, this, &AddPropertyDialog::reject);
        buttons->addWidget(_cancel);
        _add = new WebButton(t(u"admin.app.channel_setup.them"_s, u"Thêm"_s), {},
                             {.icon = Glyph::plus}, card);
        _add->setObjectName(u"addPropertyAdd"_s);
        buttons->addWidget(_add);
        column->addLayout(buttons);
        setTabOrder(_cancel, _add);
        setAnswerButtons(_add, _cancel);
        setCreates();
        setSave([this] { return _addProperty(); });
        // The list fetch and the save exclude each other.
        _fetchRun = channelDialogActions(this);
        _fetch->setOnPressed([this] {
            _fetchRun->run([this] { return _fetchList(); }, {.purpose = Purpose::check});
        });
        _fetchRun->hold(_fetch);
        _fetchRun->hold(_add);
        _fetchRun->hold(_cancel);
        _add->setOnPressed([this] { save(); });
        _propertyId->setFocus();
    }

    // Ends the lifetime that _fetchList() watches, so a fetch that resumes later finds its watch
    // expired and leaves the members alone.
    ~AddPropertyDialog() override { _life.end(); }

    // Closing is ignored while the list is being fetched; the request to close is dropped, not
    // remembered for later.
    void reject() override
    {
        if (!_fetchRun->busy())
            ScrimDialog::reject();
    }

protected:
    void savingChanged(bool saving) override
    {
        ScrimDialog::savingChanged(saving);
        // setAnswerButtons() was given only the add and cancel buttons, so the fetch button is
        // switched here by hand.
        _fetch->setEnabled(!saving);
    }

private:
    void _showChips()
    {
        QLayout *flow = _chips->layout();
        // The chips of an earlier fetch go first; otherwise a second fetch would add its chips
        // after them.
        emptyLayout(flow);
        for (const json::object &p : std::as_const(_properties)) {
            const QString id = fieldText(p, "id");
            const QString title = fieldText(p, "title");
            // A property without a title shows its id on the chip, but picking it still puts the
            // empty title into the name field. Picking overwrites both fields, including a name
            // typed before.
            auto *chip = new ChoiceChip(title.isEmpty() ? id : title, false, [this, id, title] {
                _propertyId->setText(id);
                _propertyName->setText(title);
            });
            chip->setObjectName(u"addPropertyChip_"_s + id);
            flow->addWidget(chip);
        }
        _chips->setVisible(!_properties.isEmpty());
        // Queued so that the height is measured after control is back in the event loop, when the
        // new chips are in the layout. With this as context object, Qt drops the call if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QLayout *layout = _content->layout();
                // Content 300 high asks for 302. Content 700 high under a maximum of 420 is cut to
                // 420, and the rest scrolls.
                _scroll->setMinimumHeight(std::min(
                    layout->totalHeightForWidth(kAddPropertyWidth) + 2, _scroll->maximumHeight()));
            },
            Qt::QueuedConnection);
    }

    QCoro::Task<> _fetchList()
    {
        auto alive = _life.watch();
        const QString provider = u"channex"_s;
        std::optional<QList<json::object>> properties =
            co_await channelFetchPropertyList(this, _repo, provider, alive);
        // No value leaves the earlier chips in place, unlike an empty list, which replaces them
        // and hides the row.
        if (alive.expired() || !properties)
            co_return;
        _properties = std::move(*properties);
        _showChips();
    }

    QCoro::Task<> _addProperty()
    {
        const QString id = _propertyId->text().trimmed();
        // This method has no co_await, so it is a plain function: the exception leaves the call
        // itself, before a task exists and before a request is made.
        if (id.isEmpty())
            throw ApiException(
                t(u"admin.app.channel_setup.nhap_property_id"_s, u"Nhập Property ID."_s));
        // Only the id is demanded. The name goes without its outer spaces and may be empty.
        return answerNotNeeded(
            _repo->channelAddProperty(id, _propertyName->text().trimmed(), _pushDelay));
    }

    PageLifetime _life;
    PmsRepository *_repo;
    QLineEdit *_propertyId;
    QLineEdit *_propertyName;
    qint64 _pushDelay = 30;
    ActionRunner *_fetchRun;
    // Replaced as a whole by each fetch that brings a list; _showChips() draws from it.
    QList<json::object> _properties;

    WebButton *_fetch;
    QScrollArea *_scroll;
    QWidget *_content;
    QWidget *_chips;
    QPushButton *_cancel;
    WebButton *_add;
};

} // namespace

QCoro::Task<DialogEnd> showAddChannelPropertyDialog(QWidget *context, PmsRepository *repo)
{
    // A missing context gives a dialog without a parent, and the constructor then uses its fixed
    // height.
    QWidget *window = context ? context->window() : nullptr;
    co_return co_await openSavingDialog(new AddPropertyDialog(repo, window));
}
