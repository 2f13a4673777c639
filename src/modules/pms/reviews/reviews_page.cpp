#include "modules/pms/reviews/reviews_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/reports/page_tab_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kReviewsStar = 0xF005;
constexpr char32_t kReviewsSend = 0xF1D8;
constexpr char32_t kReviewsReply = 0xF3E5;
constexpr QColor kReviewsOrange = argb(0xFFFF914D);
// The permission behind the reply row of the cards and the resend buttons of the log; without it
// neither is built and the page only shows data.
const QString kReviewsManage = u"pms.reviews.manage"_s;

// Keys are passed without their common prefix: "tong" looks up "admin.app.reviews.tong".
QString reviewsText(const QString &key, const QString &fallback, const TParams &values = {})
{
    return t(u"admin.app.reviews."_s + key, fallback, values);
}

// A count that asInt cannot read becomes 0, so an answer without it still draws.
qint64 reviewsCount(const json::value &v)
{
    return asInt(v).value_or(0);
}

// The result is above zero whatever the answer holds, since the number of pages is worked out from
// it: a missing value, 0 and -5 all give 20.
qint64 reviewsPerPage(const json::value &v)
{
    const qint64 n = asInt(v).value_or(20);
    return n > 0 ? n : 20;
}

// Keeps one decimal, so 9 reads "9.0" and 8.68 reads "8.7". Infinity and NaN become "0.0" instead
// of reaching the screen as words.
QString reviewsOneDecimal(double v)
{
    return QString::number(std::isfinite(v) ? v : 0.0, 'f', 1);
}

struct ReviewsStatusLook {
    QString label;
    QColor color;
    QColor text;
};

// Gives a status its badge. A status outside the three known ones is shown as the server wrote it,
// in the warning colour, so a new one is still visible.
ReviewsStatusLook reviewsStatusLook(const QString &status)
{
    if (status == u"pending")
        return {reviewsText(u"cho_duyet_2"_s, u"Chờ duyệt"_s), AppColor::warning, AppColor::text};
    if (status == u"approved")
        return {reviewsText(u"da_duyet_2"_s, u"Đã duyệt"_s), AppColor::success, Qt::white};
    if (status == u"rejected")
        return {reviewsText(u"da_tu_choi_2"_s, u"Đã từ chối"_s), AppColor::danger, Qt::white};
    return {status, AppColor::warning, Qt::white};
}

// The filter for everything has an empty value, which would leave its button's name ending in an
// underscore; it becomes "statusFilter_all" instead.
QString reviewsFilterName(const QString &prefix, const QString &value)
{
    return prefix + (value.isEmpty() ? u"all"_s : value);
}

// A box that paints itself. With a style sheet on every card, each widget in it went through
// the style sheet engine: the page's first visit cost twice the memory and time of any other.
class ReviewsBox : public QFrame {
public:
    struct Look {
        QColor fill = Qt::white;
        QColor border = AppColor::border; // none when invalid
        qreal radius = 4;
        QColor leftEdge; // a 3 px bar at the left, when valid
    };
    ReviewsBox(const QString &name, Look look) : _look(look) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A default QColor is invalid, so a Look whose border is given as {} draws no outline.
        p.setPen(_look.border.isValid() ? QPen(_look.border, 1) : QPen(Qt::NoPen));
        p.setBrush(_look.fill);
        // The half pixel inset centres the 1 px pen on whole pixels and keeps it inside the
        // widget: a box 210 wide is outlined from 0.5 to 209.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _look.radius,
                          _look.radius);
        // Painted last, so that the bar lies over the fill and the outline.
        if (_look.leftEdge.isValid())
            p.fillRect(QRect(0, 0, 3, height()), _look.leftEdge);
    }

private:
    Look _look;
};

// A card's reply box until someone writes in it: painted as the field it stands for, with the
// hint or the reply it holds, a stop of the Tab order, and read by a screen reader as that field
// (its name, its text). An editor in each of twenty cards is a hundred widgets and twenty text
// documents that mostly go unused, so the field itself is made when the box is first clicked or
// focused (Tab, a screen reader's focus) or written to through its interface; it takes the
// stand-in's place and focus.
class ReviewsReplyStandIn : public QWidget {
public:
    using Open = std::function<QPlainTextEdit *(QWidget *standIn, Qt::FocusReason reason)>;

