/*
 * Shows one outlet's review board and sends the staff's changes to it. _load makes the ListFrame
 * fetch the board for _outletId and _status; the loaded callback stores the answer in _board and
 * rebuilds the header, and _content builds the cards from the same answer. Header and card
 * builders dereference _board, so an answer must be stored before they run. Writes, whether
 * started by a button or by a dialog, pass through _runForm to the one ActionRunner, which is also
 * given the reload.
 */
#include "modules/restaurant/reviews/reviews_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/reviews/review_dialogs.h"
#include "modules/restaurant/reviews/review_parts.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kReviewGlyphStar = 0xF005;
constexpr char32_t kReviewGlyphHalfStar = 0xF5C0;
constexpr char32_t kReviewGlyphGear = 0xF013;
constexpr char32_t kReviewGlyphGlobe = 0xF0AC;
// Limits how many Google reviews the side card shows, however many the board brings.
constexpr int kReviewGoogleShown = 5;

QString reviewText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.review."_s + key, fallback);
}

// Formats with one decimal, so 4.26 reads "4.3★" and 4 reads "4.0★".
QString reviewAverage(const json::value &v)
{
    return QString::number(asDouble(v), 'f', 1) + u"★"_s;
}

// Anything but a JSON array gives an empty list, which leaves the status filter with its empty
// entry alone.
QStringList reviewStatuses(const json::value &v)
{
    QStringList out;
    if (const auto *list = v.if_array())
        for (const json::value &entry : *list)
            out << asStr(entry);
    return out;
}

// Puts `start` on the left with all the spare width and `end` at the right edge. `end` may be
// null, as for an invitation that cannot be resent.
QWidget *reviewRow(QWidget *start, QWidget *end)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(start, 1);
    if (end)
        line->addWidget(end, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// Returns the holder widget, not its layout; callers add their children through layout().
QWidget *reviewColumn(int spacing)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return body;
}

} // namespace

