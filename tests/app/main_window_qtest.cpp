#include "app/AppStartup.h"
#include "app/editor/TForm2.h"
#include "app/periphery/UpdateRunner.h"
#include "app/shell/AddImagesDialog.h"
#include "app/shell/PhotoAdding.h"
#include "app/shell/PhotoListView.h"
#include "app/shell/TWaterMark.h"
#include "app/shell/TWelcomeForm.h"
#include "app/widgets/TQorButton.h"
#include "app/widgets/TQorButton_trun.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "shell/PhotoList.h"

#include "AppTestMain.h"
#include "FileDialogAnswer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace pellucor;

namespace {

Photo fakePhoto(int i) {
    Photo p;
    p.path = QStringLiteral("/nowhere/photo%1.jpg").arg(i);
    p.name = QStringLiteral("photo%1.jpg").arg(i);
    p.id = quint64(1000 + i);
    return p;
}

void fill(PhotoList& list, int n) {
    for (int i = 0; i < n; ++i)
        list.appendAdmitted(fakePhoto(i));
}

QString writePng(const QString& dir, const QString& name, QColor c) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(c);
    const QString path = dir + QLatin1Char('/') + name;
    img.save(path);
    return path;
}

// Counts the times a window is shown.
struct ShowCounter : QObject {
    int shows = 0;
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++shows;
        return false;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsAndScrollingAt978x664();
    void theLastColumnStaysClearOfTheScrollBar_data();
    void theLastColumnStaysClearOfTheScrollBar();
    void oneWheelNotchMovesOneRowAndOnlyInsideTheList();
    void dropOfAUriListAddsTheFiles();
    void emptyAndWithPhotosStates();
    void welcomeStaysOpenWhenNothingIsAdded_data();
    void welcomeStaysOpenWhenNothingIsAdded();
    void addingFromAWelcomeWindowClosesIt();
    void openedWithPhotosShowsTheMainWindowInsteadOfAWelcome();
    void handedOverPhotosLandInTheOpenWindow();
    void addImagesPreviewsThePictureUnderTheCursor();

private:
    std::unique_ptr<AppStartup> m_app;
};

void MainWindowTest::init() {
    m_app = std::make_unique<AppStartup>();
    m_app->create();
    m_app->updateRunner()->setServer(QString()); // no host, whatever the build's configuration says
    m_app->mainWindow()->resize(978, 664);
    m_app->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
}

void MainWindowTest::cleanup() {
    m_app->photoList().waitForThumbnails();
    m_app.reset();
}

void MainWindowTest::columnsAndScrollingAt978x664() {
    PhotoList& list = m_app->photoList();
    fill(list, 13);
    m_app->adding()->showListState();
    PhotoListView* view = m_app->listView();
    // The grid ends where the 19-pixel scroll bar begins: 959 pixels hold 5 columns (a sixth
    // would end at 960, its edge under the bar).
    QCOMPARE(view->width(), 978 - 19);
    QCOMPARE(view->columns(), 5);
    QCOMPARE(view->height(), 539);
    QCOMPARE(view->scrollBar()->maximum(), 0); // three rows fit: nothing scrolls
    QCOMPARE(view->scrollBar()->width(), 19);
    QCOMPARE(view->scrollBar()->x(), 978 - 19);
    for (int i = 13; i < 30; ++i)
        list.appendAdmitted(fakePhoto(i));
    m_app->adding()->showListState();
    QCOMPARE(view->gridHeight(), 880); // 6 rows
    QCOMPARE(view->scrollBar()->maximum(), 880 - 539);
}

void MainWindowTest::theLastColumnStaysClearOfTheScrollBar_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("1280") << 1280 << 7;
    QTest::newRow("1920") << 1920 << 11;
}

void MainWindowTest::theLastColumnStaysClearOfTheScrollBar() {
    QFETCH(int, width);
    QFETCH(int, columns);
    m_app->mainWindow()->resize(width, 800);
    fill(m_app->photoList(), 40);
    m_app->adding()->showListState();
    PhotoListView* view = m_app->listView();
    QCOMPARE(view->columns(), columns);
    // Drawn as shown: the last tile of the first row ends left of the bar, and the grid's
    // background shows between them.
    const QImage shown = view->grab().toImage();
    const int lastTileEnd = 10 + (columns - 1) * 160 + 150;
    QVERIFY(lastTileEnd <= view->scrollBar()->x());
    QCOMPARE(QColor(shown.pixel(lastTileEnd + 2, 60)), QColor(106, 111, 123));
    QVERIFY(QColor(shown.pixel(lastTileEnd - 4, 60)) != QColor(106, 111, 123));
    // A press on that tile selects it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(lastTileEnd - 20, 60));
    QCOMPARE(m_app->photoList().selection(), QList<int>{columns - 1});
}