    ReviewsReplyStandIn(const QString &name, const QString &hint, QString text, Open open)
        : _text(std::move(text)), _open(std::move(open))
    {
        setObjectName(name);
        // The hint is stored as the accessible name and nowhere else: paintEvent draws it from
        // there and _openReply copies it to the field, so changing that name changes the visible
        // hint too.
        setAccessibleName(hint);
        // Strong focus takes both Tab and clicks, and either one reaches focusInEvent, which opens
        // the field.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::IBeamCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The text given at construction. It does not follow later typing, which happens in the field.
    const QString &text() const { return _text; }
    // The field, made now unless it was.
    QPlainTextEdit *open(Qt::FocusReason reason)
    {
        // The callback is taken out of _open before it runs, so a second call, even one arriving
        // while the field is being made, cannot make another. Later calls return the same field,
        // or null once that field has been destroyed.
        if (!_field && _open)
            _field = std::exchange(_open, nullptr)(this, reason);
        return _field;
    }

    // The field's own, so that the box takes the room the field will.
    QSize sizeHint() const override { return fieldHints().first; }
    QSize minimumSizeHint() const override { return fieldHints().second; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // As the theme draws a text field: a white ground in a grey rounded outline, the text
        // inside the field's margin, the hint in the placeholder colour.
        QPainter p(this);
        // One pixel is left free on each side for the rounded outline drawn below.
        p.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColor::border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const bool empty = _text.isEmpty();
        p.setPen(palette().color(empty ? QPalette::PlaceholderText : QPalette::Text));
        p.setFont(font());
        // A long reply wraps to more lines than the box has room for; the clip keeps them from
        // painting over the outline.
        p.setClipRect(rect().adjusted(1, 1, -1, -1));
        p.drawText(rect().adjusted(kInset, kInset, -kInset, -kInset),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   empty ? accessibleName() : _text);
    }
    // The reason is passed on so that the field gets focus as if it had been reached itself, by
    // Tab or by mouse.
    void focusInEvent(QFocusEvent *event) override { open(event->reason()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The click's focus may already have opened the field through focusInEvent; open() then
        // just returns it.
        if (event->button() == Qt::LeftButton)
            open(Qt::MouseFocusReason);
    }

private:
    // The outline and the field's document margin.
    static constexpr int kInset = 10;

    // A field's size hint and minimum, measured once.
    static const std::pair<QSize, QSize> &fieldHints()
    {
        static const std::pair<QSize, QSize> hints = [] {
            const QPlainTextEdit probe;
            return std::pair{probe.sizeHint(), probe.minimumSizeHint()};
        }();
        return hints;
    }

    QString _text;
    Open _open;
    // A guarded pointer, because the field belongs to the card or the page and can be destroyed
    // independently of this box.
    QPointer<QPlainTextEdit> _field;
};

// The stand-in as a screen reader meets the field: editable text of several lines, named by its
// hint, whose text reads as the field's. A write through the interface opens the field and goes
// to it; its focus action (the toolkit's) opens it focused.
class ReviewsReplyStandInAccessible : public QAccessibleWidget,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
public:
    explicit ReviewsReplyStandInAccessible(ReviewsReplyStandIn *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    // Each interface is a separate base with its own address inside the object. The cast to that
    // base must come before the conversion to void pointer; returning this unchanged would give
    // the caller the wrong address.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        return s;
    }
    // Only the value is the box's text. The name comes from the base class, which reads the
    // accessible name, here the hint.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
    }
    void doAction(const QString &action) override
    {
        if (action == setFocusAction())
            box()->open(Qt::OtherFocusReason);
        else
            QAccessibleWidget::doAction(action);
    }

