#pragma once

// A picture from a web address in a box: fetched without the session's token, decoded and
// scaled off the interface thread, and kept in a cache shared by every box of the program.
// An empty address shows a grey image mark, one that cannot be loaded a broken-image mark.
//
//   auto *photo = new RemoteImage(fieldText(photo, "full_url"));        // cover: fill and crop
//   photo->setFixedSize(170, 110);
//   new RemoteImage(url, RemoteImage::Fit::Contain, 4);                  // whole picture, radius 4
//
// Only http and https addresses are fetched; an address without a scheme is taken relative to
// the server's base address; any other address counts as one that cannot be loaded.

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class RemoteImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class State { Empty, Loading, Shown, Broken };

    explicit RemoteImage(QString url, Fit fit = Fit::Cover, int radius = 0,
                         QWidget *parent = nullptr);
    ~RemoteImage() override;

    const QString &url() const { return _url; }
    State state() const { return _state; }

    // The address that is fetched for `url`; invalid when it is not fetched.
    static QUrl resolve(const QString &url);

    // Fetches and decodes still under way or queued, for every box of the program.
    static int pendingCount();

Q_SIGNALS:
    void stateChanged(RemoteImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class RemoteImageCache;
    void _request();
    void _deliver(const QImage &image);
    void _setState(State state);

    QString _url;
    Fit _fit;
    int _radius;
    State _state;
    QImage _image;
    QString _requestedKey;
};
