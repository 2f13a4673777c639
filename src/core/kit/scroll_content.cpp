#include "core/kit/scroll_content.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QSizePolicy>
#include <QWidget>

namespace {

// The scroll area sizes its content to at least the content's minimum height, which a layout
// with wrapped texts counts at its narrowest width; with that height ignored it takes the
// height for its width.
class ContentHeight : public QObject {
public:
    using QObject::QObject;

    static void apply(QWidget *content)
    {
        QSizePolicy policy = content->sizePolicy();
        const bool hfw = content->layout() && content->layout()->hasHeightForWidth();
        const auto vertical = hfw ? QSizePolicy::Ignored : QSizePolicy::Preferred;
        if (policy.verticalPolicy() != vertical) {
            policy.setVerticalPolicy(vertical);
            content->setSizePolicy(policy);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            apply(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void scrollToContentEnd(QScrollArea *scroll)
{
    QWidget *content = scroll->widget();
    if (!content)
        return;
    ContentHeight::apply(content);
    content->installEventFilter(new ContentHeight(content));
}