    // Read from the text the box holds; nothing is selected and the cursor stands at the start.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    // The calls that move the cursor or change the selection do nothing, so a reader can go
    // through the text without causing the field to be made.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive while mid() takes a length: offsets 2 and 5 read three
        // characters, those at 2, 3 and 4.
        return box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(box()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    // No character positions are reported: -1 stands for no character at a point, as the empty
    // rectangle above does for no place.
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    void deleteText(int startOffset, int endOffset) override
    {
        if (QAccessibleEditableTextInterface *field = opened())
            field->deleteText(startOffset, endOffset);
    }
    void insertText(int offset, const QString &text) override
    {
        if (QAccessibleEditableTextInterface *field = opened())
            field->insertText(offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (QAccessibleEditableTextInterface *field = opened())
            field->replaceText(startOffset, endOffset, text);
    }

private:
    // The cast holds because the factory below makes this object for a ReviewsReplyStandIn only.
    ReviewsReplyStandIn *box() const { return static_cast<ReviewsReplyStandIn *>(object()); }
    // Opens the field, or finds the one already opened, and returns its editing interface. Null
    // means there is no field or it offers no such interface, and the callers then drop the edit.
    QAccessibleEditableTextInterface *opened() const
    {
        QPlainTextEdit *field = box()->open(Qt::OtherFocusReason);
        QAccessibleInterface *iface =
            field ? QAccessible::queryAccessibleInterface(field) : nullptr;
        return iface ? iface->editableTextInterface() : nullptr;
    }
};

QAccessibleInterface *reviewsAccessibleFactory(const QString &, QObject *object)
{
    if (auto *box = dynamic_cast<ReviewsReplyStandIn *>(object))
        return new ReviewsReplyStandInAccessible(box);
    return nullptr;
}

// Colours the text through the palette, which keeps these labels out of the style sheet engine
// like the boxes around them.
void reviewsTint(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Sets the value's font itself, while any colour is the caller's to choose. The box becomes the
// parent of the value label through its layout.
QWidget *summaryBox(const QString &name, const QString &caption, QWidget *value)
{
    auto *box = new ReviewsBox(name, {});
    box->setFixedWidth(210);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 10);
    auto *small = new QLabel(caption);
    small->setFont(kitFont(12));
    reviewsTint(small, AppColor::secondary);
    column->addWidget(small);
    value->setFont(kitFont(26, QFont::Medium));
    column->addWidget(value);
    return box;
}

} // namespace

// The action runner receives a function that reads _list when it is called, not now: _list is
// assigned further down in the body, so no action may run before that.
ReviewsPage::ReviewsPage(ModuleContext ctx, QString key, PmsRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(repo),
      _actions(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"reviewsPage"_s);
    installAccessibleFactory(reviewsAccessibleFactory);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(14);
    auto *header = new PageHeader(reviewsText(u"danh_gia_khach_hang"_s, u"Đánh giá khách hàng"_s));
    _total = new QLabel;
    _total->setObjectName(u"reviewsTotal"_s);
    reviewsTint(_total, AppColor::secondary);
    // Hidden until the first answer arrives, since there is no total to show before that.
    _total->hide();
    header->addAside(_total);
    column->addWidget(header);
    // The drawing function ignores the page it is handed, because _body reads the complete answer
    // from _data.
    _list = new ListFrame([this](qint64 page) { return _fetch(page); },
                          [this](const ListPage &) { return _body(); });
    // _body and both tabs dereference _data without a check, so this has to run before the first
    // drawing. It keeps the whole answer, since the log and the summary need more than the review
    // rows.
    _list->setOnLoaded([this](const ListPage &shown) {
        _data = shown.answer;
        _total->setText(reviewsText(u"tong"_s, u"{total} tổng"_s,
                                    {{u"total"_s, reviewsCount(member(*_data, "total"))}}));
        _total->show();
    });
    // A failed page keeps the arrows it was asked from.
    connect(_list, &ListFrame::settled, this, [this] { _setLoading(false); });
    column->addWidget(_list);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    outer->addWidget(pageScroll(content));
    // Comes last, when the list, its callbacks and the total label are all in place.
    _reload();
}

// Ends the lifetime the coroutines watch, so a write or a question that finishes after the page
// has closed returns without touching it.
ReviewsPage::~ReviewsPage()
{
    _life.end();
}

// Reads the part before the first space, so "2025-03-09 14:30" gives "09/03/2025". Text that does
// not split into three parts comes back whole, and empty text becomes a dash.
QString ReviewsPage::dmy(const QString &text)
{
    const QString day = text.section(u' ', 0, 0);
    const QStringList parts = day.split(u'-');
    if (parts.size() == 3)
        return parts.at(2) + u'/' + parts.at(1) + u'/' + parts.at(0);
    return text.isEmpty() ? u"—"_s : text;
}

// Adds the time to dmy(), cut to hours and minutes: "2025-03-09 14:05:33" gives "09/03/2025
// 14:05". A time of fewer than five characters is left out and the date stands alone.
QString ReviewsPage::dmyHm(const QString &text)
{
    if (text.isEmpty())
        return u"—"_s;
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return dmy(text);
    QString out = dmy(text.left(space));
    const QString time = text.mid(space + 1);
    if (time.size() >= 5)
        out += u' ' + time.left(5);
    return out;
}

void ReviewsPage::_reload()
{
    _list->reload();
}

// Asks for one page of reviews and one page of the log together: page belongs to the list frame,
// _logPage to this class. The arrows stay busy from here until the frame reports that it has
// settled, whether the load succeeded or not.
QCoro::Task<ListPage> ReviewsPage::_fetch(qint64 page)
{
    _setLoading(true);
    return readAs<json::object>(_repo.reviews(_status, _period, page, _logPage),
                                [page](json::object answer) {
                                    ListPage shown;
                                    shown.rows = asList(member(answer, "reviews"));
                                    shown.total = reviewsCount(member(answer, "total"));
                                    shown.page = page;
                                    shown.perPage = reviewsPerPage(member(answer, "per_page"));
                                    // Moved last, because the rows and counts above are read from
                                    // the same object.
                                    shown.answer = std::move(answer);
                                    return shown;
                                });
}

// The arrows belong to a drawn body that may have been replaced since, so each pointer is tested
// before use.
void ReviewsPage::_setLoading(bool on)
{
    for (const QPointer<WebButton> &arrow : std::as_const(_arrows))
        if (arrow)
            arrow->setBusy(on);
}

QWidget *ReviewsPage::_body()
{
    // Reply fields outlive the cards that show them.
    for (auto &[id, field] : _replies)
        if (field) {
            // The page takes the editors over, because they would otherwise be destroyed with the
            // old cards. _replyBox moves an editor into its review's new card; one whose review is
            // not drawn stays here, hidden, with its text.
            field->hide();
            field->setParent(this);
        }
    // Emptied before the tabs are built, as their pagers add the arrows of the new drawing.
    _arrows.clear();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(14);
    const QString logTitle = reviewsText(
        u"nhat_ky_gui_loi_moi_danh_gia"_s, u"Nhật ký gửi lời mời đánh giá ({logTotal})"_s,
        {{u"logTotal"_s, reviewsCount(member(*_data, "invites_total"))}});
    _tabs = new PageTabStrip(
        {{u"reviewsTabList"_s, reviewsText(u"danh_sach_danh_gia"_s, u"Danh sách đánh giá"_s),
          kReviewsStar},
         {u"reviewsTabLog"_s, logTitle, kReviewsSend}},
        _logTab ? 1 : 0, [this](int i) {
            // A redraw is enough, because the answer in _data already holds the rows of both tabs.
            _logTab = i == 1;
            _list->redraw();
        });
    column->addWidget(_tabs);
    // Only the chosen tab is built, which leaves the other tab's cards or table out of the cost of
    // a drawing.
    column->addWidget(_logTab ? _invitesTab() : _listTab());
    return body;
}

QWidget *ReviewsPage::_listTab()
{
    const json::object &data = *_data;
    auto *tab = new QWidget;
    tab->setObjectName(u"reviewsListTab"_s);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins({});
    column->setSpacing(12);

    auto *summary = new QWidget;
    auto *summaryFlow = new FlowLayout(12, 12);
    summaryFlow->setContentsMargins({});
    summary->setLayout(summaryFlow);
    auto *totalValue = new QLabel(QString::number(reviewsCount(member(data, "summary_total"))));
    totalValue->setObjectName(u"summaryTotal"_s);
    summaryFlow->addWidget(summaryBox(u"summaryTotalBox"_s,
                                      reviewsText(u"tong_so_danh_gia"_s, u"Tổng số đánh giá"_s),
                                      totalValue));
    const json::value &avg = member(data, "summary_avg");
    // A null average means there is no score, and a dash says so where "0.0/10" would read as a
    // real result. An average of 8.68 shows as "8.7/10".
    auto *avgValue =
        new QLabel(avg.is_null() ? u"—"_s : reviewsOneDecimal(asDouble(avg)) + u"/10"_s);
    avgValue->setObjectName(u"summaryAvg"_s);
    reviewsTint(avgValue, kReviewsOrange);
    summaryFlow->addWidget(summaryBox(
        u"summaryAvgBox"_s,
        reviewsText(u"diem_danh_gia_trung_binh"_s, u"Điểm đánh giá trung bình"_s), avgValue));
    auto *quick = new QWidget;
    auto *quickColumn = new QVBoxLayout(quick);
    quickColumn->setContentsMargins({});
    quickColumn->setSpacing(6);
    const QString quickName = reviewsText(u"loc_nhanh"_s, u"Lọc nhanh"_s);
    quickColumn->addWidget(new QLabel(quickName));
    auto *periods = new QWidget;
    // Both rows of chips begin with "Tất cả": a reader hears which row each one filters.
    setAccessibleRowKey(periods, quickName);
    auto *periodFlow = new FlowLayout(6, 6);
    periodFlow->setContentsMargins({});
    periods->setLayout(periodFlow);
    // The first value is what the request carries. The empty one stands for all periods and is
    // compared with _period like the others, so exactly one button can match.
    const QList<std::pair<QString, QString>> periodTable{
        {QString(), t(u"admin.app.notif.all"_s, u"Tất cả"_s)},
        {u"this_week"_s, t(u"admin.app.common.tuan_nay"_s, u"Tuần này"_s)},
        {u"this_month"_s, t(u"admin.app.data_control.thang_nay"_s, u"Tháng này"_s)},
        {u"last_month"_s, t(u"admin.app.common.thang_truoc"_s, u"Tháng trước"_s)},
        {u"this_year"_s, t(u"admin.app.data_control.nam_nay"_s, u"Năm nay"_s)}};
    for (const auto &[value, label] : periodTable) {
        const bool chosen = value == _period;
        // The missing status tells _filter to leave the status as it is, so the two rows of
        // filters combine.
        auto *b = new WebButton(
            label, [this, value = value] { _filter(std::nullopt, value); },
            {.color = chosen ? AppColor::primary : AppColor::secondary, .outlined = !chosen});
        b->setObjectName(reviewsFilterName(u"periodFilter_"_s, value));
        b->setProperty("chosen", chosen);
        periodFlow->addWidget(b);
    }
    quickColumn->addWidget(periods);
    summaryFlow->addWidget(quick);
    column->addWidget(summary);

    const json::value &counts = member(data, "status_counts");
    auto *statuses = new QWidget;
    setAccessibleRowKey(statuses, t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s));
    auto *statusFlow = new FlowLayout(6, 6);
    statusFlow->setContentsMargins({});
    statuses->setLayout(statusFlow);
    struct StatusButton {
        QString value;
        QString label;
        QColor color;
    };
    const QList<StatusButton> statusTable{
        {QString(), t(u"admin.app.notif.all"_s, u"Tất cả"_s), AppColor::primary},
        {u"pending"_s,
         reviewsText(u"cho_duyet"_s, u"Chờ duyệt ({pending})"_s,
                     {{u"pending"_s, reviewsCount(member(counts, "pending"))}}),
         AppColor::warning},
        {u"approved"_s,
         reviewsText(u"da_duyet"_s, u"Đã duyệt ({approved})"_s,
                     {{u"approved"_s, reviewsCount(member(counts, "approved"))}}),
         AppColor::success},
        {u"rejected"_s,
         reviewsText(u"da_tu_choi"_s, u"Đã từ chối ({rejected})"_s,
                     {{u"rejected"_s, reviewsCount(member(counts, "rejected"))}}),
         AppColor::danger}};
    for (const StatusButton &s : statusTable) {
        const bool chosen = s.value == _status;
        WebButtonOptions look{.color = chosen ? s.color : AppColor::secondary, .outlined = !chosen};
        // The chosen warning button gets dark text, as the pending badge does; the other colours
        // keep the button's own.
        if (chosen && s.color == AppColor::warning)
            look.foreground = AppColor::text;
        const QString value = s.value;
        auto *b = new WebButton(
            s.label, [this, value] { _filter(value, std::nullopt); }, look);
        b->setObjectName(reviewsFilterName(u"statusFilter_"_s, value));
        b->setProperty("chosen", chosen);
        statusFlow->addWidget(b);
    }
    column->addWidget(statuses);

