/*
 * Photographs the batch window, the FTP settings window and the EXIF window while they do real
 * work in the tour's home folder. BatchScene supplies copied photos, an editor with the demo
 * template and the windows over them; the batch and EXIF stops each build a new one, though the
 * copied files stay on disk between them. Message boxes hold up the code that opens them, so
 * snapNextBox has to be armed before the call that brings one up. The FTP stop starts a small
 * server as a child process and stops it again at its end.
 */
#include "TourKit.h"

#include "adjustments/ExifRows.h"
#include "adjustments/ExifView.h"
#include "adjustments/ExifWriter.h"
#include "app/AppStartup.h"
#include "app/adjustments/TForm_exif.h"
#include "app/batch/TForm_Network.h"
#include "app/batch/TRUN_FORM.h"
#include "editor/EditorEngine.h"
#include "editor/TemplateLoad.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "shell/PhotoList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace tour {

namespace {

// The demo photos (its animated GIF aside) copied into the sandbox, the demo template, and a batch
// window over them that writes into the sandbox.
struct BatchScene {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // batch window goes before the network form, editor and photo list it was given.
    pellucor::PhotoList photos;
    pellucor::EditorEngine editor{nullptr};
    pellucor::Folders folders;
    std::unique_ptr<TForm_Network> network;
    std::unique_ptr<TRUN_FORM> window;

    explicit BatchScene(AppStartup& app) {
        // Switched off before the first photo is admitted, so that admitting starts no thumbnail
        // work for this list.
        photos.makeThumbnails = false;
        editor.photoList = &photos;
        // Captures this, so a scene has to stay where it was built and must not be moved.
        editor.photoCount = [this] { return photos.count(); };
        const QString demo = app.folders().programFolder + QStringLiteral("Demo/");
        const QString own = QDir::homePath() + QStringLiteral("/Documents/batch-tour/");
        QDir().mkpath(own);
        for (const QString& n :
             QDir(demo + QStringLiteral("photos")).entryList({"*.jpg", "*.png"}, QDir::Files))
            if (QFile::copy(demo + QStringLiteral("photos/") + n, own + n) || QFile::exists(own + n))
                photos.admit(own + n);
        // With no photos there is nothing to open; the scene is still built, and the stops check
        // the count themselves.
        if (photos.count() > 0) editor.showpic(photos.at(0).path);
        pellucor::loadTemplate(editor, demo + QStringLiteral("Sample.tem"));
        folders = app.folders();
        // Written before the two windows are made, so that they find the output folder in the
        // settings when they start.
        pellucor::IniFile(folders.dataFolder + QStringLiteral("Setup.ini"))
            .writeString(QStringLiteral("Setup"), QStringLiteral("OutputDir"), own + QStringLiteral("out"));
        network = std::make_unique<TForm_Network>(folders.dataFolder + QStringLiteral("Setup.ini"),
                                                  pellucor::SecretStore(), std::nullopt, app.prompts());
        window = std::make_unique<TRUN_FORM>(editor, photos, folders, app.prompts());
        window->setNetworkForm(network.get());
    }
};

// A throwaway FTP server for the tour (Debian's interpreter has python3-pyftpdlib): one user "tour" rooted at
// the folder given, on a free port of 127.0.0.1 that it prints first.
constexpr const char* kTourFtpServer = "import sys\n"
                                       "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                       "from pyftpdlib.handlers import FTPHandler\n"
                                       "from pyftpdlib.servers import FTPServer\n"
                                       "import logging\n"
                                       "logging.disable(logging.CRITICAL)\n"
                                       "users = DummyAuthorizer()\n"
                                       "users.add_user('tour', 'tour', sys.argv[1], perm='elradfmw')\n"
                                       "FTPHandler.authorizer = users\n"
                                       "server = FTPServer(('127.0.0.1', 0), FTPHandler)\n"
                                       "print(server.address[1], flush=True)\n"
                                       "server.serve_forever()\n";

// Snaps the next message box that comes up, then presses answer on it and runs then.
void snapNextBox(const QString& name, QMessageBox::StandardButton answer, std::function<void()> then = {}) {
    // The box is shown from inside a call that does not return until it is answered, so a timer
    // does the work from the box's own event loop. It has no time limit: it stays armed until a
    // visible message box is the active modal widget, and ticks without one do nothing.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, answer, then] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopped before settle, which lets events run: another tick in there would find the same
        // box and answer it twice.
        poll->stop();
        poll->deleteLater();
        settle(40);
        save(box->grab().toImage(), name);
        box->button(answer)->click();
        // Runs after the answer, which makes it the place to arm a poll for the box that follows
        // this one.
        if (then) then();
    });
    poll->start();
}

} // namespace

