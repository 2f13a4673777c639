#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the system's handlers of every scheme a careless opener might hand on, not
// only the web ones: records what would have been opened.
class UrlSink : public QObject {
    Q_OBJECT
public:
    UrlSink();
    ~UrlSink() override;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    const QStringList _schemes;
};