// The runner is created before _list is, which works because its reload callback reads _list only
// when it is called. The board request comes last, once the list, its callbacks and the header
// slot exist.
RestaurantReviewsPage::RestaurantReviewsPage(RestaurantRepository &repo, ModuleContext ctx,
                                             QString key, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _key(std::move(key)),
      _actions(new ActionRunner(
          this, [this] { return _list->load(); },
          [this](const QString &message) { plainNotice(this, message); }))
{
    setObjectName(u"restaurantReviewsPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 16);
    _headerSlot = setupSlot(column);
    // An outlet or status picked while a load runs makes its answer stale.
    _list = new ListFrame(
        [this](qint64) {
            // The page argument is unused: the board is requested by outlet and status alone. Both
            // are read at call time, so a reload picks up the latest choice.
            return setupBoardRows(_repo->reviewBoard(_outletId, _status), "reviews", false);
        },
        [this](const ListPage &) { return _content(); });
    _list->setOnLoaded([this](const ListPage &shown) {
        // The answer must be stored before _header is called, because that reads _board.
        _board = shown.answer;
        // The first request goes out with outlet 0. The answer names the outlet it is for, and
        // later requests, writes and the dropdown use that id. An answer without one puts it back
        // to 0.
        _outletId = asInt(member(*_board, "currentOutlet")).value_or(0);
        setupReplaceIn(_headerSlot, _header());
    });
    column->addWidget(_list);
    column->addStretch(1);
    _load();
}

RestaurantReviewsPage::~RestaurantReviewsPage()
{
    // Ends the lifetime that _runForm's tasks watch, so a write still running when the page goes
    // away can tell that it is gone.
    _life.end();
}

// Decides whether the settings, sync, row action and resend buttons are built at all. It is asked
// during each rebuild, not when a button is clicked.
bool RestaurantReviewsPage::_canManage() const
{
    return _ctx.can(u"restaurant.reviews.manage"_s);
}

void RestaurantReviewsPage::_load()
{
    _list->reload();
}

// Gives the review table three quarters of the stretch and stacks the summary, Google and
// invitation cards in the remaining quarter. Both sides are aligned to the top, so a short column
// is not stretched to match a tall one.
QWidget *RestaurantReviewsPage::_content()
{
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    columns->addWidget(_reviewCard(), 3, Qt::AlignTop);
    auto *side = reviewColumn(16);
    side->layout()->addWidget(_summaryCard());
    side->layout()->addWidget(_googleCard());
    side->layout()->addWidget(_inviteCard());
    columns->addWidget(side, 1, Qt::AlignTop);
    return content;
}

// Runs after each loaded answer and builds the whole header anew, so the outlets, the statuses and
// the sync button follow the latest board. The current filters survive because they live in
// _outletId and _status, not in the dropdowns.
QWidget *RestaurantReviewsPage::_header()
{
    QList<WebButton *> buttons;
    QList<QWidget *> actions;
    // An outlet id below 1 is not a real choice and is passed as -1.
    QComboBox *outlets = outletDropdown(asList(member(*_board, "outlets")),
                                        _outletId >= 1 ? _outletId : -1, [this](qint64 id) {
                                            _outletId = id;
                                            _load();
                                        });
    outlets->setFixedWidth(190);
    actions << outlets;

    FormDropdown<QString>::Options statuses;
    for (const QString &s : reviewStatuses(member(*_board, "statuses")))
        statuses.append({s, reviewStatusLabel(s)});
    auto *status =
        formDropdown<QString>(_status, std::move(statuses),
                              [this](std::optional<QString> s) {
                                  // Having no value maps to the empty string, which is also what
                                  // _status starts with; the dropdown labels that state as all
                                  // statuses.
                                  _status = s.value_or(QString());
                                  _load();
                              },
                              {.emptyLabel = reviewText(u"all_status"_s, u"Mọi trạng thái"_s)});
    status->setObjectName(u"statusDropdown"_s);
    status->setFixedWidth(140);
    status->setAccessibleName(reviewText(u"col_status"_s, u"Trạng thái"_s));
    actions << status;

    if (_canManage()) {
        // The click handler keeps its own copy of the board, so the form is filled from the answer
        // this button was built with, even if _board is replaced later.
        const json::object board = *_board;
        auto *settings = new WebButton(
            reviewText(u"cau_hinh_btn"_s, u"Cấu hình"_s),
            [this, board] {
                RestaurantRepository *repo = _repo;
                // The outlet is read at the click and then captured by value, so a later change of
                // _outletId cannot redirect a form that is already open.
                const qint64 outletId = _outletId;
                _runForm([this, repo, outletId, board] {
                    return askReviewSettings(*repo, outletId, asMap(member(board, "outlet")), this);
                });
            },
            {.icon = kReviewGlyphGear, .color = AppColor::secondary, .outlined = true});
        settings->setObjectName(u"reviewSettingsButton"_s);
        buttons << settings;
        // Syncing is offered only when the board reports the key as a JSON true; a missing field
        // leaves the button out.
        if (isJsonTrue(member(*_board, "hasGoogleKey"))) {
            RestaurantRepository *repo = _repo;
            auto *sync = new WebButton(
                reviewText(u"dong_bo"_s, u"Đồng bộ Google"_s),
                [this, repo] {
                    const qint64 outletId = _outletId;
                    _run([repo, outletId] { return repo->syncGoogleReviews(outletId); });
                },
                {.icon = Glyph::rotate, .color = AppColor::primary, .outlined = true});
            sync->setObjectName(u"reviewSyncButton"_s);
            buttons << sync;
        }
    }
    // Handles both buttons alike: each is handed to the runner, which holds it during a write, and
    // then joins the dropdowns in the header. A button added to `buttons` above gets this without
    // further code.
    for (WebButton *b : std::as_const(buttons)) {
        b->setAccessibleName(b->label());
        _actions->hold(b);
        actions << b;
    }
    return new PageHeader(reviewText(u"title"_s, u"Đánh giá của khách"_s), actions);
}

// Builds one table row per review. The cells are added in the order of the column heads below, so
// adding or moving a column means changing both places.
QWidget *RestaurantReviewsPage::_reviewCard()
{
    QList<WebRow> rows;
    for (const json::object &review : asList(member(*_board, "reviews"))) {
        WebRow row;
        const QString guest = asStr(member(review, "guest_name"));
        const QString submitted = asStr(member(review, "submitted_at"));
        auto *who = reviewColumn(2);
        QLabel *name = kitLabel(guest.isEmpty() ? u"—"_s : guest, 14);
        name->setObjectName(u"reviewGuest"_s);
        who->layout()->addWidget(name);
        // The date line is left out when empty, so the name stands alone without a blank line
        // beneath it.
        if (!submitted.isEmpty()) {
            QLabel *at = kitLabel(submitted, 12, AppColor::secondary);
            at->setObjectName(u"reviewSubmitted"_s);
            who->layout()->addWidget(at);
        }
        row << WebCell::widget(who);
        row << WebCell::widget(new ReviewStars(member(review, "overall_rating")));

        auto *said = reviewColumn(2);
        // The comment is held to three lines and the reply to two, which bounds the row height;
        // the tooltips still carry the full texts.
        auto *comment = new ReviewClampedText(asStr(member(review, "comment")), 3);
        comment->setObjectName(u"reviewComment"_s);
        said->layout()->addWidget(comment);
        const QString reply = asStr(member(review, "admin_reply"));
        if (!reply.isEmpty()) {
            auto *answer = new ReviewClampedText(u"↳ "_s + reply, 2);
            answer->setObjectName(u"reviewReply"_s);
            QFont f = kitFont(12);
            f.setItalic(true);
            // Setting the font after construction is fine, as the text is wrapped with the current
            // font each time it is measured or painted.
            answer->setFont(f);
            answer->setTextColor(AppColor::secondary);
            said->layout()->addWidget(answer);
        }
        row << WebCell::widget(said);
        const QString status = asStr(member(review, "status"));
        row << WebCell::badge(reviewStatusLabel(status), reviewStatusColor(status));
        // Without the permission an empty cell is added, so the row still has five cells to match
        // the five heads.
        row << (_canManage() ? WebCell::widget(_reviewActions(review)) : WebCell());
        rows.append(std::move(row));
    }
    auto *table = new WebTable({{reviewText(u"col_khach"_s, u"Khách"_s), 2},
                                {reviewText(u"col_sao"_s, u"Sao"_s), 1},
                                {reviewText(u"col_nhan_xet"_s, u"Nhận xét"_s), 3},
                                {reviewText(u"col_status"_s, u"Trạng thái"_s), 1},
                                {reviewText(u"col_actions"_s, u"Thao tác"_s), 2}},
                               std::move(rows),
                               {.emptyText = reviewText(u"empty"_s, u"Chưa có đánh giá nào."_s)});
    table->setObjectName(u"reviewsTable"_s);
    auto *card = new WebCard(table, {.title = reviewText(u"danh_sach"_s, u"Đánh giá nội bộ"_s),
                                     .icon = kReviewGlyphStar});
    card->setObjectName(u"reviewsCard"_s);
    return card;
}

// Offers only the status changes that would alter something: a pending review gets approve and
// hide, an approved one only hide, a hidden one only approve. Reply is offered in each of these
// cases. The buttons sit in a FlowLayout, so they can wrap in a narrow column.
QWidget *RestaurantReviewsPage::_reviewActions(const json::object &review)
{
    auto *cell = new QWidget;
    auto *flow = new FlowLayout(6, 6, cell);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString status = asStr(member(review, "status"));
    // A review without a usable id would be changed as review 0.
    const std::optional<qint64> usable = rowId(review);
    if (!usable)
        return cell;
    const qint64 id = *usable;
    RestaurantRepository *repo = _repo;
    // Gives each action button the same set-up; the runner must know the button so that it is held
    // while a write runs.
    auto add = [this, flow](WebButton *b, const QString &name) {
        b->setObjectName(name);
        b->setAccessibleName(b->label());
        _actions->hold(b);
        flow->addWidget(b);
    };
    if (status != u"approved")
        add(new WebButton(reviewText(u"duyet"_s, u"Duyệt"_s),
                          [this, repo, id] {
                              // The id and repository pointer are captured by value, so the write
                              // does not depend on the row or button that started it, both of
                              // which the reload replaces.
                              _run([repo, id] {
                                  const QString approved = u"approved"_s;
                                  return repo->setReviewStatus(id, approved);
                              });
                          },
                          {.color = AppColor::success, .outlined = true}),
            u"reviewApprove"_s);
    if (status != u"hidden")
        add(new WebButton(reviewText(u"an"_s, u"Ẩn"_s),
                          [this, repo, id] {
                              _run([repo, id] {
                                  const QString hidden = u"hidden"_s;
                                  return repo->setReviewStatus(id, hidden);
                              });
                          },
                          {.color = AppColor::secondary, .outlined = true}),
            u"reviewHide"_s);
    add(new WebButton(reviewText(u"phan_hoi_btn"_s, u"Phản hồi"_s),
                      [this, review] {
                          // `review` is captured as a copy, although the parameter is a reference:
                          // the list it comes from is gone once the table is built, long before a
                          // click.
                          _runForm([this, review] { return askReviewReply(*_repo, review, this); });
                      },
                      {.color = AppColor::primary, .outlined = true}),
        u"reviewReplyButton"_s);
    return cell;
}

// Shows the overall average in large type, the number of reviews, and one line for each of the
// four partial averages, all read from the board's `summary` object.
QWidget *RestaurantReviewsPage::_summaryCard()
{
    const json::object summary = asMap(member(*_board, "summary"));
    auto *body = reviewColumn(6);
    QLabel *overall =
        kitLabel(reviewAverage(member(summary, "avg_overall")), 28, {}, QFont::DemiBold);
    overall->setObjectName(u"reviewOverall"_s);
    body->layout()->addWidget(overall);
    // The count is taken as text; a summary without one shows 0 instead of a label with no number.
    QString count = asStr(member(summary, "cnt"));
    if (count.isEmpty())
        count = u"0"_s;
    QLabel *counted =
        kitLabel(count + u' ' + reviewText(u"luot"_s, u"lượt đánh giá"_s), 13, AppColor::secondary);
    counted->setObjectName(u"reviewCount"_s);
    body->layout()->addWidget(counted);
    const std::pair<const char *, QString> parts[] = {
        {"avg_food", reviewText(u"mon_an"_s, u"Món ăn"_s)},
        {"avg_service", reviewText(u"phuc_vu"_s, u"Phục vụ"_s)},
        {"avg_ambience", reviewText(u"khong_gian"_s, u"Không gian"_s)},
        {"avg_value", reviewText(u"gia_ca"_s, u"Giá cả"_s)}};
    // The four value labels share one object name, so a lookup by that name finds them in the
    // order of `parts`.
    for (const auto &[key, label] : parts) {
        QLabel *value = kitLabel(reviewAverage(member(summary, key)), 14, {}, QFont::DemiBold);
        value->setObjectName(u"reviewAverage"_s);
        body->layout()->addWidget(reviewRow(kitLabel(label, 14), value));
    }
    auto *card = new WebCard(
        body, {.title = reviewText(u"tom_tat"_s, u"Tóm tắt"_s), .icon = kReviewGlyphHalfStar});
    card->setObjectName(u"reviewSummaryCard"_s);
    return card;
}

// Shows the outlet's Google rating and count as one line, followed by the first few Google
// reviews. The rating line and the reviews come from different parts of the board, so reviews are
// listed even when the rating is missing.
QWidget *RestaurantReviewsPage::_googleCard()
{
    const json::object outlet = asMap(member(*_board, "outlet"));
    auto *body = reviewColumn(8);
    const QString rating = asStr(member(outlet, "google_rating"));
    QLabel *head;
    // The rating alone decides between the figures and the hint that there is no Google data; the
    // review count is not checked.
    if (!rating.isEmpty()) {
        head = kitLabel(rating + u"★ · "_s + asStr(member(outlet, "google_review_count")) + u' ' +
                            reviewText(u"luot"_s, u"lượt đánh giá"_s),
                        14, {}, QFont::DemiBold);
    } else {
        head = kitLabel(reviewText(u"chua_co_google"_s, u"Chưa có dữ liệu Google."_s), 14,
                        AppColor::secondary);
    }
    head->setObjectName(u"googleRating"_s);
    head->setWordWrap(true);
    body->layout()->addWidget(head);
    int shown = 0;
    for (const json::object &g : asList(member(*_board, "googleReviews"))) {
        // Compares before counting up, so entries 0 to 4 are shown and the sixth ends the loop.
        if (shown++ == kReviewGoogleShown)
            break;
        auto *entry = reviewColumn(2);
        entry->setObjectName(u"googleReview"_s);
        QLabel *author = kitLabel(asStr(member(g, "author")), 12, {}, QFont::DemiBold);
        author->setObjectName(u"googleAuthor"_s);
        entry->layout()->addWidget(reviewRow(author, new ReviewStars(member(g, "rating"))));
        auto *text = new ReviewClampedText(asStr(member(g, "text")), 2);
        text->setFont(kitFont(12));
        text->setTextColor(AppColor::secondary);
        entry->layout()->addWidget(text);
        body->layout()->addWidget(entry);
    }
    auto *card = new WebCard(
        body, {.title = reviewText(u"google"_s, u"Google"_s), .icon = kReviewGlyphGlobe});
    card->setObjectName(u"reviewGoogleCard"_s);
    return card;
}

// Lists the board's invitations with the guest and the state of each, or a single hint when there
// are none. After the hint the loop has nothing to walk, so no early return is needed.
QWidget *RestaurantReviewsPage::_inviteCard()
{
    auto *body = reviewColumn(10);
    const QList<json::object> invites = asList(member(*_board, "invites"));
    if (invites.isEmpty()) {
        body->layout()->addWidget(
            restaurantCardText(reviewText(u"empty_invites"_s, u"Chưa có lời mời nào."_s),
                               AppColor::secondary, u"invitesEmpty"_s));
    }
    RestaurantRepository *repo = _repo;
    for (const json::object &invite : invites) {
        auto *who = reviewColumn(2);
        who->setObjectName(u"reviewInvite"_s);
        const QString guest = asStr(member(invite, "guest_name"));
        QLabel *name = kitLabel(guest.isEmpty() ? u"—"_s : guest, 14);
        name->setObjectName(u"inviteGuest"_s);
        who->layout()->addWidget(name);
        QLabel *state = kitLabel(reviewInviteState(invite), 12, AppColor::secondary);
        state->setObjectName(u"inviteState"_s);
        who->layout()->addWidget(state);
        // Stays null when resending is not possible, and reviewRow then adds no second widget.
        WebButton *resend = nullptr;
        const std::optional<qint64> inviteId = rowId(invite);
        // Resending needs the permission, a usable id and an invitation that has not been reviewed
        // yet. One that was already sent but not answered still qualifies.
        if (_canManage() && inviteId && asStr(member(invite, "reviewed_at")).isEmpty()) {
            const qint64 id = *inviteId;
            resend = new WebButton(
                reviewText(u"gui_lai"_s, u"Gửi lại"_s),
                [this, repo, id] { _run([repo, id] { return repo->resendReviewInvite(id); }); },
                {.color = AppColor::primary, .outlined = true});
            resend->setObjectName(u"inviteResend"_s);
            // The guest's name is added because the resend buttons all carry the same label and
            // could not be told apart by it.
            resend->setAccessibleName(resend->label() + u' ' + name->text());
            _actions->hold(resend);
        }
        body->layout()->addWidget(reviewRow(who, resend));
    }
    auto *card = new WebCard(
        body, {.title = reviewText(u"loi_moi"_s, u"Lời mời đánh giá"_s), .icon = Glyph::envelope});
    card->setObjectName(u"reviewInviteCard"_s);
    return card;
}

bool RestaurantReviewsPage::busy() const
{
    return _actions->busy();
}

// Wraps a plain write as a form that ends with the write's answer, so button writes and dialog
// writes share one path for messages and reloading. The write starts only when the runner calls
// the wrapper.
void RestaurantReviewsPage::_run(RestaurantWrite write)
{
    _runForm([write] { return writeEnd(write()); });
}

// Hands the runner a closure that calls `form` when it runs, so a dialog opens only once the
// runner takes the action. The closure holds `form` by value, since this function returns while
// the task may still be going on. The whole task counts as one action, including the time a dialog
// stays open.
void RestaurantReviewsPage::_runForm(std::function<QCoro::Task<SetupFormEnd>()> form)
{
    _actions->run([this, form] {
        // The lifetime watch lets the follow-up work notice that the page was destroyed in the
        // meantime, and the last callback supplies the board reload.
        return afterRestaurantWrite(this, _life.watch(), form(), [this] { return _list->load(); },
                                    {.showResult = true});
    });
}