    const QList<json::object> reviews = asList(member(data, "reviews"));
    // No early return here: the pager below is still considered, so a page that has become empty
    // keeps its way back.
    if (reviews.isEmpty()) {
        auto *empty =
            wrappedLabel(reviewsText(u"khong_co_danh_gia_nao"_s, u"Không có đánh giá nào."_s),
                         AppColor::secondary);
        empty->setAlignment(Qt::AlignCenter);
        auto *card = new WebCard(empty, {.accent = AppColor::border});
        card->setObjectName(u"reviewsEmpty"_s);
        column->addWidget(card);
    }
    // A card's buttons say whose review they act on: its guest, with the time where another
    // card of the page has the same guest.
    QHash<QString, int> guests;
    // Counted over the whole page first, since a card must know of namesakes further down: with
    // two reviews by "An", both cards get the time added.
    for (const json::object &review : reviews)
        ++guests[fieldText(review, "guest_display_name")];
    for (const json::object &review : reviews)
        column->addWidget(
            _reviewCard(review, guests.value(fieldText(review, "guest_display_name")) > 1));
    // The page number comes from the list frame and the totals from the answer. _pager gives null
    // when there is nothing to turn to, and nothing is added then.
    if (QWidget *pager = _pager(_list->page(), reviewsCount(member(data, "total")),
                                reviewsPerPage(member(data, "per_page")), false))
        column->addWidget(pager);
    return tab;
}

