#pragma once

// One row of the sidebar: the entry's icon and label, indented by its depth, with an arrow on
// groups. The selected leaf is white on a faint white background.
//
//   auto *row = new SidebarRow(node, depth, {.selected = true});
//   connect(row, &QAbstractButton::clicked, ...);

#include <QAbstractButton>
#include <QString>

struct MenuNode;

struct SidebarRowState {
    bool selected = false;
    bool expanded = false;
};

class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 42;
    static constexpr int kMarginX = 8;
    static constexpr int kMarginY = 1;

    SidebarRow(const MenuNode &node, int depth, SidebarRowState state, QWidget *parent = nullptr);

    bool isGroup() const { return _group; }
    bool isSelected() const { return _state.selected; }
    bool isExpanded() const { return _state.expanded; }
    int depth() const { return _depth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    char32_t _icon;
    int _depth;
    bool _group;
    SidebarRowState _state;
    bool _hovered = false;
};