// The batch window with each format's options, running, its questions and messages; the FTP
// settings window; the EXIF window on a camera JPEG and on a PNG.
void addBatchStops(TourStops& stops, AppStartup& app) {
    stops.add("batch", [&app] {
        BatchScene s(app);
        if (s.photos.count() == 0) {
            fail("batch", "no demo photos in " + app.folders().programFolder + "Demo/photos");
            return;
        }
        TRUN_FORM* w = s.window.get();
        w->show();
        auto* formats = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        // Indexed by the row of the format list, so the order has to match it: row 8 is saved as
        // batch-format-ico and row 0 as batch-format-keep. Rows 6 and 7 have names here but are
        // not photographed.
        const char* names[] = {"keep", "jpeg", "gif", "bmp", "tga", "tif", "pcx", "png", "ico"};
        for (int f : {1, 2, 3, 4, 5, 8, 0}) {
            formats->setCurrentIndex(f);
            snap(w, QStringLiteral("batch-format-%1").arg(QLatin1String(names[f])));
        }
        // The loop above ended on row 0, so JPEG is chosen again for the runs below.
        formats->setCurrentIndex(1);
        snap(w, "batch-idle");
        bool snapped = false;
        // Takes the picture from within the run, when the photo with number 1 is committed. The
        // flag keeps the second run below from replacing it.
        QObject::connect(w, &TRUN_FORM::photoCommitted, w, [w, &snapped](int photo) {
            if (photo != 1 || snapped) return;
            snapped = true;
            save(w->grab().toImage(), "batch-running");
        });
        snapNextBox("batch-finished-message", QMessageBox::Ok);
        w->RunbuttonClick();
        snap(w, "batch-finished");
        // Again into the same folder: the overwrite question.
        snapNextBox("batch-overwrite-question", QMessageBox::YesToAll,
                    [] { snapNextBox("batch-finished-again", QMessageBox::Ok); });
        w->RunbuttonClick();
        w->hide();
    });
    stops.add("batch-keep-jpeg", [&app] {
        // "Keep the photo's own compression" ticked: the quality greyed, and the completion
        // message names the photos that were encoded again (the PNG ones) and why.
        BatchScene s(app);
        if (s.photos.count() == 0) {
            fail("batch-keep-jpeg", "no demo photos in " + app.folders().programFolder + "Demo/photos");
            return;
        }
        TRUN_FORM* w = s.window.get();
        w->show();
        w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
        w->findChild<QAbstractButton*>(QStringLiteral("keepJpegCompression"))->setChecked(true);
        auto* folder = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // A folder of its own, out-kept beside out, so files written by the batch stop raise no
        // overwrite question here.
        folder->setText(folder->text() + QStringLiteral("-kept"));
        snap(w, "batch-keep-jpeg-idle");
        snapNextBox("batch-keep-jpeg-message", QMessageBox::Ok);
        w->RunbuttonClick();
        snap(w, "batch-keep-jpeg-finished");
        w->hide();
    });
    stops.add("ftp", [&app] {
        pellucor::IniFile ini(app.folders().dataFolder + QStringLiteral("Setup.ini"));
        // Written before the form is made, as the form is given this same Setup.ini to start from.
        ini.writeString("Setup", "FtpHostname", "ftp.example.org");
        ini.writeString("Setup", "Ftpusername", "photographer");
        ini.writeString("Setup", "FtpDir", "/public_html/photos");
        TForm_Network w(app.folders().dataFolder + QStringLiteral("Setup.ini"), pellucor::SecretStore(),
                        std::nullopt, app.prompts());
        snap(&w, "ftp-settings");
        // Verified against an FTP server of the tour's own on 127.0.0.1, stopped with this stop.
        const QString root = QDir::homePath() + QStringLiteral("/ftp-root");
        // Made before the server starts, so that they are there to be listed once the form
        // connects.
        for (const char* folder : {"public_html/photos", "public_html/blog", "backup", "incoming"})
            QDir().mkpath(root + u'/' + QLatin1String(folder));
        QProcess server;
        // With -c, Python puts the first argument after the program text into sys.argv[1], which
        // the script uses as the user's root folder.
        server.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(kTourFtpServer), root});
        // The first output is the port, printed once the server's socket is bound, so waiting for
        // it also tells that connections can be made. The script flushes it because Python buffers
        // output to a pipe, and the line could otherwise stay unsent.
        if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000)) {
            fail("ftp", "no local FTP server (python3-pyftpdlib): " + server.readAllStandardError());
            return;
        }
        const QString port = QString::fromLatin1(server.readLine()).trimmed();
        auto setBox = [&w](const char* name, const QString& text) {
            // findChild gives null for an unknown name and the result is used unchecked, so these
            // names have to match the form's object names.
            w.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
        };
        setBox("LabeledEdit1", QStringLiteral("127.0.0.1"));
        setBox("LabeledEdit2", port);
        setBox("LabeledEdit3", QStringLiteral("tour"));
        setBox("LabeledEdit4", QStringLiteral("tour"));
        w.Button3Click();
        snap(&w, "ftp-verified");
        auto* list = w.findChild<QListWidget*>(QStringLiteral("ListBox1"));
        // The entry is looked up with its angle brackets, as the list shows folders; a plain
        // public_html would not match exactly.
        const QList<QListWidgetItem*> hits =
            list->findItems(QStringLiteral("<public_html>"), Qt::MatchExactly);
        if (hits.isEmpty()) {
            fail("ftp", "the folder list has no <public_html>");
        } else {
            list->setCurrentItem(hits[0]);
            w.ListBox1DblClick();
            list->setCurrentRow(0);
            snap(&w, "ftp-folder-opened");
        }
        w.hide();
        w.reject();
        // The script serves without end, so it has to be killed; the wait lets the process finish
        // before its QProcess is destroyed.
        server.kill();
        server.waitForFinished(3000);
    });
    stops.add("exif", [&app] {
        BatchScene s(app);
        pellucor::ExifView view(app.prompts(), [](const QString&) {});
        TForm_exif w(view);
        QString jpeg, png;
        for (int i = 0; i < s.photos.count(); ++i)
            (s.photos.at(i).path.endsWith(".png") ? png : jpeg) = s.photos.at(i).path;
        if (jpeg.isEmpty() || png.isEmpty()) {
            fail("exif", "the demo has no JPEG or no PNG photo");
            return;
        }
        using namespace pellucor::exifrow;
        // Writes into the copy in the tour's home, not the program's demo photo, and before fill
        // reads the file.
        pellucor::writeExifEditsInPlace(jpeg, {{Title, "Sunset over the hills"},
                                               {Author, "A. Photographer"},
                                               {Copyright, "(c) 2026 A. Photographer"},
                                               {DateTimeOriginal, "2026:06:21 21:14:05"},
                                               {Make, "Camera Maker"},
                                               {Model, "Model 7"},
                                               {Software, "Pellucor"}});
        w.fill(jpeg);
        snap(&w, "exif-camera-jpeg");
        w.fill(png);
        snap(&w, "exif-png");
        w.hide();
    });
}

} // namespace tour