QWidget *ReviewsPage::_replyBox(qint64 id, const QString &reply)
{
    if (auto found = _replies.find(id); found != _replies.end() && found->second)
        return found->second;
    // Inserts the server's reply only the first time an id is seen; after that the text already
    // kept for it is used.
    const QString &text = _replyTexts.try_emplace(id, reply).first->second;
    auto *box = new ReviewsReplyStandIn(
        u"replyField_"_s + QString::number(id),
        reviewsText(u"viet_phan_hoi_cho_khach"_s, u"Viết phản hồi cho khách..."_s), text,
        [this, id](QWidget *standIn, Qt::FocusReason reason) {
            return _openReply(id, standIn, reason);
        });
    // Between one and three lines of text plus 14 for the edges: with a line spacing of 17 the box
    // is 31 to 65 high. _openReply copies both limits, so the card does not jump when the field
    // replaces the box.
    const int line = box->fontMetrics().lineSpacing();
    box->setMinimumHeight(line + 14);
    box->setMaximumHeight(3 * line + 14);
    return box;
}

QPlainTextEdit *ReviewsPage::_openReply(qint64 id, QWidget *standIn, Qt::FocusReason reason)
{
    QWidget *card = standIn->parentWidget();
    auto *field = new QPlainTextEdit(card);
    field->setObjectName(standIn->objectName());
    field->setPlaceholderText(standIn->accessibleName());
    field->setAccessibleName(standIn->accessibleName());
    // Tab moves on to the card's buttons instead of typing a tab character, so the keyboard is not
    // trapped in the field.
    field->setTabChangesFocus(true);
    // Read before the editor is registered below: after that, _replyText would return the new
    // field's own empty text.
    field->setPlainText(_replyText(id));
    field->setMinimumHeight(standIn->minimumHeight());
    field->setMaximumHeight(standIn->maximumHeight());
    field->moveCursor(QTextCursor::End);
    _replies[id] = field;
    // The box sits in a layout nested inside the card's, which replaceWidget finds because it
    // searches child layouts by default. It returns the old layout item, which the caller owns,
    // hence the delete.
    if (card && card->layout())
        delete card->layout()->replaceWidget(standIn, field);
    QWidget::setTabOrder(standIn, field);
    field->show();
    field->setFocus(reason);
    standIn->hide();
    standIn->deleteLater();
    return field;
}

// What a reply would send now: the live editor's text, else the text kept for the review, else
// nothing. The editor comes first because typing is not copied back to _replyTexts.
QString ReviewsPage::_replyText(qint64 id) const
{
    if (auto found = _replies.find(id); found != _replies.end() && found->second)
        return found->second->toPlainText();
    const auto kept = _replyTexts.find(id);
    return kept != _replyTexts.end() ? kept->second : QString();
}

