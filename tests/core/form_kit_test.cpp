/*
 * Builds the form widgets, shows them in real windows where layout, focus or painting matters,
 * then sends synthetic keys and wheel turns and compares values, geometry and pixels. The helpers
 * put a widget in a window of a chosen width and map a child's place into an ancestor. The content
 * passed to that window belongs to it, so letting the window go frees the whole tree; dropdowns
 * that need no display are held by a unique_ptr instead. The form guards go onto the application
 * once at the start and are shared by the tests that follow.
 */
#include "core/frames/form_guards.h"
#include "core/frames/scrim_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Sources = FormDropdown<QString>::Options;

// Pairs of value and shown label. The order matters: tests name these by index, 0 to 2, and an
// empty label pushes each of them down by one.
const Sources kSources = {
    {u"direct"_s, u"Trực tiếp"_s}, {u"booking"_s, u"Booking.com"_s}, {u"agoda"_s, u"Agoda"_s}};

// The layout gives `content` to the window, so it must be on the heap with no other owner. If the
// window is not exposed in time, content and window are freed together and null comes back;
// callers verify the pointer before they use their widgets again.
std::unique_ptr<QWidget> shown(QWidget *content, int width)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    // Without margins the content is exactly `width` wide, which the row tests compare against.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The stretch takes the spare part of the 500 pixels, so the content keeps its natural height.
    layout->addStretch(1);
    window->resize(width, 500);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// QRect's bottom() and right() are the last pixel inside, hence the "+ 1" in the gap checks: a
// label 20 high at top 0 has bottom 19, and a gap of 4 puts the next widget at 19 + 1 + 4 = 24.
QRect placeIn(QWidget *w, QWidget *ancestor)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// One notch of the wheel turned down over the middle of `w`.
void wheelDown(QWidget *w)
{
    // Qt counts wheel angles in eighths of a degree, so one notch of 15 degrees is 120, negative
    // when turned down.
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivery is synchronous, and a wheel event that a widget ignores goes on to its parent, so
    // an enclosing scroll area has already had its turn when this returns.
    QApplication::sendEvent(w, &wheel);
}

