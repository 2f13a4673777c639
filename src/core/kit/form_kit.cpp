/*
 * Builds the parts of a form: a captioned input, a row that turns from columns into a stack as it
 * narrows, and the untyped half of a drop-down. The row's layout measures and places through one
 * function, arrange, so both follow the same rules. The drop-down's items arrive through
 * applyState, which FormDropdown::rebuild calls with a key made of the value and the option count;
 * a person's choice goes back through the virtual `chosen`. idOptions prepares such options from
 * records.
 */
#include "core/kit/form_kit.h"

#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QStyleOptionComboBox>
#include <QStylePainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSideBySideFrom = 700;
// kGap separates fields side by side. kBelow is added under each stacked field, the last included,
// and once under a side-by-side row, so a row's height already holds the space beneath it.
constexpr int kGap = 14;
constexpr int kBelow = 12;

// Fields side by side from 700 of the row's own width, one below the other under it.
class FormRowLayout : public QLayout {
public:
    FormRowLayout(QList<int> flex, QWidget *parent) : QLayout(parent), _flex(std::move(flex))
    {
        setContentsMargins(0, 0, 0, 0);
    }

    // The items go while _items still exists; the fields stay with the row widget, their parent.
    ~FormRowLayout() override { emptyLayout(this, TakenWidgets::kept); }

    void addItem(QLayoutItem *item) override { _items.append(item); }
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int i) const override
    {
        return i >= 0 && i < _items.size() ? _items[i] : nullptr;
    }
    QLayoutItem *takeAt(int i) override
    {
        return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }

    // The hint is that of the stacked shape: the widest field, and all heights with their space
    // below. Fields 40 and 60 high give 52 + 72 = 124.
    QSize sizeHint() const override
    {
        QSize s(0, 0);
        for (const QLayoutItem *item : _items)
            s = QSize(qMax(s.width(), item->sizeHint().width()),
                      s.height() + item->sizeHint().height() + kBelow);
        return s;
    }

    QSize minimumSize() const override
    {
        // Stacked fields need no more width than the widest of them.
        int w = 0;
        for (const QLayoutItem *item : _items)
            w = qMax(w, item->minimumSize().width());
        return {w, heightForWidth(w)};
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // A missing, zero or negative share counts as 1, so the sum that arrange divides by is at
    // least the number of fields.
    int flexOf(int i) const { return i < _flex.size() && _flex.at(i) > 0 ? _flex.at(i) : 1; }

    // Captions and help texts wrap, so a field may grow taller as it gets narrower; its minimum
    // height holds in any case.
    static int heightOf(const QLayoutItem *item, int width)
    {
        const int h =
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        return qMax(h, item->minimumSize().height());
    }

    int arrange(const QRect &rect, bool apply) const
    {
        const int n = int(_items.size());
        // Without fields there is no height, not even kBelow, and no division by a zero sum.
        if (n == 0)
            return 0;
        if (rect.width() < kSideBySideFrom) {
            int y = rect.y();
            for (QLayoutItem *item : _items) {
                const int h = heightOf(item, rect.width());
                if (apply)
                    item->setGeometry(QRect(rect.x(), y, rect.width(), h));
                y += h + kBelow;
            }
            return y - rect.y();
        }
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += flexOf(i);
        const int avail = rect.width() - kGap * (n - 1);
        int tallest = 0;
        int acc = 0;
        int x = rect.x();
        for (int i = 0; i < n; ++i) {
            // Widths are differences of running bounds, so rounding loses no pixel. Three equal
            // fields in a row of 701 share 673: the bounds 0, 224, 448 and 673 give 224, 224 and
            // 225. The 64-bit product keeps the multiplication from overflowing.
            const int from = int(qint64(avail) * acc / sum);
            acc += flexOf(i);
            const int w = int(qint64(avail) * acc / sum) - from;
            const int h = heightOf(_items.at(i), w);
            // Fields line up at the top, each with its own height; the tallest sets the height of
            // the row.
            if (apply)
                _items.at(i)->setGeometry(QRect(x, rect.y(), w, h));
            tallest = qMax(tallest, h);
            x += w + kGap;
        }
        return tallest + kBelow;
    }

    QList<QLayoutItem *> _items;
    QList<int> _flex;
};

} // namespace