QWidget *ReviewsPage::_reviewCard(const json::object &review, bool guestShared)
{
    // The 0 for an unreadable id ends up in the card's name only; the controls that write are
    // built further down on the condition that rowId finds an id.
    const qint64 id = asInt(member(review, "id")).value_or(0);
    const QString idText = QString::number(id);
    const QString status = fieldText(review, "status");
    auto *card = new ReviewsBox(u"reviewCard_"_s + idText, {});
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    QLabel *name = wrappedLabel(fieldText(review, "guest_display_name"), {}, true);
    name->setObjectName(u"reviewGuest"_s);
    nameRow->addWidget(name);
    const ReviewsStatusLook look = reviewsStatusLook(status);
    auto *badge = new WebBadge(look.label, look.color, look.text);
    badge->setObjectName(u"reviewStatus"_s);
    nameRow->addWidget(badge);
    nameRow->addStretch(1);
    who->addLayout(nameRow);
    const QString submitted = dmyHm(fieldText(review, "submitted_at"));
    QLabel *when =
        wrappedLabel(submitted + u" — "_s + fieldText(review, "locale_at_submission").toUpper(),
                     AppColor::secondary, false, true);
    when->setObjectName(u"reviewWhen"_s);
    who->addWidget(when);
    header->addLayout(who, 1);
    auto *rating = new WebBadge(
        reviewsOneDecimal(asDouble(member(review, "overall_rating"))) + u"/10"_s, kReviewsOrange);
    rating->setObjectName(u"reviewRating"_s);
    header->addWidget(rating, 0, Qt::AlignTop);
    column->addLayout(header);

    const QList<json::object> scores = asList(member(review, "category_scores"));
    // Without scores no row is made, so the column does not gain an empty line and its spacing.
    if (!scores.isEmpty()) {
        auto *chips = new QWidget;
        chips->setObjectName(u"reviewScores"_s);
        auto *flow = new FlowLayout(6, 6);
        flow->setContentsMargins({});
        chips->setLayout(flow);
        for (const json::object &s : scores)
            flow->addWidget(new WebBadge(fieldText(s, "label") + u": "_s +
                                             reviewsOneDecimal(asDouble(member(s, "score"))),
                                         argb(0xFFF1F3F5), AppColor::text, true));
        column->addWidget(chips);
    }
    if (const QString comment = fieldText(review, "comment"); !comment.isEmpty()) {
        QLabel *text = wrappedLabel(comment);
        text->setObjectName(u"reviewComment"_s);
        column->addWidget(text);
    }
    if (const QString reply = fieldText(review, "admin_reply"); !reply.isEmpty()) {
        // No outline and square corners, so the bar at the left runs straight along the full
        // height.
        auto *box = new ReviewsBox(
            u"reviewReplyBox"_s,
            {.fill = argb(0xFFE7F1FF), .border = {}, .radius = 0, .leftEdge = AppColor::primary});
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(12, 8, 12, 8);
        QLabel *heading = wrappedLabel(reviewsText(u"phan_hoi_cua_ban"_s, u"Phản hồi của bạn"_s),
                                       AppColor::primary, true);
        inner->addWidget(heading);
        QLabel *text = wrappedLabel(reply);
        text->setObjectName(u"reviewReply"_s);
        inner->addWidget(text);
        column->addWidget(box);
    }
    if (_ctx.can(kReviewsManage) && rowId(review)) {
        const QString guest = fieldText(review, "guest_display_name");
        // Names the card for screen readers. With the guest missing it is the time alone; for a
        // guest with several cards on the page "An, 09/03/2025 14:05"; otherwise just "An".
        setAccessibleRowKey(card, guest.isEmpty() ? submitted
                                  : guestShared   ? guest + u", "_s + submitted
                                                  : guest);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        QWidget *box = _replyBox(id, fieldText(review, "admin_reply"));
        actions->addWidget(box, 1);
        auto *reply =
            new WebButton(reviewsText(u"phan_hoi"_s, u"Phản hồi"_s), [this, id] { _reply(id); },
                          {.icon = kReviewsReply, .outlined = true});
        reply->setObjectName(u"replyButton_"_s + idText);
        _writeButton(reply);
        actions->addWidget(reply, 0, Qt::AlignTop);
        // A card offers the statuses it does not have: a pending review gets both buttons, an
        // approved one only reject, a rejected one only approve.
        if (status != u"approved") {
            auto *approve = new WebButton(reviewsText(u"duyet"_s, u"Duyệt"_s),
                                          [this, id] { _setStatus(id, u"approved"_s); },
                                          {.icon = Glyph::check, .color = AppColor::success});
            approve->setObjectName(u"approveButton_"_s + idText);
            _writeButton(approve);
            actions->addWidget(approve, 0, Qt::AlignTop);
        }
        if (status != u"rejected") {
            auto *reject =
                new WebButton(reviewsText(u"tu_choi"_s, u"Từ chối"_s),
                              [this, id] { _setStatus(id, u"rejected"_s); },
                              {.icon = Glyph::xmark, .color = AppColor::danger, .outlined = true});
            reject->setObjectName(u"rejectButton_"_s + idText);
            _writeButton(reject);
            actions->addWidget(reject, 0, Qt::AlignTop);
        }
        column->addLayout(actions);
        // A reply editor kept from the last drawing went hidden as it changed cards. Shown
        // once it is in the card: a widget shown before it has a parent opens as a window of
        // its own, which takes the desktop's focus from the console.
        box->show();
    }
    return card;
}