// A card with a text field and the buttons "Hủy" and "Lưu", Lưu the primary one.
class SaveDialog : public ScrimDialog {
public:
    explicit SaveDialog(QWidget *parent) : ScrimDialog(u"savePanel"_s, 360, parent)
    {
        auto *column = new QVBoxLayout(panel());
        field = new QLineEdit;
        field->setObjectName(u"field"_s);
        list = formDropdown<QString>(u"direct"_s, kSources, nullptr);
        column->addWidget(field);
        column->addWidget(list);
        cancel = new WebButton(u"Hủy"_s, [this] { reject(); });
        // Saving only counts and leaves the dialog open, so one dialog can take several presses in
        // a row.
        save = new WebButton(u"Lưu"_s, [this] { ++saves; });
        column->addWidget(cancel);
        column->addWidget(save);
        setPrimaryButton(this, save);
    }
    QLineEdit *field;
    QComboBox *list;
    WebButton *cancel;
    WebButton *save;
    int saves = 0;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot it is named after, which then runs once per row with its values read by
// QFETCH.
class FormKitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFormGuards(); }

    // Scrolling a form over a box leaves its value alone unless the box has the focus.
    void wheelTurnsOnlyAFocusedBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("focused");
        for (const QString &kind : {u"dropdown"_s, u"spin"_s, u"date"_s}) {
            QTest::addRow("%s without focus", qPrintable(kind)) << kind << false;
            QTest::addRow("%s with focus", qPrintable(kind)) << kind << true;
        }
    }

    void wheelTurnsOnlyAFocusedBox()
    {
        QFETCH(QString, kind);
        QFETCH(bool, focused);
        QWidget *box = nullptr;
        // Reads the box's shown text whatever its type, so the checks below are the same for the
        // three kinds.
        std::function<QString()> value;
        if (kind == u"dropdown"_s) {
            auto *list = formDropdown<QString>(u"direct"_s, kSources, nullptr);
            value = [list] { return list->currentText(); };
            box = list;
        } else if (kind == u"spin"_s) {
            auto *spin = new QSpinBox;
            // Away from the minimum of 0: there a notch down could not change the value, and the
            // focused row would fail.
            spin->setValue(5);
            value = [spin] { return spin->text(); };
            box = spin;
        } else {
            auto *date = new QDateEdit(QDate(2026, 10, 2));
            value = [date] { return date->text(); };
            box = date;
        }
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        // Holds the focus in the unfocused rows, so that the box is not the one that has it.
        auto *other = new QLineEdit;
        column->addWidget(other);
        column->addWidget(box);
        // Makes the content taller than the window, so the scroll bar has somewhere to go.
        column->addSpacing(2000);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        auto window = shown(scroll, 400);
        QVERIFY(window);
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus); // the wheel gives it no focus either
        (focused ? box : other)->setFocus();
        QTRY_VERIFY(QApplication::focusWidget());
        const QString before = value();

        wheelDown(box);
        // Exactly one side may take the notch: with focus the value changes and the bar stays at
        // 0, without it the value stands and the page scrolls.
        QCOMPARE(value() != before, focused);
        QCOMPARE(scroll->verticalScrollBar()->value() > 0, !focused);
    }

    // Enter in a field does what the primary button does; a focused button takes it for itself,
    // as it takes Space. Escape closes an open list first and the dialog only on a second press.
    void dialogKeys()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *dialog = new SaveDialog(&window);
        // Returns while the dialog is still up, so the test can go on to send it keys.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QTest::keyClick(dialog->field, Qt::Key_Return);
        QCOMPARE(dialog->saves, 1);
        // The keypad's Enter has its own key code, apart from Return, and must save as well.
        QTest::keyClick(dialog->field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(dialog->saves, 2);
        // With the focus on the primary button itself, one Return must still count once: 2 becomes
        // 3, not 4, which it would if both the button and the form acted on it.
        dialog->save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog->save, Qt::Key_Return);
        QCOMPARE(dialog->saves, 3);
        QVERIFY(dialog->isVisible());
        dialog->save->setOnPressed({}); // disabled: Enter does nothing, and cancels nothing
        QTest::keyClick(dialog->field, Qt::Key_Return);
        QCOMPARE(dialog->saves, 3);
        QVERIFY(dialog->isVisible());

        dialog->list->setFocus();
        // Alt+Down opens the list. The first Escape goes to the popup and must leave the dialog
        // and the chosen text as they were; the second goes to the closed box and rejects the
        // dialog.
        QTest::keyClick(dialog->list, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->list->currentText(), u"Trực tiếp"_s);
        QTest::keyClick(dialog->list, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        delete dialog;
    }

    // A form page: Enter that no input takes presses its primary button; a focused "Hủy" takes
    // it for itself.
    void formEnterPressesPrimary()
    {
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        auto *field = new QLineEdit;
        // Captured by reference, so the counters are declared before `window`, which is destroyed
        // first and takes the buttons with it.
        int saves = 0;
        auto *save = new WebButton(u"Lưu"_s, [&saves] { ++saves; });
        int cancels = 0;
        auto *cancel = new WebButton(u"Hủy"_s, [&cancels] { ++cancels; });
        column->addWidget(field);
        column->addWidget(save);
        column->addWidget(cancel);
        setPrimaryButton(form, save);
        auto window = shown(form, 400);
        QVERIFY(window);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(saves, 1);
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        QCOMPARE(saves, 1);
        QCOMPARE(cancels, 1);
    }

    void fieldLabelRequiredMarkAndHelp_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("help");
        QTest::newRow("plain") << false << QString();
        QTest::newRow("required") << true << QString();
        QTest::newRow("with help") << false << u"Theo CMND/CCCD"_s;
    }

    void fieldLabelRequiredMarkAndHelp()
    {
        QFETCH(bool, required);
        QFETCH(QString, help);
        auto *input = new QLineEdit;
        // The angle brackets test escaping. The required mark needs rich text, where the label's
        // own "<" must become "&lt;"; without the mark the label is plain text and keeps the
        // characters as typed.
        QWidget *field = formField(u"Tên <khách>"_s, input, {.help = help, .required = required});
        auto window = shown(field, 400);
        QVERIFY(window);
        auto *label = field->findChild<QLabel *>(u"formFieldLabel"_s);
        QVERIFY(label);
        QCOMPARE(label->font().bold(), true);
        if (required) {
            QCOMPARE(label->textFormat(), Qt::RichText);
            QVERIFY(
                label->text().startsWith(u"Tên &lt;khách&gt;<span style=\"color:#dc3545\"> *"_s));
        } else {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), u"Tên <khách>"_s);
        }
        // 4 between the label and the input.
        QCOMPARE(placeIn(input, field).top(), placeIn(label, field).bottom() + 1 + 4);
        QCOMPARE(input->width(), field->width());
        // The accessible name is the bare label, without the star or any escaping.
        QCOMPARE(input->accessibleName(), u"Tên <khách>"_s);
        auto *hint = field->findChild<QLabel *>(u"formFieldHelp"_s);
        // Without help there is no hint widget at all, not an empty one that would take up space.
        QCOMPARE(hint != nullptr, !help.isEmpty());
        if (hint) {
            QCOMPARE(hint->text(), help);
            QCOMPARE(placeIn(hint, field).top(), placeIn(input, field).bottom() + 1 + 3);
            QCOMPARE(hint->palette().color(QPalette::WindowText), AppColor::secondary);
            QCOMPARE(input->accessibleDescription(), help);
        }
    }

    void fieldKeepsAnInputsOwnName()
    {
        auto *input = new QLineEdit;
        // Set before formField() runs, which must fill in a name only where the input has none.
        input->setAccessibleName(u"Số điện thoại khách"_s);
        std::unique_ptr<QWidget> field(formField(u"SĐT"_s, input));
        QCOMPARE(input->accessibleName(), u"Số điện thoại khách"_s);
    }

    void dropdownStartsWithItsValue_data()
    {
        // `index` is the expected row, counted with the empty item when there is one: "booking" is
        // 1 alone and 2 after "Tất cả". An index of -1 means nothing is selected, so the text is
        // empty.
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<std::optional<QString>>("emptyLabel");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("value") << std::optional(u"booking"_s) << std::optional<QString>() << 1
                               << u"Booking.com"_s;
        QTest::newRow("value after the empty item")
            << std::optional(u"booking"_s) << std::optional(u"Tất cả"_s) << 2 << u"Booking.com"_s;
        QTest::newRow("empty text is none with an empty label")
            << std::optional(QString()) << std::optional(u"Tất cả"_s) << 0 << u"Tất cả"_s;
        QTest::newRow("none") << std::optional<QString>() << std::optional(u"Tất cả"_s) << 0
                              << u"Tất cả"_s;
        QTest::newRow("empty text stays text without an empty label")
            << std::optional(QString()) << std::optional<QString>() << -1 << QString();
        QTest::newRow("unknown value shows nothing")
            << std::optional(u"expedia"_s) << std::optional<QString>() << -1 << QString();
    }

    void dropdownStartsWithItsValue()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(std::optional<QString>, emptyLabel);
        QFETCH(int, index);
        QFETCH(QString, text);
        std::unique_ptr<FormDropdown<QString>> box(
            formDropdown<QString>(value, kSources, nullptr, {.emptyLabel = emptyLabel}));
        QCOMPARE(box->count(), int(kSources.size()) + (emptyLabel ? 1 : 0));
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(box->currentText(), text);
    }

    void dropdownSelectsAnEmptyTextOption()
    {
        // Without an empty label the empty text is a value like any other.
        Sources options = kSources;
        // This gives the empty text an option to match, so it is selected; with kSources alone the
        // same value selects nothing. `options` is a copy, so kSources stays as it is for the
        // other tests.
        options.prepend({QString(), u"(không rõ)"_s});
        std::unique_ptr<FormDropdown<QString>> box(
            formDropdown<QString>(QString(), options, nullptr));
        QCOMPARE(box->currentText(), u"(không rõ)"_s);
    }

    void dropdownReportsEachChoice()
    {
        QList<std::optional<QString>> chosen;
        auto *box = formDropdown<QString>(u"direct"_s, kSources,
                                          [&chosen](std::optional<QString> v) { chosen << v; },
                                          {.emptyLabel = u"Tất cả"_s});
        auto window = shown(box, 300);
        QVERIFY(window);
        // The empty item is row 0, so the box starts on row 1. Down reaches "booking" on row 2,
        // the first Up returns to "direct", and the second lands on the empty item, reported as
        // nullopt rather than as an empty text.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(chosen, (QList<std::optional<QString>>{u"booking"_s, u"direct"_s, std::nullopt}));
    }

    void dropdownRebuildsOnlyWhenValueOrCountChanges()
    {
        auto box = std::unique_ptr<FormDropdown<QString>>(
            formDropdown<QString>(u"direct"_s, kSources, nullptr));
        QCOMPARE(box->buildCount(), 1);

        // The person's pick stands while the page hands back the same value and options.
        box->setCurrentIndex(2);
        // The value is compared with the one last handed in, not with the pick on screen.
        // Comparing with the pick would see "agoda" against "direct" and throw the choice away.
        box->rebuild(u"direct"_s, kSources);
        QCOMPARE(box->buildCount(), 1);
        QCOMPARE(box->currentText(), u"Agoda"_s);

        // A value set from outside (after a load) builds it afresh with that value.
        box->rebuild(u"booking"_s, kSources);
        QCOMPARE(box->buildCount(), 2);
        QCOMPARE(box->currentText(), u"Booking.com"_s);

        // So does another number of options.
        Sources more = kSources;
        // The value stays "booking", so the count going from 3 to 4 is the sole cause of this
        // build.
        more.append({u"expedia"_s, u"Expedia"_s});
        box->rebuild(u"booking"_s, more);
        QCOMPARE(box->buildCount(), 3);
        QCOMPARE(box->count(), 4);

        // Same value and count with new labels (another language): labels follow, nothing else.
        Sources english = more;
        english[0].second = u"Direct"_s;
        box->rebuild(u"booking"_s, english);
        QCOMPARE(box->buildCount(), 3);
        QCOMPARE(box->itemText(0), u"Direct"_s);
    }

    void dropdownNoneAndTheTextNullAreDifferentValues()
    {
        // A value whose text is "null" must not be mistaken for no value. The number of options
        // stays 2, so if the two looked alike the rebuild below would be skipped and the box would
        // still show "—".
        FormDropdown<QString>::Options options = {{u"null"_s, u"Không"_s}, {u"x"_s, u"X"_s}};
        auto box = std::unique_ptr<FormDropdown<QString>>(
            formDropdown<QString>(std::nullopt, options, nullptr, {.emptyLabel = u"—"_s}));
        QCOMPARE(box->currentIndex(), 0);
        box->rebuild(u"null"_s, options);
        QCOMPARE(box->currentText(), u"Không"_s);
    }

    void dropdownOverNumbers()
    {
        std::optional<qint64> picked;
        auto *box = formDropdown<qint64>(qint64(12), {{10, u"Phòng 101"_s}, {12, u"Phòng 102"_s}},
                                         [&picked](std::optional<qint64> v) { picked = v; });
        auto window = shown(box, 300);
        QVERIFY(window);
        QCOMPARE(box->currentText(), u"Phòng 102"_s);
        // The key for value 12 with two options.
        QCOMPARE(box->identityKey(), u"v12-2"_s);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(picked, std::optional<qint64>(10));
    }

    void rowSideBySideOrStacked_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("flex");
        QTest::addColumn<bool>("sideBySide");
        // 700 is the narrowest width tested side by side and 699 already stacks, so these rows pin
        // the limit from both sides.
        QTest::newRow("900, flex 2 and 1") << 900 << QList<int>{2, 1} << true;
        QTest::newRow("700, no flex") << 700 << QList<int>{} << true;
        QTest::newRow("699 stacks") << 699 << QList<int>{2, 1} << false;
        QTest::newRow("short flex list counts 1") << 900 << QList<int>{2} << true;
    }

    void rowSideBySideOrStacked()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, flex);
        QFETCH(bool, sideBySide);
        auto *a = new QLineEdit;
        auto *b = new QLineEdit;
        QWidget *fa = formField(u"Họ tên"_s, a);
        QWidget *fb = formField(u"Ghi chú"_s, b, {.help = u"Không bắt buộc"_s});
        QWidget *row = formRow({fa, fb}, flex);
        auto window = shown(row, width);
        QVERIFY(window);
        QCOMPARE(row->width(), width);
        const QRect ra = placeIn(fa, row);
        const QRect rb = placeIn(fb, row);
        if (sideBySide) {
            // A missing flex entry counts as 1, so {2} shares like {2, 1} and an empty list shares
            // equally.
            const int fa1 = flex.value(0, 1);
            const int fb1 = flex.value(1, 1);
            // The gap of 14 comes off before sharing: at 900 with flex 2 and 1 the first field
            // gets 886 * 2 / 3, about 590.7. The check allows a pixel for rounding, while the two
            // widths and the gap must add up exactly.
            const double share = double(width - 14) * fa1 / (fa1 + fb1);
            QVERIFY(qAbs(ra.width() - share) <= 1);
            QCOMPARE(ra.width() + 14 + rb.width(), width);
            QCOMPARE(rb.left(), ra.right() + 1 + 14);
            QCOMPARE(ra.top(), 0);
            QCOMPARE(rb.top(), 0); // aligned to the top, not stretched to each other
            // Only the second field has a help line, so equal heights would mean the first was
            // stretched.
            QVERIFY(ra.height() < rb.height());
            QCOMPARE(row->height(), rb.height() + 12);
        } else {
            QCOMPARE(ra.width(), width);
            QCOMPARE(rb.width(), width);
            QCOMPARE(rb.top(), ra.bottom() + 1 + 12);
            // Each stacked field has 12 below it, the last one too.
            QCOMPARE(row->height(), rb.bottom() + 1 + 12);
        }
    }

    void rowDecidesByItsOwnWidth()
    {
        // A window of 800 whose row has 680 of it stacks.
        QWidget *row =
            formRow({formField(u"A"_s, new QLineEdit), formField(u"B"_s, new QLineEdit)});
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        // Takes 120 off the window's width: 800 leaves 680, under the limit of 700, and 900 leaves
        // 780, over it.
        layout->setContentsMargins(60, 0, 60, 0);
        layout->addWidget(row);
        auto window = shown(holder, 800);
        QVERIFY(window);
        QCOMPARE(row->width(), 680);
        auto fields = row->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0]->width(), 680);
        window->resize(900, 500);
        QTRY_COMPARE(row->width(), 780);
        // Side by side each field gets (780 - 14) / 2 = 383. The pointer from before the resize is
        // still used, so the row has to rearrange the same widgets and not make new ones.
        QVERIFY(fields[0]->width() < 400);
    }

    // Runs last: it puts the program's theme on the whole application.
    void themeFieldsAndInheritance()
    {
        const AppTheme theme = buildAppTheme();
        QCOMPARE(theme.palette.color(QPalette::Window), AppColor::page);
        QCOMPARE(theme.palette.color(QPalette::Highlight), AppColor::brand);
        QCOMPARE(theme.palette.color(QPalette::Base), QColor(Qt::white));
        applyAppTheme(*qApp, theme);

        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        auto *edit = new QLineEdit(u"Lan"_s);
        auto *box = formDropdown<QString>(u"direct"_s, kSources, nullptr);
        layout->addWidget(edit);
        layout->addWidget(box);
        // A font and palette set on a parent still reach its children (a style sheet would
        // stop them).
        auto *tile = new QWidget;
        tile->setFont(kitFont(34, QFont::Bold));
        QPalette white = tile->palette();
        // Changes one role in a copy of the tile's palette; the label below sets no font or colour
        // of its own, so what it shows must come from the tile.
        white.setColor(QPalette::WindowText, Qt::white);
        tile->setPalette(white);
        auto *figure = new QLabel(u"12"_s, tile);
        layout->addWidget(tile);
        auto window = shown(holder, 400);
        QVERIFY(window);
        QCOMPARE(figure->font().pointSizeF(), 34 * 0.75);
        QCOMPARE(figure->palette().color(QPalette::WindowText), QColor(Qt::white));

        // Dense fields of one height: a text line, 10 of padding each side and the outline.
        const int height = edit->fontMetrics().height() + 22;
        QCOMPARE(edit->sizeHint().height(), height);
        QCOMPARE(box->sizeHint().height(), height);
        // Outlined in border grey, in the focus blue (not the red of errors) at 2 pixels while
        // focused; white inside.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        const QImage image = holder->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The middle of the top edge, clear of the corners. Points are in logical pixels and the
        // image in device pixels, so each is multiplied by the ratio before reading: at a ratio of
        // 2, (200, 1) is read at (400, 2).
        const QPoint editTop = edit->mapTo(holder, QPoint(edit->width() / 2, 0));
        const QPoint boxTop = box->mapTo(holder, QPoint(box->width() / 2, 0));
        QCOMPARE(image.pixelColor(editTop * dpr).rgb(), AppColor::primary.rgb());
        QCOMPARE(image.pixelColor((editTop + QPoint(0, 1)) * dpr).rgb(), AppColor::primary.rgb());
        QCOMPARE(image.pixelColor(boxTop * dpr).rgb(), AppColor::border.rgb());
        // Three pixels down is past the outline but still in the padding above the text, so it
        // shows the plain fill.
        QCOMPARE(image.pixelColor((boxTop + QPoint(0, 3)) * dpr).rgb(), qRgb(255, 255, 255));

        // An icon button of a table row shows a focus mark in the same blue when tabbed to.
        auto *icon = new QToolButton;
        icon->setAutoRaise(true);
        icon->setIcon(QIcon());
        icon->setFixedSize(32, 32);
        layout->addWidget(icon);
        QTRY_VERIFY(icon->isVisible());
        // The focus moves on by a real Tab key and not by setFocus(), so that it arrives with the
        // tab reason.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(icon->hasFocus());
        const QImage marked = icon->grab().toImage();
        QCOMPARE(marked.pixelColor(QPoint(16, 1) * marked.devicePixelRatio()).rgb(),
                 AppColor::primary.rgb());
    }
};

// Creates the QApplication and runs the slots. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FormKitTest)
#include "form_kit_test.moc"
