#pragma once

// A small rounded chip that shows whether it is chosen: a filter among filters, a stage of a
// pipeline, a tag of a record. Chosen, it is filled with its colour (or that colour faded);
// otherwise white with a grey line. It is a checkable button, so the keyboard and screen
// readers see its state.
//
//   auto *chip = new ChoiceChip(u"Của tôi (3)"_s, scope == u"mine",
//                               [this] { setScope(u"mine"_s); });
//   new ChoiceChip(stageName, current, pick, {.fill = stageColour, .fillOpacity = 0.35});

#include <QColor>
#include <QPushButton>
#include <QString>
#include <functional>

struct ChoiceChipOptions {
    QColor fill = QColor(0xCF, 0xE2, 0xFF); // light blue when chosen
    qreal fillOpacity = 1.0;
};

class ChoiceChip : public QPushButton {
    Q_OBJECT
public:
    // Without `onPressed` the chip does not react (it is shown, not disabled-looking).
    ChoiceChip(const QString &text, bool chosen, std::function<void()> onPressed,
               ChoiceChipOptions options = {}, QWidget *parent = nullptr);

    bool chosen() const { return _chosen; }
    void setChosen(bool chosen);
    bool reacts() const { return static_cast<bool>(_onPressed); }

private:
    void _restyle();

    bool _chosen;
    std::function<void()> _onPressed;
    ChoiceChipOptions _options;
};
