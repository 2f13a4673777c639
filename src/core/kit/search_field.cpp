/*
 * Builds a fixed-width line edit whose trailing icon and Enter key run the same callback.
 */
#include "core/kit/search_field.h"

#include "core/kit/icons.h"

#include <QAction>
#include <QLineEdit>

QLineEdit *searchField(const QString &hint, int width, std::function<void()> onSearch)
{
    // Made without a parent, so the caller must place it in a layout or give it one.
    auto *field = new QLineEdit;
    field->setFixedWidth(width);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    QAction *icon = field->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setToolTip(hint);
    QObject::connect(field, &QObject::objectNameChanged, icon, [icon](const QString &name) {
        icon->setObjectName(name + QStringLiteral("Icon"));
    });
    QObject::connect(icon, &QAction::triggered, field, onSearch);
    QObject::connect(field, &QLineEdit::returnPressed, field, onSearch);
    return field;
}
