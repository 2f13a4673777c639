/*
 * Checks a typed number at save time and either returns it or throws the refusal.
 */
#include "core/kit/number_field.h"

#include "core/base/api_client.h"

#include <QLineEdit>
#include <QScrollArea>

double checkedNumber(QLineEdit *field, std::optional<double> (*read)(const QString &),
                     NumberFloor floor)
{
    if (const auto refusal = numberRefusal(field->text(), read, floor)) {
        // Goes on to the topmost parent, so that nested scroll areas each reveal the field.
        for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w))
                scroll->ensureWidgetVisible(field);
        }
        field->setFocus(Qt::OtherFocusReason);
        throw ApiException(*refusal);
    }
    return read(field->text()).value_or(0);
}
