#pragma once

// A row of widgets that wraps onto further lines when the width runs out.
//
//   auto *actions = new FlowLayout(8, 4);   // 8 between items, 4 between lines
//   actions->addWidget(exportButton);

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing = 8, int lineSpacing = 0, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void setSpacings(int spacing, int lineSpacing);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _spacing;
    int _lineSpacing;
};
