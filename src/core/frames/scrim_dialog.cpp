/*
 * Shows a dialog as a translucent layer over its parent, with a fixed-width white card centred in
 * it. The constructor makes the dialog frameless and watches the parent, whose move and resize
 * events lead back to _cover() to match its geometry again. Painting lays the dim colour down
 * first, and mouse presses are sorted by whether they land on the card.
 */
#include "core/frames/scrim_dialog.h"

#include "core/kit/app_theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor scrim = argb(0x8A000000);

} // namespace

ScrimDialog::ScrimDialog(const QString &panelName, int panelWidth, QWidget *parent)
    : SavingDialog(parent), _panel(new QFrame(this))
{
    if (parent) {
        // The dialog is the dim layer over the whole window, so a click beside the card is a
        // click on the dialog itself.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        parent->installEventFilter(this);
        _cover();
    }

    _panel->setObjectName(panelName);
    _panel->setFixedWidth(panelWidth);
    // Naming the card in the selector keeps its look off the frames inside it; a QLabel is a
    // QFrame too and would otherwise match.
    _panel->setStyleSheet(u"QFrame#%1 { background: white; border-radius: 8px; }"_s.arg(panelName));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(_panel, 0, Qt::AlignCenter);
}

void ScrimDialog::mousePressEvent(QMouseEvent *event)
{
    const bool back = event->button() == Qt::BackButton;
    // A press that the card's children ignore travels up to the dialog, so landing on the dialog
    // does not yet mean landing beside the card.
    const bool beside = event->button() == Qt::LeftButton &&
                        !_panel->geometry().contains(event->position().toPoint());
    if (back || beside) {
        event->accept();
        reject();
        return;
    }
    SavingDialog::mousePressEvent(event);
}

void ScrimDialog::paintEvent(QPaintEvent *event)
{
    if (parentWidget()) {
        QPainter painter(this);
        painter.fillRect(rect(), scrim);
    }
    SavingDialog::paintEvent(event);
}

bool ScrimDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _cover();
    return SavingDialog::eventFilter(watched, event);
}

void ScrimDialog::_cover()
{
    const QWidget *window = parentWidget();
    // A dialog is placed in screen coordinates, hence the mapping: an 800 by 600 parent at screen
    // (100, 50) gives the rectangle (100, 50, 800, 600).
    setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

QLabel *ScrimDialog::plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

QPushButton *ScrimDialog::textButton(const QString &label, QWidget *parent, const QColor &ink)
{
    auto *button = new QPushButton(label, parent);
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // name() yields #RRGGBB, so any transparency in the ink is dropped.
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; border: none; padding: 8px 14px; font-size: 14px; } "
            "QPushButton:hover { background: #F0F6FF; } QPushButton:disabled { color: #ADB5BD; }")
            .arg((ink.isValid() ? ink : AppColor::primary).name()));
    return button;
}
