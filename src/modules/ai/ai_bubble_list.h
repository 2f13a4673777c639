#pragma once

// The messages of one conversation as bubbles, painted: the user's at the right on light blue,
// the assistant's at the left on light grey, at most 560 wide, plain text. Wrapped text is laid
// out once per width; scrolling paints only the bubbles in view from that layout.
//
//   list->setMessages({{true, u"Xin chào"_s}, {false, u"Chào bạn!"_s}});
//   list->scrollToEnd();   // unanimated, to the last bubble

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QTextLayout;

struct AiBubble {
    bool mine = false;
    QString text;
};

class AiBubbleList : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxBubbleWidth = 560;

    explicit AiBubbleList(QWidget *parent = nullptr);
    ~AiBubbleList() override;

    void setMessages(QList<AiBubble> messages);
    int count() const { return int(_messages.size()); }
    QString text(int index) const;
    bool mine(int index) const;
    // A bubble's area in the viewport's coordinates at the current scroll position.
    QRect bubbleRect(int index);
    // Jumps to the largest scroll offset.
    void scrollToEnd();
    // How many times the wrapped text was laid out afresh (once per width and message list).
    int layoutCount() const { return _layouts; }
    // Moves on with every new message list, so screen readers drop what they held.
    quint64 generation() const { return _generation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Placed {
        std::unique_ptr<QTextLayout> layout;
        int top = 0;
        int height = 0;
        int width = 0;
    };
    void _ensureLayout();
    int _contentHeight() const;

    QList<AiBubble> _messages;
    std::vector<Placed> _placed;
    int _laidOutWidth = -1;
    int _layouts = 0;
    quint64 _generation = 0;
};