void MainWindowTest::oneWheelNotchMovesOneRowAndOnlyInsideTheList() {
    fill(m_app->photoList(), 60);
    m_app->adding()->showListState();
    PhotoListView* view = m_app->listView();
    QScrollBar* bar = view->scrollBar();
    const QPoint inside = view->mapToGlobal(QPoint(200, 200));
    QVERIFY(view->wheelAt(inside, -120));
    QCOMPARE(bar->value(), 145);
    QVERIFY(view->wheelAt(inside, 120));
    QCOMPARE(bar->value(), 0);
    // A high-resolution wheel: four steps of 30 make one notch.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!view->wheelAt(inside, -30));
    QVERIFY(view->wheelAt(inside, -30));
    QCOMPARE(bar->value(), 145);
    // Over the bottom bar, below the list area: nothing moves.
    const QPoint below = m_app->mainWindow()->mapToGlobal(QPoint(200, 620));
    QVERIFY(!view->wheelAt(below, -120));
    QCOMPARE(bar->value(), 145);
    // A real wheel event over the list goes the same way.
    QWheelEvent wheel(QPointF(200, 200), QPointF(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QCOMPARE(bar->value(), 290);
}

void MainWindowTest::dropOfAUriListAddsTheFiles() {
    QTemporaryDir dir;
    const QString a = writePng(dir.path(), "a.png", Qt::red);
    const QString b = writePng(dir.path(), "b.png", Qt::blue);
    QFile text(dir.filePath("notes.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(dir.filePath("notes.jpg")),
                  QUrl::fromLocalFile(b), QUrl::fromLocalFile(dir.path())});
    TWaterMark* w = m_app->mainWindow();
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    PhotoList& list = m_app->photoList();
    QCOMPARE(list.count(), 2); // the text file and the folder are rejected silently
    QCOMPARE(list.at(0).name, QString("a.png"));
    QCOMPARE(list.at(1).name, QString("b.png"));
    QCOMPARE(list.currentPhoto(), 0);
    QCOMPARE(list.selection(), QList<int>{0});
    QVERIFY(w->acceptDrops());
    list.waitForThumbnails();
    QVERIFY(!list.at(0).thumbnail.isNull());
}

void MainWindowTest::emptyAndWithPhotosStates() {
    TWaterMark* w = m_app->mainWindow();
    QVERIFY(w->ADD_IMAGE->isVisible());
    QVERIFY(!m_app->listView()->isVisible());
    QVERIFY(!w->navigationButton(TWaterMark::Panel::Text)->isEnabled());
    fill(m_app->photoList(), 3);
    m_app->adding()->showListState();
    QVERIFY(!w->ADD_IMAGE->isVisible());
    QVERIFY(m_app->listView()->isVisible());
    QVERIFY(w->navigationButton(TWaterMark::Panel::Rename)->isEnabled());
    QVERIFY(w->bottomButtons[0]->isVisible());
    m_app->photoList().clear();
    m_app->adding()->showListState();
    QVERIFY(w->ADD_IMAGE->isVisible() && w->ADD_IMAGE->isEnabled());
    QVERIFY(!w->bottomButtons[0]->isVisible());
}

void MainWindowTest::welcomeStaysOpenWhenNothingIsAdded_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("only a rejected file") << false;
}

void MainWindowTest::welcomeStaysOpenWhenNothingIsAdded() {
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    m_app->mainWindow()->hide();
    TWelcomeForm* w = m_app->welcome(1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    answerDialog(cancel ? QString() : text.fileName());
    QTest::mouseClick(w->addImagesButton(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(w->isVisible());
    QCOMPARE(m_app->photoList().count(), 0);
    QVERIFY(!m_app->mainWindow()->isVisible());
    w->hide();
}

void MainWindowTest::addingFromAWelcomeWindowClosesIt() {
    QTemporaryDir dir;
    const QString a = writePng(dir.path(), "a.png", Qt::green);
    m_app->mainWindow()->hide();
    TWelcomeForm* w = m_app->welcome(2);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    answerDialog(a);
    // The main window stays hidden on the way to the editor: no flash of it in between.
    ShowCounter mainShown(m_app->mainWindow());
    QTest::mouseClick(w->addImagesButton(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(mainShown.shows, 0);
    QVERIFY(!w->isVisible());
    QCOMPARE(m_app->photoList().count(), 1);
    QVERIFY(!m_app->photoList().at(0).thumbnail.isNull()); // waited for every thumbnail
    // Then the editor opens on the text panel with the added photo as its sample photo.
    QVERIFY(m_app->editorWindow()->isVisible());
    QVERIFY(!m_app->mainWindow()->isVisible());
    QCOMPARE(m_app->editing().panel(), SidePanel::Text);
    QCOMPARE(m_app->editor().loadedPath(), a);
    QCOMPARE(m_app->editing().selectedThumbnail(), 0);
    m_app->editorWindow()->hide();
}

void MainWindowTest::openedWithPhotosShowsTheMainWindowInsteadOfAWelcome() {
    QTemporaryDir dir;
    const QString a = writePng(dir.path(), "a.png", Qt::green);
    QDir().mkpath(dir.filePath("shoot/deeper"));
    const QString b = writePng(dir.filePath("shoot"), "b.png", Qt::red);
    writePng(dir.filePath("shoot/deeper"), "c.png", Qt::blue);
    QFile notes(dir.filePath("notes.jpg"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("no photo");
    notes.close();
    m_app->mainWindow()->hide();
    // Named on the command line: taken when the start timer runs, in their order; the text file and
    // the missing file are left out without a word, the subfolder is not entered.
    m_app->openPaths({a, dir.filePath("shoot"), notes.fileName(), dir.filePath("missing.png")});
    QCOMPARE(m_app->photoList().count(), 0);
    m_app->Timer1Timer(1);
    QCOMPARE(m_app->photoList().count(), 2);
    QCOMPARE(m_app->photoList().at(0).path, a);
    QCOMPARE(m_app->photoList().at(1).path, b);
    QVERIFY(m_app->mainWindow()->isVisible());
    QVERIFY(m_app->listView()->isVisible());
    for (int v = 0; v < 4; ++v)
        QVERIFY(!m_app->welcome(v)->isVisible());
    QCOMPARE(m_app->shownWelcome(), -1);
}

void MainWindowTest::handedOverPhotosLandInTheOpenWindow() {
    QTemporaryDir dir;
    const QString a = writePng(dir.path(), "a.png", Qt::green);
    const QString b = writePng(dir.path(), "b.png", Qt::red);
    m_app->mainWindow()->hide();
    m_app->Timer1Timer(2);
    TWelcomeForm* w = m_app->welcome(2);
    QVERIFY(w->isVisible());
    // Nothing admitted: the welcome window stays, as after adding only rejected files there.
    m_app->openPaths({dir.filePath("missing.png")});
    QVERIFY(w->isVisible());
    QVERIFY(!m_app->mainWindow()->isVisible());
    // A photo: the main window takes the welcome window's place and shows it.
    m_app->openPaths({a});
    QVERIFY(!w->isVisible());
    QVERIFY(m_app->mainWindow()->isVisible());
    QCOMPARE(m_app->photoList().count(), 1);
    // The next one joins the list of the open main window; the same photo again is not added twice.
    m_app->openPaths({b, a});
    QCOMPARE(m_app->photoList().count(), 2);
    QCOMPARE(m_app->photoList().at(1).path, b);
    QVERIFY(m_app->mainWindow()->isVisible());
}

void MainWindowTest::addImagesPreviewsThePictureUnderTheCursor() {
    QTemporaryDir dir;
    writePng(dir.path(), "red.png", QColor(200, 30, 30));
    writePng(dir.path(), "blue.png", QColor(30, 30, 200));
    // A person opens the dialog, goes to the folder and clicks one file, then the other.
    QList<QColor> seen;
    bool paneBesideList = false;
    int ticks = 0;
    QTimer person;
    connect(&person, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<AddImagesDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        if (++ticks > 300) return dialog->reject(); // never found: the test fails below
        if (QDir(dialog->directory()) != QDir(dir.path())) return dialog->setDirectory(dir.path());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const QString next = seen.isEmpty() ? "red.png" : "blue.png";
        QModelIndex item;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex i = list->model()->index(row, 0, list->rootIndex());
            if (i.data().toString() == next) item = i;
        }
        if (!item.isValid()) return; // the folder is still being read
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        const QImage shown = dialog->preview();
        if (shown.isNull()) return;
        seen << shown.pixelColor(shown.width() / 2, shown.height() / 2);
        auto* pane = dialog->findChild<QLabel*>(QStringLiteral("previewPane"));
        // Right of the folder and file lists (the dialog's splitter).
        auto* lists = dialog->findChild<QWidget*>(QStringLiteral("splitter"));
        paneBesideList = pane->isVisible() && lists->isAncestorOf(list) &&
                         pane->mapTo(dialog, QPoint()).x() >= lists->geometry().right();
        if (seen.size() == 2) dialog->reject();
    });
    person.start(30);
    m_app->mainWindow()->hide();
    TWelcomeForm* w = m_app->welcome(3);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->addImagesButton(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(seen, (QList<QColor>{QColor(200, 30, 30), QColor(30, 30, 200)}));
    QVERIFY(paneBesideList);
    QCOMPARE(m_app->photoList().count(), 0); // cancelled: nothing added
    w->hide();
}

PELLUCOR_APP_TEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
