#pragma once

// The toolkit's widgets as the console's screen-reader users need them, where Qt 6.4's own
// interfaces fall short:
//  - a drop-down is named by its label (its accessible name, else the label it is the buddy
//    of), not by the value it holds, which Qt gives as the name on Linux; its chosen entry is
//    its text and the selected entry of its list, and the label is not given again as a
//    labelled-by relation;
//  - the icon button inside a text field (a search field's magnifier, a date field's calendar)
//    is named by its action, else by the field;
//  - a label that shows only icon-font glyphs is a picture named by its accessible name or tool
//    tip, never a label reading the glyph's private code point; a label named by its row (a
//    label/value row's value) reads "name: shown text", so that the value is heard;
//  - a checkable push button (a chip) toggled through its action is pressed as a person presses
//    it: Qt's "Toggle" flips the state without the click the page acts on (push buttons all
//    have this interface, which otherwise answers as the toolkit's own); one in a table's row
//    says which row it acts on;
//  - a button that opens a menu counts the menu as its child, so that the open entries are in
//    the tree; a tool button in a table's row says which row it acts on too;
//  - a top-level window of the console is a frame.

#include <QHash>
#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

// Installs the accessibility factory once; the program does it at start-up.
void installWidgetAccessibility();

// An accessibility factory as the toolkit takes it; installed once however often it is asked.
using AccessibleFactory = QAccessibleInterface *(*)(const QString &className, QObject *object);
void installAccessibleFactory(AccessibleFactory factory);

// The row a table's widget cell stands in, by its key text ("BK-0012"): the buttons in the cell
// are read with it ("Xem: BK-0012"), so that a list's many "Xem" say which row they open.
void setAccessibleRowKey(QWidget *cell, const QString &key);
// The row key of the cell `widget` is in; empty outside a table's row.
QString accessibleRowKey(const QWidget *widget);

// Tells a screen reader that the focused child of `widget` (a painted grid's cell) moved.
void announceAccessibleFocus(QWidget *widget);

// The interfaces a painted grid makes for its cells, kept by place while the grid shows the same
// view (its generation); a new view lets the old ones go.
class AccessibleCells {
public:
    template<class Make>
    QAccessibleInterface *cell(quint64 generation, int key, Make make)
    {
        renew(generation);
        if (QAccessibleInterface *kept = find(key))
            return kept;
        return keep(key, make());
    }
    // The place a kept interface stands at; -1 when it is not one of these.
    int keyOf(const QAccessibleInterface *iface) const;
    void forget();

private:
    void renew(quint64 generation);
    QAccessibleInterface *find(int key) const;
    QAccessibleInterface *keep(int key, QAccessibleInterface *iface);

    QHash<int, unsigned> _ids;
    quint64 _generation = 0;
};

// The text is nothing but icon-font glyphs (the font's private-use code points) and blanks.
bool isGlyphText(const QString &text);