// Builds the page arrows for either tab, or returns null when one page holds everything. The log
// flag decides the bar's name and what its arrows change.
QWidget *ReviewsPage::_pager(qint64 page, qint64 total, qint64 perPage, bool log)
{
    const qint64 pages = pagerNumbers(total, page, perPage).pageCount;
    // A page beyond the last keeps its pager, so the way back stays open.
    if (pages <= 1 && page <= pages)
        return nullptr;
    auto *bar = new QWidget;
    bar->setObjectName(log ? u"logPager"_s : u"reviewsPager"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins({});
    row->addStretch(1);
    // Returns the click handler for one target page. The target is fixed when the pager is drawn,
    // which holds because each load draws a new pager.
    auto go = [this, log](qint64 to) {
        return [this, log, to] {
            // The list frame counts pages of reviews only. The log's page is a further argument of
            // the same request, so it is stored here and the current page is loaded again.
            if (log) {
                _logPage = to;
                _reload();
            } else {
                _list->goToPage(to);
            }
        };
    };
    const QString prevTip = t(u"admin.app.common.trang_truoc"_s, u"Trang trước"_s);
    // An arrow without a page to lead to gets no handler. On page 3 of 1, the previous arrow leads
    // to 2 and the next one has nowhere to go.
    auto *prev = new WebButton({}, page >= 2 ? std::function<void()>(go(page - 1)) : nullptr,
                               {.icon = Glyph::chevronLeft, .outlined = true});
    prev->setObjectName(u"pagerPrev"_s);
    prev->setToolTip(prevTip);
    prev->setAccessibleName(prevTip);
    auto *label = new QLabel(reviewsText(u"trang"_s, u"Trang {page} / {pages}"_s,
                                         {{u"page"_s, page}, {u"pages"_s, pages}}));
    label->setObjectName(u"pagerText"_s);
    const QString nextTip = t(u"admin.app.common.trang_sau"_s, u"Trang sau"_s);
    auto *next = new WebButton({}, page < pages ? std::function<void()>(go(page + 1)) : nullptr,
                               {.icon = Glyph::chevronRight, .outlined = true});
    next->setObjectName(u"pagerNext"_s);
    next->setToolTip(nextTip);
    next->setAccessibleName(nextTip);
    row->addWidget(prev);
    row->addWidget(label);
    row->addWidget(next);
    row->addStretch(1);
    // Registered so that _setLoading can mark them busy while a page is on its way.
    _arrows << prev << next;
    return bar;
}

QWidget *ReviewsPage::_invitesTab()
{
    const json::object &data = *_data;
    auto *tab = new QWidget;
    tab->setObjectName(u"reviewsLogTab"_s);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins({});
    column->setSpacing(12);
    const QList<json::object> invites = asList(member(data, "invites"));
    const qint64 total = reviewsCount(member(data, "invites_total"));
    const qint64 perPage = reviewsPerPage(member(data, "invites_per_page"));
    if (invites.isEmpty()) {
        auto *empty = wrappedLabel(
            reviewsText(u"chua_gui_loi_moi_danh_gia_nao"_s, u"Chưa gửi lời mời đánh giá nào."_s),
            AppColor::secondary);
        empty->setAlignment(Qt::AlignCenter);
        auto *card = new WebCard(empty, {.accent = AppColor::border});
        card->setObjectName(u"invitesEmpty"_s);
        column->addWidget(card);
        // An empty first page needs no arrows, but a later page that turns out empty keeps them so
        // that the reader can go back.
        if (_logPage > 1)
            if (QWidget *pager = _pager(_logPage, total, perPage, true))
                column->addWidget(pager);
        return tab;
    }
    const bool manage = _ctx.can(kReviewsManage);
    QList<WebRow> rows;
    for (const json::object &invite : invites) {
        const json::value &reviewed = member(invite, "reviewed");
        // Anything isJsonTrue does not accept, a missing field included, counts as not yet
        // reviewed and so can be offered a resend.
        const bool done = isJsonTrue(reviewed);
        WebRow row{WebCell(fieldText(invite, "guest_name")),
                   WebCell::widget(new ElidedLabel(fieldText(invite, "guest_email"))),
                   WebCell(dmy(fieldText(invite, "checkin_date")) + u" → "_s +
                           dmy(fieldText(invite, "checkout_date"))),
                   WebCell(dmyHm(fieldText(invite, "review_requested_at"))),
                   done ? WebCell::badge(reviewsText(u"da_danh_gia"_s, u"Đã đánh giá"_s),
                                         AppColor::success)
                        : WebCell::badge(reviewsText(u"chua_danh_gia"_s, u"Chưa đánh giá"_s),
                                         AppColor::secondary)};
        const std::optional<qint64> booking = rowId(invite, "booking_id");
        // Resending needs an open invitation, the permission and a booking id. Where one is
        // missing an empty cell is added instead, because each row must have six cells for the six
        // columns.
        if (!done && manage && booking) {
            const qint64 bookingId = *booking;
            auto *resend =
                new WebButton(reviewsText(u"gui_lai"_s, u"Gửi lại"_s),
                              [this, bookingId] {
                                  // The question is asked inside the runner's action, so the
                                  // confirmation and the request count as a single action.
                                  _actions->run([this, bookingId] { return _resend(bookingId); });
                              },
                              {.icon = kReviewsSend, .outlined = true});
            resend->setObjectName(u"resendButton_"_s + QString::number(bookingId));
            _writeButton(resend);
            row.append(WebCell::widget(resend));
        } else {
            row.append(WebCell());
        }
        rows.append(std::move(row));
    }
    auto *table = new WebTable({{reviewsText(u"khach_hang"_s, u"Khách hàng"_s), 3},
                                {u"Email"_s, 3},
                                {reviewsText(u"thoi_gian_luu_tru"_s, u"Thời gian lưu trú"_s), 3},
                                {reviewsText(u"ngay_gui_loi_moi"_s, u"Ngày gửi lời mời"_s), 3},
                                {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
                                {t(u"admin.app.common.thao_tac"_s, u"Thao tác"_s), 2}},
                               std::move(rows));
    table->setObjectName(u"invitesTable"_s);
    column->addWidget(new WebCard(table, {.accent = AppColor::border, .padding = {}}));
    if (QWidget *pager = _pager(_logPage, total, perPage, true))
        column->addWidget(pager);
    return tab;
}

// A missing argument leaves that filter alone, while an empty string is a value of its own and
// clears it. The log's page is not changed here, as the filters belong to the reviews tab.
void ReviewsPage::_filter(std::optional<QString> status, std::optional<QString> period)
{
    if (status)
        _status = *status;
    if (period)
        _period = *period;
    _list->restart();
}

// The reply, approve, reject and resend buttons all pass through here, so that the runner knows
// which controls belong to writes.
WebButton *ReviewsPage::_writeButton(WebButton *button)
{
    _actions->hold(button);
    return button;
}

// Performs a write, reports it and loads the list again, so the cards show what the server now
// holds. A failed action throws out of the first wait, skipping the message and the reload, and
// reaches the runner that started it. The action is taken by value, which keeps its captures alive
// while the request runs.
QCoro::Task<> ReviewsPage::_run(Action action, QString done)
{
    auto alive = _life.watch();
    co_await action();
    // The page may have closed during the request; both the message and the list belong to it.
    if (alive.expired())
        co_return;
    showSnack(this, done);
    co_await _list->load();
}

void ReviewsPage::_setStatus(qint64 id, QString status)
{
    // The outer function is no coroutine: it only calls _run, which keeps its own copy of the
    // inner one. Both capture the id and status by value, since this method has returned long
    // before the request ends.
    _actions->run([this, id, status] {
        return _run([this, id, status] { return _repo.setReviewStatus(id, status); },
                    reviewsText(u"da_cap_nhat_trang_thai_danh_gia"_s,
                                u"Đã cập nhật trạng thái đánh giá."_s));
    });
}

void ReviewsPage::_reply(qint64 id)
{
    // Taken at the click and trimmed, so typing during the request does not alter what is sent. A
    // reply of only spaces counts as empty and is refused here, before the runner or the server is
    // involved.
    const QString text = _replyText(id).trimmed();
    if (text.isEmpty()) {
        showSnack(this,
                  reviewsText(u"vui_long_nhap_noi_dung_phan_hoi"_s,
                              u"Vui lòng nhập nội dung phản hồi."_s),
                  {.error = true});
        return;
    }
    _actions->run([this, id, text] {
        return _run([this, id, text] { return _repo.replyReview(id, text); },
                    reviewsText(u"da_gui_phan_hoi_cho_khach"_s, u"Đã gửi phản hồi cho khách."_s));
    });
}

// Asks first, then hands the request to _run, which reports it and reloads the list. The id is a
// copy, because the row and its button may be redrawn while the question is open.
QCoro::Task<> ReviewsPage::_resend(qint64 bookingId)
{
    auto alive = _life.watch();
    const QString title = reviewsText(u"gui_lai_loi_moi"_s, u"Gửi lại lời mời"_s);
    const QString question = reviewsText(u"gui_lai_loi_moi_danh_gia_cho_khach"_s,
                                         u"Gửi lại lời mời đánh giá cho khách này?"_s);
    const bool yes = co_await confirmDialog(this, title, question);
    // The lifetime is tested before the answer, as a page that closed under the dialog must not go
    // on to _run, which uses it.
    if (alive.expired() || !yes)
        co_return;
    co_await _run([this, bookingId] { return _repo.resendReviewInvite(bookingId); },
                  reviewsText(u"da_gui_lai_loi_moi_danh_gia_cho"_s,
                              u"Đã gửi lại lời mời đánh giá cho khách."_s));
}
