/*
 * Builds the accessibility tree for a list whose messages are not widgets. Qt calls the factory
 * with a bubble list and gets a list node, which creates its items on demand in child() and keeps
 * their registry ids. Both sides compare the list's generation number: an item from an older
 * message list reports itself invalid, and the list node discards its cached items the next time a
 * child is asked for.
 */
#include "modules/ai/ai_bubble_accessible.h"

#include "core/base/i18n.h"
#include "modules/ai/ai_bubble_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

using namespace Qt::StringLiterals;

// One message. It has no widget of its own, so it lives as long as the list's messages stay.
class AiBubbleAccessible : public QAccessibleInterface {
public:
    AiBubbleAccessible(AiBubbleList *list, int index)
        : _list(list), _generation(list->generation()), _index(index)
    {
    }

    // Each message list has its own generation, so an item made at generation 3 turns invalid at
    // generation 4 even if its index still exists. The other queries test this before they read
    // the message.
    bool isValid() const override
    {
        return _list && _list->generation() == _generation && _index < _list->count();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list ? _list->window()->windowHandle() : nullptr; }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The bubble's position already allows for scrolling, so only the shift from viewport to
        // screen coordinates remains. The area is not clipped to the viewport; state() tells
        // whether it is in view.
        const QRect local = _list->bubbleRect(_index);
        return QRect(_list->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return _list->mine(_index) ? t_(u"admin.app.ai.ban"_s, u"Bạn"_s)
                                       : t_(u"admin.app.ai.tro_ly"_s, u"Trợ lý"_s);
        if (t == QAccessible::Description || t == QAccessible::Value)
            return _list->text(_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (!isValid())
            s.invalid = true;
        else if (!_list->isVisible() ||
                 !_list->viewport()->rect().intersects(_list->bubbleRect(_index)))
            s.offscreen = true;
        return s;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_list.data());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    // In text() the parameter t hides the free function t(), so the translation goes through this
    // helper.
    static QString t_(const QString &key, const QString &fallback) { return t(key, fallback); }

    // Becomes null when the list is destroyed, so an item that a screen reader still holds answers
    // with empty values.
    QPointer<AiBubbleList> _list;
    quint64 _generation;
    int _index;
};

class AiBubbleListAccessible : public QAccessibleWidget {
public:
    explicit AiBubbleListAccessible(AiBubbleList *list)
        : QAccessibleWidget(list, QAccessible::List), _list(list)
    {
    }
    ~AiBubbleListAccessible() override { _forget(); }

    int childCount() const override { return _list->count(); }
    // Returns the same interface for the same index until the message list changes. Old items are
    // dropped before the lookup, otherwise index 0 would still lead to a message of the previous
    // conversation.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= _list->count())
            return nullptr;
        if (_generation != _list->generation()) {
            _forget();
            _generation = _list->generation();
        }
        if (const auto it = _items.constFind(index); it != _items.cend())
            return QAccessible::accessibleInterface(it.value());
        auto *item = new AiBubbleAccessible(_list, index);
        // Registering hands the item to Qt's registry, so the cache keeps the id and _forget()
        // deletes by id.
        _items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only items that child() has already made; an interface not among them gives -1.
        for (auto it = _items.cbegin(); it != _items.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = _list->viewport()->mapFromGlobal(QPoint(x, y));
        // Bubbles have gaps and side margins between them, so a point inside the list may hit none
        // and give null.
        for (int i = 0; i < _list->count(); ++i)
            if (_list->bubbleRect(i).contains(at))
                return child(i);
        return nullptr;
    }

private:
    void _forget() const
    {
        for (const QAccessible::Id id : std::as_const(_items))
            QAccessible::deleteAccessibleInterface(id);
        _items.clear();
    }

    AiBubbleList *_list;
    mutable QHash<int, QAccessible::Id> _items;
    mutable quint64 _generation = 0;
};

namespace {

QAccessibleInterface *aiBubbleAccessibleFactory(const QString &, QObject *object)
{
    // Null tells Qt that this factory does not handle the object, which leaves other widgets to
    // their own interfaces.
    if (auto *list = qobject_cast<AiBubbleList *>(object))
        return new AiBubbleListAccessible(list);
    return nullptr;
}

} // namespace

void installAiBubbleAccessibility()
{
    // The initialiser of a function-local static runs on the first call only, so later lists skip
    // it.
    static const bool installed = [] {
        QAccessible::installFactory(aiBubbleAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