// The result has no parent until the caller places it, and `input` becomes its child.
QWidget *formField(const QString &label, QWidget *input, FormFieldOptions options)
{
    auto *field = new QWidget;
    auto *v = new QVBoxLayout(field);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *caption = new QLabel(field);
    caption->setObjectName(u"formFieldLabel"_s);
    caption->setFont(kitFont(13.5, QFont::Bold));
    caption->setWordWrap(true);
    if (options.required) {
        caption->setTextFormat(Qt::RichText);
        // The star needs rich text, so the label is escaped to keep its own characters from being
        // read as markup.
        caption->setText(label.toHtmlEscaped() + u"<span style=\"color:#dc3545\"> *</span>"_s);
    } else {
        caption->setTextFormat(Qt::PlainText);
        caption->setText(label);
    }
    caption->setBuddy(input);
    v->addWidget(caption);
    v->addSpacing(4);
    v->addWidget(input);

    if (!options.help.isEmpty()) {
        auto *help = new QLabel(options.help, field);
        help->setObjectName(u"formFieldHelp"_s);
        help->setTextFormat(Qt::PlainText);
        help->setWordWrap(true);
        help->setFont(kitFont(12));
        QPalette grey = help->palette();
        grey.setColor(QPalette::WindowText, AppColor::secondary);
        help->setPalette(grey);
        v->addSpacing(3);
        v->addWidget(help);
        // A description the input already has wins over the help text.
        if (input->accessibleDescription().isEmpty())
            input->setAccessibleDescription(options.help);
    }
    if (input->accessibleName().isEmpty())
        input->setAccessibleName(label);
    return field;
}

QWidget *formRow(QList<QWidget *> fields, QList<int> flex)
{
    auto *row = new QWidget;
    row->setObjectName(u"formRow"_s);
    auto *layout = new FormRowLayout(std::move(flex), row);
    for (QWidget *f : fields)
        layout->addWidget(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

FormDropdownBase::FormDropdownBase(QWidget *parent) : QComboBox(parent)
{
    // The size hint comes from 6 characters instead of the longest item, so one long label cannot
    // widen the form; paintEvent cuts what does not fit.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // `activated` comes from a person's choice and not from setCurrentIndex, so a rebuild does not
    // call back. The empty item sits at index 0 and shifts the rest: index 3 is option 2, and
    // index 0 becomes -1.
    connect(this, &QComboBox::activated, this,
            [this](int index) { chosen(_hasEmpty ? index - 1 : index); });
}

void FormDropdownBase::applyState(const QString &key, const std::optional<QString> &emptyLabel,
                                  const QStringList &labels, int selected)
{
    const int offset = emptyLabel ? 1 : 0;
    // An equal key leaves the selection alone and ignores `selected`. With value 5 of 3 options
    // the key is "v5-3": if a person picks 7 and the page rebuilds with 5, 7 stays on screen; a
    // rebuild with 7 gives "v7-3" and builds afresh.
    if (_builds > 0 && key == _key) {
        for (int i = 0; i < labels.size() && i + offset < count(); ++i)
            setItemText(i + offset, labels.at(i));
        return;
    }
    _key = key;
    _hasEmpty = emptyLabel.has_value();
    ++_builds;
    // Clearing and refilling would otherwise report index changes that nobody made.
    const QSignalBlocker quiet(this);
    clear();
    if (emptyLabel)
        addItem(*emptyLabel);
    addItems(labels);
    // Comes last because adding to an empty box may select its first item; -1 takes that back when
    // no option matches.
    setCurrentIndex(selected);
}

void FormDropdownBase::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // Nothing chosen: its placeholder, greyed, as the toolkit's own drop-down draws it.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
        opt.currentText = placeholderText();
    }
    // Only the copy in the style option is shortened; the item keeps its whole text.
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width());
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

FormDropdown<qint64>::Options idOptions(const QList<json::object> &records,
                                        std::optional<qint64> stored,
                                        const std::function<QString(const json::object &)> &label,
                                        const QString &storedLabel)
{
    FormDropdown<qint64>::Options options;
    // Starting as listed when there is no stored id above 0 also keeps `*stored` from being read
    // while empty, since the || in the loop stops early.
    bool listed = !stored || *stored <= 0;
    for (const json::object &r : records) {
        // A record without a readable id is offered as 0, which cannot match a stored id, as that
        // is above 0 wherever the comparison runs.
        const qint64 id = asInt(member(r, "id")).value_or(0);
        listed = listed || id == *stored;
        options.append({id, label ? label(r) : asStr(member(r, "name"))});
    }
    // With records 3 and 5 and a stored 7, a third entry "#7" is added at the end, so the
    // drop-down can select it.
    if (!listed)
        options.append(
            {*stored, storedLabel.isEmpty() ? u'#' + QString::number(*stored) : storedLabel});
    return options;
}
