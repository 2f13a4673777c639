#pragma once

// Form rows: a labelled field, a drop-down over a map of values to labels, and a row that puts
// fields side by side from 700 of width and stacks them below that.
//
//   auto *name = new QLineEdit;
//   auto *source = formDropdown<QString>(_source, _sources, [this](std::optional<QString> v) {
//       _source = v.value_or(QString());
//   }, {.emptyLabel = u"Tất cả"_s});
//   layout->addWidget(formRow({formField(u"Tên khách"_s, name, {.required = true}),
//                              formField(u"Nguồn"_s, source, {.help = u"Kênh đặt phòng"_s})},
//                             {2, 1}));
//   source->rebuild(_source, _sources);   // after a load: rebuilt when value or count changed
//
// formField names its input for screen readers after the label (unless it has a name).

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace boost::json {
class object;
} // namespace boost::json

struct FormFieldOptions {
    QString help;
    bool required = false;
};

QWidget *formField(const QString &label, QWidget *input, FormFieldOptions options = {});

// Fields side by side (each its `flex` share, 1 when missing) when the row is 700 or wider.
QWidget *formRow(QList<QWidget *> fields, QList<int> flex = {});

struct FormDropdownOptions {
    std::optional<QString> emptyLabel;
};

// The untyped part of FormDropdown: items, identity key and the elided current text.
class FormDropdownBase : public QComboBox {
    Q_OBJECT
public:
    explicit FormDropdownBase(QWidget *parent = nullptr);

    const QString &identityKey() const { return _key; }
    // How many times the items were built afresh.
    int buildCount() const { return _builds; }

protected:
    // Builds the items afresh when `key` differs from the last one; otherwise only refreshes
    // their labels and keeps the selection.
    void applyState(const QString &key, const std::optional<QString> &emptyLabel,
                    const QStringList &labels, int selected);
    // A person chose an option (its index among the options) or the empty item (-1).
    virtual void chosen(int option) = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    QString _key;
    bool _hasEmpty = false;
    int _builds = 0;
};

template<typename T>
QString formValueText(const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<std::underlying_type_t<T>>(value));
    else
        return QString::number(value);
}

template<typename T>
class FormDropdown : public FormDropdownBase {
public:
    using Options = QList<std::pair<T, QString>>;
    using OnChanged = std::function<void(std::optional<T>)>;

    FormDropdown(std::optional<T> value, Options options, OnChanged onChanged,
                 FormDropdownOptions settings = {}, QWidget *parent = nullptr)
        : FormDropdownBase(parent), _onChanged(std::move(onChanged)),
          _emptyLabel(std::move(settings.emptyLabel))
    {
        rebuild(std::move(value), std::move(options));
    }

    // The drop-down as the page now sees it.
    void rebuild(std::optional<T> value, Options options)
    {
        if constexpr (std::is_same_v<T, QString>)
            if (_emptyLabel && value && value->isEmpty())
                value.reset();
        QStringList labels;
        labels.reserve(options.size());
        int selected = value ? -1 : (_emptyLabel ? 0 : -1);
        for (qsizetype i = 0; i < options.size(); ++i) {
            labels << options.at(i).second;
            if (value && selected < 0 && options.at(i).first == *value)
                selected = int(i) + (_emptyLabel ? 1 : 0);
        }
        // "n" cannot be the text of a value, so none and "null" stay apart.
        const QString key = (value ? u'v' + formValueText(*value) : QStringLiteral("n")) + u'-' +
                            QString::number(options.size());
        _values.clear();
        for (auto &o : options)
            _values.push_back(std::move(o.first));
        applyState(key, _emptyLabel, labels, selected);
    }

protected:
    void chosen(int option) override
    {
        if (!_onChanged)
            return;
        auto onChanged = _onChanged; // it may rebuild this drop-down
        onChanged(option < 0 ? std::nullopt : std::optional<T>(_values.at(size_t(option))));
    }

private:
    OnChanged _onChanged;
    std::optional<QString> _emptyLabel;
    std::vector<T> _values;
};

template<typename T>
FormDropdown<T> *formDropdown(std::optional<T> value, typename FormDropdown<T>::Options options,
                              typename FormDropdown<T>::OnChanged onChanged,
                              FormDropdownOptions settings = {})
{
    return new FormDropdown<T>(std::move(value), std::move(options), std::move(onChanged),
                               std::move(settings));
}

// Drop-down entries of `records`: each one's "id", shown as `label` gives it (by default its
// "name"). A `stored` id above 0 that they do not list is appended, shown as `storedLabel` (by
// default "#id"), so a form opened on a record the list no longer holds keeps it.
FormDropdown<qint64>::Options
idOptions(const QList<boost::json::object> &records, std::optional<qint64> stored,
          const std::function<QString(const boost::json::object &)> &label = {},
          const QString &storedLabel = {});
