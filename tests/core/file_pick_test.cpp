/*
 * Drives the file pickers as a person would. A test starts a pick, polls until its dialog is on
 * the screen, answers or destroys it, and then awaits the task for the names and bytes read. The
 * order matters: awaiting before the dialog is answered would wait for an answer that nobody
 * gives. The three small files written once in initTestCase() serve all tests.
 */
#include "core/desktop/file_pick.h"
#include "support/task_wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Null is the normal answer while the dialog is still to come, so callers poll. Hidden dialogs are
// passed over, so one already answered but not yet deleted is not taken for the next.
QFileDialog *openPicker()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->objectName() == "localFilePicker"_L1)
            return dialog;
    }
    return nullptr;
}

// Types the names into the dialog's name field, as a person would, and confirms.
void choose(QFileDialog *dialog, const QString &folder, const QStringList &names)
{
    dialog->setDirectory(folder);
    // This field belongs to Qt's own dialog; a native dialog of the platform would have no such
    // child.
    auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(edit);
    if (names.size() == 1) {
        edit->setText(names.first());
    } else {
        // The dialog reads several names only when each is quoted, as in "phong.csv" "anh.png".
        QStringList quoted;
        for (const QString &name : names)
            quoted.append(u'"' + name + u'"');
        edit->setText(quoted.join(u' '));
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class FilePickTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        write(u"khach.csv"_s, "ten,so\nAn,1\n");
        write(u"phong.csv"_s, "so\n101\n");
        // The length is given because the bytes contain a zero, where a plain C string would end.
        write(u"anh.png"_s, QByteArray("\x89PNG\0\x01", 6));
    }

    // A dialog may outlast its task for a moment. Waiting here keeps the next test from finding
    // the old one.
    void cleanup() { QTRY_VERIFY(!openPicker()); }

    void oneFileLimitedToTheExtensions()
    {
        auto task = pickLocalFile({u"csv"_s, u"txt"_s});
        QFileDialog *dialog = nullptr;
        // Polling runs the event loop, in which the dialog gets to open. The extra parentheses
        // mark the assignment as intended.
        QTRY_VERIFY((dialog = openPicker()));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // All extensions go into one filter, so files of either kind show together.
        QCOMPARE(dialog->nameFilters(), QStringList{u"*.csv *.txt"_s});

        choose(dialog, _dir.path(), {u"khach.csv"_s});
        const auto picked = awaitTask(std::move(task));

        QVERIFY(picked);
        QCOMPARE(picked->name, u"khach.csv"_s);
        QCOMPARE(picked->bytes, "ten,so\nAn,1\n");
    }

    void cancellingYieldsNothing()
    {
        auto one = pickLocalFile({u"csv"_s});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPicker()));
        dialog->reject();
        QVERIFY(!awaitTask(std::move(one)));

        auto many = pickLocalFiles({.extensions = std::nullopt, .multiple = true});
        QTRY_VERIFY((dialog = openPicker()));
        dialog->reject();
        // A cancelled pick of several files gives an empty list, where the single pick above gives
        // an empty optional.
        QVERIFY(awaitTask(std::move(many)).isEmpty());
    }

    void severalFilesInTheDialogsOrder()
    {
        auto task =
            pickLocalFiles({.extensions = QStringList{u"csv"_s, u"png"_s}, .multiple = true});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPicker()));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->nameFilters(), QStringList{u"*.csv *.png"_s});

        // The names are typed against the alphabet, so a result sorted by name would fail the
        // checks below.
        choose(dialog, _dir.path(), {u"phong.csv"_s, u"anh.png"_s});
        const QList<PickedFile> files = awaitTask(std::move(task));

        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].name, u"phong.csv"_s);
        QCOMPARE(files[0].bytes, "so\n101\n");
        QCOMPARE(files[1].name, u"anh.png"_s);
        QCOMPARE(files[1].bytes, QByteArray("\x89PNG\0\x01", 6));
    }

    void withoutExtensionsEveryFileAndOneAtMost()
    {
        auto task = pickLocalFiles({});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openPicker()));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // Compared with a fresh dialog, so the test does not depend on how Qt words its default
        // filter.
        QCOMPARE(dialog->nameFilters(), QFileDialog().nameFilters());

        choose(dialog, _dir.path(), {u"anh.png"_s});
        const QList<PickedFile> files = awaitTask(std::move(task));
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].name, u"anh.png"_s);
    }

    void closingTheWindowBehindEndsThePick()
    {
        auto window = std::make_unique<QWidget>();
        window->show();
        QApplication::setActiveWindow(window.get());
        QCOMPARE(QApplication::activeWindow(), window.get());

        auto task = pickLocalFile({u"csv"_s});
        QTRY_VERIFY(window->findChild<QFileDialog *>());
        // Destroys the dialog along with its parent, without an accept or a reject. The task must
        // still end, with nothing picked.
        window.reset();

        QVERIFY(!awaitTask(std::move(task), 5000));
    }
};

QTEST_MAIN(FilePickTest)
#include "file_pick_test.moc"
