#pragma once

// The dark menu column of the main window: the product name, the menu tree as rows (the
// children of expanded groups under their group) and the version line. Rows are named
// "sidebarRow:" and their key path.
//
//   auto *sidebar = new Sidebar([this](const MenuNode &node, const QString &path) { tap(...); });
//   sidebar->setRows(menu, selectedPath, expanded);   // again after every change

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class SidebarRow;
struct MenuNode;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 250;
    using TapHandler = std::function<void(const MenuNode &node, const QString &path)>;

    explicit Sidebar(TapHandler onTap, QWidget *parent = nullptr);

    // Draws the rows anew. The nodes must outlive the rows: a tap hands one back.
    void setRows(const QList<MenuNode> &menu, const std::optional<QString> &selectedPath,
                 const QSet<QString> &expanded);
    SidebarRow *row(const QString &path) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _addRows(QWidget *list, const QList<MenuNode> &nodes, const QString &prefix, int depth,
                  const std::optional<QString> &selectedPath, const QSet<QString> &expanded);

    TapHandler _onTap;
    QScrollArea *_scroll;
    QWidget *_list = nullptr;
};
